#include "editor/insert_commands.h"

#include "editor/case_map.h"
#include "editor/editor_control.h"
#include "editor/snippets.h"
#include "tools/keyword_table.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

std::string AskForFile(Workspace& workspace, const char* title, const char* preset,
                       const char* filter) {
  return workspace.platform.OpenFileRequester({title, preset, filter, 0, ""});
}

}  // namespace

void PublishSnippet(Workspace& workspace, const std::string& text) {
  workspace.platform.SetClipboardText(text);
  workspace.status.SetStatus(0, "Clipboard  " + workspace.platform.ClipboardText());
  workspace.editor.Focus();
}

void InsertColourCommand(Workspace& workspace) {
  // Red 1, not 0, is where the requester starts.
  const std::optional<Rgb> colour =
      workspace.platform.ColorRequester(0x000001, workspace.state.custom_colours);
  if (colour) PublishSnippet(workspace, ColourSnippet(*colour));
}

void InsertFontCommand(Workspace& workspace) {
  AppState& state = workspace.state;
  const std::optional<FontChoice> font =
      workspace.platform.FontRequester(FontPreset{state.last_font_name, state.last_font_size});
  if (!font) return;
  state.last_font_name = font->face;
  state.last_font_size = font->tenths_of_point / 10;
  state.last_style_piece = FontStylePiece(*font);
  PublishSnippet(workspace, FontSnippet(*font));
}

void InsertFileNameCommand(Workspace& workspace) {
  const std::string path = AskForFile(workspace, "Insert file name$", "", "");
  if (!path.empty()) PublishSnippet(workspace, FileNameSnippet(path));
}

void InsertAbsolutePathCommand(Workspace& workspace) {
  const std::string path = AskForFile(workspace, "Insert absolute file name$", "", "");
  if (!path.empty()) PublishSnippet(workspace, AbsolutePathSnippet(path));
}

void InsertIncludeCommand(Workspace& workspace) {
  const std::string path = AskForFile(workspace, "Insert #include file name$", "*.zra", "*.zra");
  if (!path.empty()) PublishSnippet(workspace, IncludeSnippet(path));
}

void InsertCommandWord(Workspace& workspace) {
  const int slot = workspace.state.command_id - command::kFirstCommandWord;
  PublishSnippet(workspace, UpperText(KeywordAt(slot)));
}

}  // namespace zorbic
