#include "editor/recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "editor/editor_control.h"
#include "editor/source_file.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace zorbic {
namespace {

constexpr const char* kNoteName = "recovered.txt";
// Short: status field 0 is 500 pixels wide.
constexpr const char* kNoteText = "Text kept at exit: ";

// data folder + "recovered-<date>-<time>-<name>", with a number added
// when a copy of that second exists already.
std::string RecoveryName(const std::string& data_directory, const std::string& path) {
  const std::string name = path.empty() ? "untitled.zra" : FileNamePart(path);
  const std::string stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
  std::string copy = data_directory + "recovered-" + stamp + "-" + name;
  for (int n = 2; PathExists(copy); ++n) {
    copy = data_directory + "recovered-" + stamp + "-" + std::to_string(n) + "-" + name;
  }
  return copy;
}

}  // namespace

std::string KeepTextOnTermination(Workspace& workspace, std::string* error) {
  const AppState& state = workspace.state;
  const std::string& path = state.current_source_path;
  const std::string bytes = SourceBytes(workspace.editor);
  std::string reason;
  if (path.empty()) {
    if (workspace.editor.Text().empty()) return std::string();
  } else if (IsScratchFile(path)) {
    if (WriteFileBytes(path, bytes, &reason)) return std::string();
  } else {
    // A named file is never written without its question; unchanged text
    // needs no copy.
    std::string on_disk;
    if (ReadFileBytes(path, &on_disk, &reason) == ReadStatus::kOk && on_disk == bytes) {
      return std::string();
    }
  }
  std::string copy;
  if (!MakeFolders(state.data_directory, &reason) ||
      !WriteFileBytes(copy = RecoveryName(state.data_directory, path), bytes, &reason)) {
    if (error != nullptr) *error = state.data_directory + ": " + reason;
    return std::string();
  }
  // Without the note the copy is still there; only the pointer is lost.
  WriteFileBytes(state.data_directory + kNoteName, copy, &reason);
  return copy;
}

std::string TakeRecoveryNote(const std::string& data_directory) {
  if (data_directory.empty()) return std::string();
  const std::string note = data_directory + kNoteName;
  std::string bytes, error;
  if (ReadFileBytes(note, &bytes, &error) != ReadStatus::kOk) return std::string();
  RemoveFile(note, &error);
  std::string copy = FirstLineOf(bytes);
  if (copy.empty()) return std::string();
  // The home folder as "~", so that the copy's own name stays in sight.
  const std::string home = QFile::encodeName(QDir::homePath()).toStdString() + kDirSeparator;
  if (home.size() > 1 && copy.compare(0, home.size(), home) == 0) {
    // Built piece by piece: GCC 12 warns falsely (-Wrestrict) about the
    // same as one expression of operator+.
    std::string shortened = "~";
    shortened += kDirSeparator;
    shortened.append(copy, home.size());
    copy = std::move(shortened);
  }
  return kNoteText + copy;
}

}  // namespace zorbic
