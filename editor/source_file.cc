#include "editor/source_file.h"

#include <utility>

#include "editor/case_map.h"
#include "editor/editor_control.h"
#include "editor/source_codec.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "workspace/command_id.h"
#include "workspace/file_names.h"

namespace zorbic {
namespace {

constexpr const char* kLoading = "Loading............";
constexpr const char* kSaving = "Saving............";
constexpr const char* kNotSaved = "Not saved !";
constexpr const char* kErrorTitle = "ERROR";
// Names the text in the question while it is tied to no file.
constexpr const char* kUntitled = "untitled";
constexpr const char* kChangedOnDiskQuestion =
    " has changed on disk since it was loaded or saved. Save over it?";
constexpr const char* kChangedOnDisk = " has changed on disk";
constexpr const char* kGoneFromDisk = " is no longer on disk";

// Open and Save as ask with the same requester text and filter.
FileRequest SourceFileRequest() { return {kSourceRequesterTitle, "", kSourceFilter, 0, ""}; }

void ShowError(Workspace& workspace, const std::string& text) {
  workspace.platform.MessageBox(kErrorTitle, text, MessageIcon::kStop, MessageButtons::kOk);
}

// The editor has just loaded or saved `path`, which is now in `state`.
void NoteSeen(Workspace& workspace, const std::string& path, const FileState& state) {
  workspace.state.source_on_disk = {path, state, std::nullopt};
  workspace.editor.MarkUnchanged();
}

// Whether `path`, in `now`, is the file last loaded or saved: the name it
// was seen under, or another name of that same file.
bool IsSeenFile(const SourceOnDisk& on_disk, const std::string& path, const FileState& now) {
  if (on_disk.path.empty()) return false;
  if (on_disk.path == path) return true;
  return now.exists && on_disk.seen.exists && now.device == on_disk.seen.device &&
         now.file == on_disk.seen.file;
}

// Whether the text may go onto `path`. The file last loaded or saved that
// is no longer as the editor saw it there (another program or editor
// changed, replaced, removed or created it) is written over only when the
// user says so; any other name is the user's own choice.
bool MayWriteOver(Workspace& workspace, const std::string& path) {
  FileState now;
  std::string error;
  // What the system cannot tell about is left to the write, which says why.
  if (StateOfFile(path, &now, &error) == ReadStatus::kError) return true;
  SourceOnDisk& on_disk = workspace.state.source_on_disk;
  if (!IsSeenFile(on_disk, path, now) || now == on_disk.seen) return true;
  // The question tells of the change: coming back to the window after it
  // says nothing more.
  on_disk.told = now;
  return workspace.platform.MessageBox("Confirm", FileNamePart(path) + kChangedOnDiskQuestion,
                                       MessageIcon::kQuestion,
                                       MessageButtons::kYesNo) == MessageAnswer::kYes;
}

}  // namespace

void NoteSeenNow(Workspace& workspace, const std::string& path) {
  FileState state;
  std::string ignored;
  // A file the system cannot tell about counts as missing.
  StateOfFile(path, &state, &ignored);
  NoteSeen(workspace, path, state);
}

void TellOfChangeOnDisk(AppState& state, StatusFields& status) {
  SourceOnDisk& on_disk = state.source_on_disk;
  const std::string& path = state.current_source_path;
  FileState now;
  std::string error;
  if (path.empty() || StateOfFile(path, &now, &error) == ReadStatus::kError) return;
  if (!IsSeenFile(on_disk, path, now) || now == on_disk.seen || now == on_disk.told) return;
  on_disk.told = now;
  status.SetStatus(0, FileNamePart(path) + (now.exists ? kChangedOnDisk : kGoneFromDisk));
}

std::string ShownFileName(const AppState& state, bool changed) {
  const std::string& path = state.current_source_path;
  return (path.empty() ? std::string(kUntitled) : FileNamePart(path)) + (changed ? " *" : "");
}

std::string FullSourcePath(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  return WorkingDirectory() + path;
}

bool IsScratchFile(const AppState& state, const std::string& path) {
  return LowerText(FileNamePart(path)) == LowerText(state.scratch_name);
}

SourceRead ReadSource(const std::string& path) {
  SourceRead read;
  std::string bytes;
  // Each character of the text costs at least half a byte of file (a CR LF
  // pair per empty line), so a larger file cannot fit.
  read.status = ReadFileBytesAndState(path, &bytes, &read.state, &read.error,
                                      2 * static_cast<std::uint64_t>(EditorControl::kCapacity));
  if (read.status == ReadStatus::kOk) read.text = ControlTextOf(std::move(bytes));
  return read;
}

bool LoadSource(Workspace& workspace, const std::string& path, SourceRead* read_ahead) {
  SourceRead read = read_ahead != nullptr ? std::move(*read_ahead) : ReadSource(path);
  if (read.status == ReadStatus::kError) {
    ShowError(workspace, "Cannot open " + path + "\n" + read.error);
    return false;
  }
  const size_t size = read.text.size();
  if (size > static_cast<size_t>(EditorControl::kCapacity)) {
    ShowError(workspace, "Cannot open " + path + "\nIts text has " + std::to_string(size) +
                             " characters; the editor holds " +
                             std::to_string(EditorControl::kCapacity) + " at most.");
    return false;
  }
  // The loaded text always ends with an empty line, the caret at its start.
  workspace.status.SetStatus(0, kLoading);
  workspace.editor.ResetText(read.text);
  workspace.state.source_directory = DirectoryPart(path);
  NoteSeen(workspace, path, read.state);
  workspace.status.SetStatus(0, kReady);
  return true;
}

std::string SourceBytes(const EditorControl& editor) { return SourceBytesOf(editor.Text()); }

std::string SourceBytesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return JoinSourceLines(lines);
}

namespace {

// Writes the text to `path`; a failure is reported and gives false, as
// does the user's No to writing over a file changed on disk.
bool WriteSource(Workspace& workspace, const std::string& path) {
  if (!MayWriteOver(workspace, path)) {
    workspace.status.SetStatus(0, kNotSaved);
    return false;
  }
  workspace.status.SetStatus(0, kSaving);
  std::string error;
  if (!WriteFileBytes(path, SourceBytes(workspace.editor), &error)) {
    workspace.status.SetStatus(0, kNotSaved);
    ShowError(workspace, "Cannot save " + path + "\n" + error);
    return false;
  }
  // The writing routine put a new file in place: its state now is the one
  // the next save compares with.
  NoteSeenNow(workspace, path);
  workspace.status.SetStatus(0, kReady);
  workspace.state.source_directory = DirectoryPart(path);
  return true;
}

MessageAnswer AskToSave(Workspace& workspace, const std::string& path) {
  const std::string name = path.empty() ? kUntitled : FileNamePart(path);
  return workspace.platform.MessageBox("Confirm", "Do you want To save " + name,
                                       MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
}

// Save as from within a save: asks for a name; true when the text was
// written under it, which it then keeps.
bool SaveUnderAChosenName(Workspace& workspace) {
  std::string chosen = workspace.platform.SaveFileRequester(SourceFileRequest());
  if (chosen.empty()) return false;
  if (!EndsWithIgnoreCase(chosen, ".zra")) chosen += ".zra";
  if (!WriteSource(workspace, chosen)) return false;
  workspace.state.current_source_path = chosen;
  return true;
}

bool SaveOrStop(Workspace& workspace, bool ask) {
  // The text was kept as the editor ends; a command still unwinding
  // writes nothing more.
  if (workspace.state.ending) return true;
  const std::string& path = workspace.state.current_source_path;
  if (path.empty()) {
    // No file: a start file that could not be loaded is written only under
    // a name the user gives again. An empty text needs no question.
    if (ask && workspace.editor.Text().empty()) return false;
    const MessageAnswer answer = ask ? AskToSave(workspace, path) : MessageAnswer::kYes;
    if (answer != MessageAnswer::kYes) return answer == MessageAnswer::kCancel;
    return !SaveUnderAChosenName(workspace);
  }
  if (ask && IsScratchFile(workspace.state, path)) {
    if (WriteSource(workspace, path)) return false;
    // The scratch file could not be kept: the question offers the ways
    // out (another name, or leaving the text) that a silent save has not.
    const MessageAnswer answer = AskToSave(workspace, path);
    if (answer != MessageAnswer::kYes) return answer == MessageAnswer::kCancel;
    return !SaveUnderAChosenName(workspace);
  }
  const MessageAnswer answer = ask ? AskToSave(workspace, path) : MessageAnswer::kYes;
  if (answer != MessageAnswer::kYes) return answer == MessageAnswer::kCancel;
  return !WriteSource(workspace, path);
}

}  // namespace

bool SaveSource(Workspace& workspace, bool ask) {
  const bool stopped = SaveOrStop(workspace, ask);
  // What the command was to do after the save (Run after the check) is not done.
  if (stopped) workspace.state.command_id = command::kNone;
  return stopped;
}

void NewCommand(Workspace& workspace) {
  if (SaveSource(workspace, true)) return;
  // As after Open, Undo never brings the previous file's text back.
  workspace.editor.ResetText("");
  workspace.state.current_source_path = workspace.state.scratch_name;
  SetWorkingDirectory(workspace.state.scratch_directory);
  // The empty text takes the scratch file over as it is now.
  NoteSeenNow(workspace, workspace.state.scratch_name);
}

namespace {

void OpenChosen(Workspace& workspace, const std::string& chosen) {
  const std::string previous = workspace.state.current_source_path;
  if (!chosen.empty()) workspace.state.current_source_path = chosen;
  if (workspace.state.current_source_path.empty()) return;
  // A file that could not be read leaves the editor on the file it had.
  if (!LoadSource(workspace, workspace.state.current_source_path)) {
    workspace.state.current_source_path = previous;
  }
}

}  // namespace

void OpenCommand(Workspace& workspace) {
  if (SaveSource(workspace, true)) return;
  OpenChosen(workspace, workspace.platform.OpenFileRequester(SourceFileRequest()));
}

void OpenFileCommand(Workspace& workspace, const std::string& path) {
  if (SaveSource(workspace, true)) return;
  OpenChosen(workspace, path);
}

void SaveCommand(Workspace& workspace) { SaveSource(workspace, false); }

void SaveAsCommand(Workspace& workspace) {
  const std::string chosen = workspace.platform.SaveFileRequester(SourceFileRequest());
  const std::string previous = workspace.state.current_source_path;
  std::string& path = workspace.state.current_source_path;
  // Cancelled with no file to fall back on: nothing is saved.
  if (chosen.empty() && path.empty()) return;
  if (!chosen.empty()) path = chosen;
  if (!EndsWithIgnoreCase(path, ".zra")) path += ".zra";
  // A name that could not be written is not taken on.
  if (SaveSource(workspace, false)) path = previous;
}

}  // namespace zorbic
