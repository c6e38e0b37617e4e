// The parts of config.h that are the system's own, on POSIX systems.
#include "app/config.h"
#include "platform/paths.h"

namespace zorbic {

bool IsInstalledCopy(const std::string& program_directory) {
  // The build writes its programs beside its cache (one output folder).
  const bool build_tree = PathExists(program_directory + "CMakeCache.txt");
  std::string_view folder = program_directory;
  if (!folder.empty() && folder.back() == kDirSeparator) folder.remove_suffix(1);
  const std::string prefix = DirectoryPart(folder);
  const bool share_folder =
      !prefix.empty() && IsDirectory(prefix + "share" + kDirSeparator + "zorbicide");
  return share_folder || !build_tree;
}

std::string InHome(const std::string& path) {
  if (path.size() < 2 || path[0] != '~' || path[1] != '/') return std::string();
  const std::string home = HomeFolder();
  return home.empty() ? path : home + path.substr(2);
}

}  // namespace zorbic
