// Moving the text between the disk and the text control: LoadSource,
// SaveSource with the one save question, and the File commands.
#ifndef ZORBIC_EDITOR_SOURCE_FILE_H_
#define ZORBIC_EDITOR_SOURCE_FILE_H_

#include <string>

#include "platform/file_io.h"
#include "workspace/workspace.h"

namespace zorbic {

inline constexpr const char* kSourceRequesterTitle = "ZORBIC v1.13 files";
inline constexpr const char* kSourceFilter = "Zorbic file|*.zra";

// A file read into the control's text, or why it could not be.
struct SourceRead {
  ReadStatus status = ReadStatus::kMissing;
  std::string text;   // with kOk
  std::string error;  // with kError
  FileState state;    // of the file as it was read; with kMissing one that does not exist
};
// Reads the file; touches neither the window nor the text control, so it
// may run on a thread of its own (the start file is read while the window
// is built).
SourceRead ReadSource(const std::string& path);

// Replaces the text by the file's lines. A name that does not exist gives
// an empty text (how a new file starts). A file that cannot be read or does
// not fit is reported and changes nothing; the result is then false. A read
// of the same file made ahead is taken instead of reading it again.
bool LoadSource(Workspace& workspace, const std::string& path, SourceRead* read_ahead = nullptr);
// Writes the text to the current path, first asking when `ask` is true (the
// scratch file never asks). True when the user cancelled or the file could
// not be written: callers that replace the text then stop, and the command
// is marked failed (CommandId 0).
// With no file (a start file that could not be loaded) the save asks for
// a name; when the silent save of the scratch file fails, the question is
// asked after all, and Yes asks for a name.
// The file last loaded or saved that is no longer as the editor saw it
// (changed, replaced, removed or created by someone else since) is written
// over only when the user says Yes to that question; No counts as a save
// that failed. The scratch file is no exception.
bool SaveSource(Workspace& workspace, bool ask);

// Tells in status field 0 that the file of the text has changed on disk
// since the editor last saw it, once for each change; the window's
// activation asks (the user coming back from another program).
void TellOfChangeOnDisk(AppState& state, StatusFields& status);
// Notes `path` as the editor sees it now, for the next save's comparison:
// after a save, and for a start file that does not exist yet.
void NoteSeenNow(Workspace& workspace, const std::string& path);

// The editor's scratch file (default.tmp, or its own when another editor
// holds that one), whatever its folder and case: saved without a question.
bool IsScratchFile(const AppState& state, const std::string& path);
// The bytes a save writes for the text: of the control, or of a text in
// the control's form (lines separated by CR).
std::string SourceBytes(const EditorControl& editor);
std::string SourceBytesOf(const std::string& text);

// What the status bar shows of the file a save writes: its name (the
// scratch file's too), "untitled" without one, and " *" after it while the
// text is `changed` from what was last loaded or saved.
std::string ShownFileName(const AppState& state, bool changed);
// The full path a save writes; "" without a file.
std::string FullSourcePath(const std::string& path);

void NewCommand(Workspace& workspace);
void OpenCommand(Workspace& workspace);
// Open without the requester: the save question, then `path` (a dropped file).
void OpenFileCommand(Workspace& workspace, const std::string& path);
void SaveCommand(Workspace& workspace);
void SaveAsCommand(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_SOURCE_FILE_H_
