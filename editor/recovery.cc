#include "editor/recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "editor/editor_control.h"
#include "editor/source_codec.h"
#include "editor/source_file.h"
#include "platform/file_io.h"
#include "platform/name_lock.h"
#include "platform/paths.h"

namespace zorbic {
namespace {

constexpr const char* kNoteName = "recovered.txt";
#ifdef _WIN32
constexpr const char* kTempVariable = "TEMP";
#else
constexpr const char* kTempVariable = "TMPDIR";
#endif
// Short: status field 0 is 500 pixels wide.
constexpr const char* kNoteText = "Text kept at exit: ";
// The longest file name most file systems take, in bytes.
constexpr std::size_t kLongestName = 255;
// A note that grew beyond this is not one the editor wrote.
constexpr std::uint64_t kLongestNote = 64 * 1024;
// Copies in one folder within the same second before another folder is
// tried.
constexpr int kTriesPerFolder = 1000;

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != kDirSeparator) folder += kDirSeparator;
  return folder;
}

// Shortens `name` to `room` bytes, keeping its extension, without cutting
// a UTF-8 letter in two.
std::string Shortened(const std::string& name, std::size_t room) {
  if (name.size() <= room) return name;
  const std::size_t dot = name.rfind('.');
  std::string extension =
      dot != std::string::npos && dot > 0 && name.size() - dot <= 16 ? name.substr(dot) : "";
  if (extension.size() >= room) extension.clear();
  std::size_t keep = room - extension.size();
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + extension;
}

// The folders a copy may go to, in order: the data folder, the source's
// folder, the temporary folder.
std::vector<std::string> CopyFolders(const AppState& state) {
  std::vector<std::string> folders = {state.data_directory};
  std::string source_folder = DirectoryPart(state.current_source_path);
  if (!state.current_source_path.empty()) {
    if (!IsAbsolutePath(source_folder)) source_folder = WorkingDirectory() + source_folder;
    folders.push_back(source_folder);
  }
  // As the system names it, even when it is no folder, so that the reason
  // can be told (the toolkit would fall back silently).
  const char* temp = std::getenv(kTempVariable);
  folders.push_back(temp != nullptr && IsAbsolutePath(temp)
                        ? std::string(temp)
                        : QFile::encodeName(QDir::tempPath()).toStdString());
  for (std::string& folder : folders) folder = WithSeparator(folder);
  return folders;
}

// Writes `bytes` to a copy of its own in one of the folders: its path, or
// "" with the last reason in `error`.
std::string WriteCopy(const AppState& state, const std::string& bytes, std::string* error) {
  const std::string stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
  std::string reasons;
  for (const std::string& folder : CopyFolders(state)) {
    if (folder.size() <= 1) continue;
    std::string reason;
    if (!MakeFolders(folder, &reason)) {
      reasons += (reasons.empty() ? "" : "; ") + folder + ": " + reason;
      continue;
    }
    for (int n = 1; n <= kTriesPerFolder; ++n) {
      const std::string copy = RecoveryName(folder, state.current_source_path, stamp, n);
      if (CreateFileBytes(copy, bytes, &reason)) return copy;
      // Taken (by another editor ending at the same second): the next name.
      if (!PathExists(copy)) break;
    }
    reasons += (reasons.empty() ? "" : "; ") + folder + ": " + reason;
  }
  if (error != nullptr) *error = reasons;
  return std::string();
}

// Adds the copy to the note; editors ending together take turns.
void NoteCopy(const std::string& data_directory, const std::string& copy) {
  const std::string note = data_directory + kNoteName;
  std::string error;
  if (!MakeFolders(data_directory, &error)) return;
  NameLock lock;
  if (lock.Lock(note, true, &error) != LockResult::kHeld) return;
  std::string lines;
  if (ReadFileBytes(note, &lines, &error, kLongestNote) != ReadStatus::kOk) lines.clear();
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  // Without the note the copy is still there; only the pointer is lost.
  WriteFileBytes(note, lines + copy + "\n", &error);
}

#ifdef _WIN32
// Windows has no "~" for the home folder: the copy is named in full.
std::string ShortForm(const std::string& copy) { return copy; }
#else
// The home folder as "~", so that the copy's own name stays in sight.
std::string ShortForm(const std::string& copy) {
  const std::string home = QFile::encodeName(QDir::homePath()).toStdString() + kDirSeparator;
  if (home.size() <= 1 || copy.compare(0, home.size(), home) != 0) return copy;
  // Built piece by piece: GCC 12 warns falsely (-Wrestrict) about the
  // same as one expression of operator+.
  std::string shortened = "~";
  shortened += kDirSeparator;
  shortened.append(copy, home.size());
  return shortened;
}
#endif

}  // namespace

std::string RecoveryName(const std::string& folder, const std::string& source_path,
                         const std::string& stamp, int n) {
  const std::string name = source_path.empty() ? "untitled.zra" : FileNamePart(source_path);
  std::string prefix = "recovered-" + stamp + "-";
  if (n > 1) prefix += std::to_string(n) + "-";
  return folder + prefix + Shortened(name, kLongestName - prefix.size());
}

std::string KeepTextOnTermination(Workspace& workspace, std::string* error) {
  const AppState& state = workspace.state;
  const std::string& path = state.current_source_path;
  const std::string bytes = SourceBytes(workspace.editor);
  std::string reason;
  if (path.empty()) {
    if (workspace.editor.Text().empty()) return std::string();
  } else if (IsScratchFile(state, path)) {
    if (WriteFileBytes(path, bytes, &reason)) return std::string();
  } else {
    // A named file is never written without its question. Unchanged text
    // needs no copy: the file as a save of its load would write it (its
    // line ends made CR LF) is what the editor holds.
    // An empty text of a file not made yet is nothing to keep either.
    std::string on_disk;
    const ReadStatus read = ReadFileBytes(path, &on_disk, &reason);
    if (read == ReadStatus::kMissing && bytes.empty()) return std::string();
    if (read == ReadStatus::kOk &&
        (on_disk == bytes || SourceBytesOf(ControlTextOf(std::move(on_disk))) == bytes)) {
      return std::string();
    }
  }
  const std::string copy = WriteCopy(state, bytes, error);
  if (!copy.empty()) NoteCopy(state.data_directory, copy);
  return copy;
}

std::string TakeRecoveryNote(const std::string& data_directory) {
  if (data_directory.empty()) return std::string();
  const std::string note = data_directory + kNoteName;
  // Most starts have no note: no lock file is made for nothing.
  if (!PathExists(note)) return std::string();
  std::string bytes, error;
  {
    NameLock lock;
    if (lock.Lock(note, true, &error) == LockResult::kFailed) return std::string();
    if (ReadFileBytes(note, &bytes, &error, kLongestNote) != ReadStatus::kOk) return std::string();
    RemoveFile(note, &error);
  }
  std::string copies;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string copy = bytes.substr(start, end - start);
    if (!copy.empty() && copy.back() == '\r') copy.pop_back();
    if (!copy.empty()) copies += (copies.empty() ? "" : ", ") + ShortForm(copy);
    start = end + 1;
  }
  return copies.empty() ? std::string() : kNoteText + copies;
}

}  // namespace zorbic
