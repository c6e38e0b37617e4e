#include "app/user_folders.h"

#include "app/config.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace zorbic {
namespace {

constexpr const char* kFolderName = "zorbicide";

}  // namespace

std::string UserFolder(const std::string& given, UserFolderKind kind) {
  std::string path = given;
  if (path.empty()) {
    const std::string base = UserBaseFolder(kind);
    if (!base.empty()) path = base + kFolderName;
  }
  if (!path.empty() && path.back() != kDirSeparator) path += kDirSeparator;
  return path;
}

std::vector<std::string> PlaceUserFolders(const std::string& config_given,
                                          const std::string& data_given, AppState& places) {
  places.settings_directory = places.program_directory;
  places.scratch_directory = places.program_directory;
  places.data_directory = UserFolder(data_given, UserFolderKind::kData);
  std::vector<std::string> problems;
  if (!IsInstalledCopy(places.program_directory)) {
    if (IsWritableDirectory(places.program_directory)) {
      if (places.data_directory.empty()) {
        problems.push_back(std::string(kNoUserFolder) + ": texts kept at exit have no data folder");
      }
      return problems;
    }
    // A copy on a medium that cannot be written (a read-only stick, a
    // shared folder) keeps its files where an installed one does, which
    // the user is told once; beside it nothing could be saved.
    const std::string folder = places.program_directory.empty()
                                   ? std::string("The program's folder")
                                   : places.program_directory;
    problems.push_back(folder +
                       " cannot be written: settings and the scratch file are kept in the "
                       "user's folders");
  }
  places.settings_directory = UserFolder(config_given, UserFolderKind::kConfig);
  places.scratch_directory = places.data_directory;
  if (places.settings_directory.empty() && places.scratch_directory.empty()) {
    problems.push_back(std::string(kNoUserFolder) + ": settings and the scratch file are not kept");
    return problems;
  }
  // Made now, so that a folder that cannot be made is said with the
  // system's reason at once, not as a missing folder at the first save.
  const struct {
    std::string* folder;
    const char* what;
  } kFolders[] = {
      {&places.settings_directory, "settings are not kept"},
      {&places.scratch_directory, "the scratch file is not kept"},
  };
  for (const auto& f : kFolders) {
    std::string reason;
    if (f.folder->empty()) {
      problems.push_back(std::string(kNoUserFolder) + ": " + f.what);
    } else if (!MakeFolders(*f.folder, &reason)) {
      problems.push_back(*f.folder + ": " + reason + ": " + f.what);
      f.folder->clear();
    }
  }
  return problems;
}

}  // namespace zorbic
