#include "editor/source_file.h"

#include "editor/case_map.h"
#include "editor/editor_control.h"
#include "editor/source_codec.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "workspace/file_names.h"

namespace zorbic {
namespace {

constexpr const char* kLoading = "Loading............";
constexpr const char* kSaving = "Saving............";
constexpr const char* kNotSaved = "Not saved !";
constexpr const char* kErrorTitle = "ERROR";

bool IsScratchFile(const std::string& path) {
  return LowerText(FileNamePart(path)) == kScratchName;
}

// Open and Save as ask with the same requester text and filter.
FileRequest SourceFileRequest() { return {kSourceRequesterTitle, "", kSourceFilter, 0, ""}; }

void ShowError(Workspace& workspace, const std::string& text) {
  workspace.platform.MessageBox(kErrorTitle, text, MessageIcon::kStop, MessageButtons::kOk);
}

}  // namespace

bool LoadSource(Workspace& workspace, const std::string& path) {
  std::string bytes, error;
  // Each character of the text costs at least half a byte of file (a CR LF
  // pair per empty line), so a larger file cannot fit.
  const ReadStatus status =
      ReadFileBytes(path, &bytes, &error, 2 * static_cast<std::uint64_t>(EditorControl::kCapacity));
  if (status == ReadStatus::kError) {
    ShowError(workspace, "Cannot open " + path + "\n" + error);
    return false;
  }
  std::string text;
  if (status == ReadStatus::kOk) {
    text = ControlTextOf(bytes);
    const size_t size = text.size();
    if (size > static_cast<size_t>(EditorControl::kCapacity)) {
      ShowError(workspace, "Cannot open " + path + "\nIts text has " + std::to_string(size) +
                               " characters; the editor holds " +
                               std::to_string(EditorControl::kCapacity) + " at most.");
      return false;
    }
  }
  // The loaded text always ends with an empty line, the caret at its start.
  workspace.status.SetStatus(0, kLoading);
  workspace.editor.ResetText(text);
  workspace.state.source_directory = DirectoryPart(path);
  workspace.status.SetStatus(0, kReady);
  return true;
}

bool SaveSource(Workspace& workspace, bool ask) {
  const std::string& path = workspace.state.current_source_path;
  MessageAnswer answer = MessageAnswer::kYes;
  if (ask && !IsScratchFile(path)) {
    answer = workspace.platform.MessageBox("Confirm", "Do you want To save " + FileNamePart(path),
                                           MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
  }
  if (answer == MessageAnswer::kCancel) return true;
  if (answer != MessageAnswer::kYes) return false;

  workspace.status.SetStatus(0, kSaving);
  std::vector<std::string> lines;
  const std::string text = workspace.editor.Text();
  for (size_t start = 0;;) {
    const size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string error;
  if (!WriteFileAtomic(path, JoinSourceLines(lines), &error)) {
    workspace.status.SetStatus(0, kNotSaved);
    ShowError(workspace, "Cannot save " + path + "\n" + error);
    return true;
  }
  workspace.status.SetStatus(0, kReady);
  workspace.state.source_directory = DirectoryPart(path);
  return false;
}

void NewCommand(Workspace& workspace) {
  if (SaveSource(workspace, true)) return;
  workspace.editor.ClearText();
  workspace.state.current_source_path = kScratchName;
  SetWorkingDirectory(workspace.state.scratch_directory);
}

void OpenCommand(Workspace& workspace) {
  if (SaveSource(workspace, true)) return;
  const std::string chosen = workspace.platform.OpenFileRequester(SourceFileRequest());
  const std::string previous = workspace.state.current_source_path;
  if (!chosen.empty()) workspace.state.current_source_path = chosen;
  if (workspace.state.current_source_path.empty()) return;
  // A file that could not be read leaves the editor on the file it had.
  if (!LoadSource(workspace, workspace.state.current_source_path)) {
    workspace.state.current_source_path = previous;
  }
}

void SaveCommand(Workspace& workspace) { SaveSource(workspace, false); }

void SaveAsCommand(Workspace& workspace) {
  const std::string chosen = workspace.platform.SaveFileRequester(SourceFileRequest());
  const std::string previous = workspace.state.current_source_path;
  std::string& path = workspace.state.current_source_path;
  if (!chosen.empty()) path = chosen;
  if (!EndsWithIgnoreCase(path, ".zra")) path += ".zra";
  // A name that could not be written is not taken on.
  if (SaveSource(workspace, false)) path = previous;
}

}  // namespace zorbic
