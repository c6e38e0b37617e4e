#include "editor/insert_commands.h"

#include "editor/case_map.h"
#include "editor/editor_control.h"
#include "editor/snippets.h"
#include "editor/windows1252.h"
#include "platform/paths.h"
#include "tools/keyword_table.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

std::string AskForFile(Workspace& workspace, const char* title, const char* preset,
                       const char* filter) {
  return workspace.platform.OpenFileRequester({title, preset, filter, 0, ""});
}

// A name goes into the 8-bit text as the ZORBIC program will see it: in
// Windows-1252. A name with a character that has no such form could not be
// opened by the program; the user is told instead of given a wrong name.
std::optional<std::string> SourceFormOfPath(Workspace& workspace, const std::string& path) {
  std::optional<std::string> bytes = Utf8ToWindows1252(path);
  if (!bytes) {
    workspace.platform.MessageBox("ERROR",
                                  "The name " + path +
                                      " has characters that the 8-bit text of a source "
                                      "(Windows-1252) cannot hold, so a ZORBIC program could not "
                                      "open the file by it.",
                                  MessageIcon::kStop, MessageButtons::kOk);
  }
  return bytes;
}

}  // namespace

void PublishSnippet(Workspace& workspace, const std::string& text) {
  workspace.platform.SetClipboardText(text);
  workspace.status.SetStatus(0,
                             "Clipboard  " + Windows1252ToUtf8(workspace.platform.ClipboardText()));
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
  if (path.empty()) return;
  // Only the file's own name goes into the snippet, so only it must fit.
  if (const std::optional<std::string> name = SourceFormOfPath(workspace, FileNamePart(path))) {
    PublishSnippet(workspace, FileNameSnippet(*name));
  }
}

void InsertAbsolutePathCommand(Workspace& workspace) {
  const std::string path = AskForFile(workspace, "Insert absolute file name$", "", "");
  if (path.empty()) return;
  if (const std::optional<std::string> name = SourceFormOfPath(workspace, path)) {
    PublishSnippet(workspace, AbsolutePathSnippet(*name));
  }
}

void InsertIncludeCommand(Workspace& workspace) {
  const std::string path = AskForFile(workspace, "Insert #include file name$", "*.zra", "*.zra");
  if (path.empty()) return;
  if (const std::optional<std::string> name = SourceFormOfPath(workspace, FileNamePart(path))) {
    PublishSnippet(workspace, IncludeSnippet(*name));
  }
}

void InsertCommandWord(Workspace& workspace) {
  const int slot = workspace.state.command_id - command::kFirstCommandWord;
  PublishSnippet(workspace, UpperText(KeywordAt(slot)));
}

}  // namespace zorbic
