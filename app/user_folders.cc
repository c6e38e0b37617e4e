#include "app/user_folders.h"

#include <cstdlib>

#include "app/config.h"
#include "platform/file_io.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <QFile>
#include <QStandardPaths>
#endif

namespace zorbic {
namespace {

constexpr const char* kFolderName = "zorbicide";
constexpr const char* kNoHome = "No home folder (HOME is not set and the user database names none)";

#ifndef _WIN32
// An XDG base folder, ending in the separator: the variable when it holds
// an absolute path, else `under_home` in the home; "" without a home.
std::string XdgFolder(const char* variable, const char* under_home) {
  const char* value = std::getenv(variable);
  if (value != nullptr && IsAbsolutePath(value)) {
    std::string folder = value;
    if (folder.back() != kDirSeparator) folder += kDirSeparator;
    return folder;
  }
  const std::string home = HomeFolder();
  return home.empty() ? home : home + under_home;
}
#endif

}  // namespace

void SettleUserEnvironment() {
#ifndef _WIN32
  // The same home as the editor's own folders, or none.
  std::string home = HomeFolder();
  if (!home.empty()) {
    home.pop_back();
    setenv("HOME", home.c_str(), 1);
  }
  for (const char* variable :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && !IsAbsolutePath(value)) unsetenv(variable);
  }
#endif
}

std::string UserFolder(const std::string& given, UserFolderKind kind) {
  std::string path = given;
  if (path.empty()) {
#ifdef _WIN32
    path = QFile::encodeName(QStandardPaths::writableLocation(
                                 kind == UserFolderKind::kConfig ? QStandardPaths::AppConfigLocation
                                                                 : QStandardPaths::AppDataLocation))
               .toStdString();
#else
    const std::string base = kind == UserFolderKind::kConfig
                                 ? XdgFolder("XDG_CONFIG_HOME", ".config/")
                                 : XdgFolder("XDG_DATA_HOME", ".local/share/");
    if (!base.empty()) path = base + kFolderName;
#endif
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
    if (places.data_directory.empty()) {
      problems.push_back(std::string(kNoHome) + ": texts kept at exit have no data folder");
    }
    return problems;
  }
  places.settings_directory = UserFolder(config_given, UserFolderKind::kConfig);
  places.scratch_directory = places.data_directory;
  if (places.settings_directory.empty() && places.scratch_directory.empty()) {
    problems.push_back(std::string(kNoHome) + ": settings and the scratch file are not kept");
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
      problems.push_back(std::string(kNoHome) + ": " + f.what);
    } else if (!MakeFolders(*f.folder, &reason)) {
      problems.push_back(*f.folder + ": " + reason + ": " + f.what);
      f.folder->clear();
    }
  }
  return problems;
}

}  // namespace zorbic
