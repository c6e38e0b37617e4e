// The user's folders on POSIX systems: the XDG rules.
#include <cstdlib>

#include "app/user_folders.h"
#include "platform/paths.h"

namespace zorbic {
namespace {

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

}  // namespace

const char* const kNoUserFolder =
    "No home folder (HOME is not set and the user database names none)";

void SettleUserEnvironment() {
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
}

std::string UserBaseFolder(UserFolderKind kind) {
  return kind == UserFolderKind::kConfig ? XdgFolder("XDG_CONFIG_HOME", ".config/")
                                         : XdgFolder("XDG_DATA_HOME", ".local/share/");
}

}  // namespace zorbic
