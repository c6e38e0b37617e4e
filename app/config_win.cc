// The parts of config.h that are the system's own, on Windows.
#include "app/config.h"
#include "platform/paths.h"

namespace zorbic {

bool IsInstalledCopy(const std::string& program_directory) {
  // The installer puts it under Program Files; a copy anywhere else was
  // unpacked by the user and keeps its files beside itself.
  for (const std::string& folder : ProgramFilesFolders()) {
    if (IsInFolder(program_directory, folder)) return true;
  }
  return false;
}

std::string InHome(const std::string&) { return std::string(); }

}  // namespace zorbic
