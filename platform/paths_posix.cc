// The system side of paths.h on POSIX systems.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/paths.h"

namespace zorbic {

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info;
  // stat follows links, so a link whose target is gone counts as not existing.
  return stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
  // Making a file in a folder takes both write and search permission on it.
  return IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool SetWorkingDirectory(const std::string& directory) {
  return !directory.empty() && chdir(directory.c_str()) == 0;
}

std::string WorkingDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means only that the buffer is too small, so it is doubled; other errors end the
    // search with "".
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  std::string dir(buffer.data());
  if (dir.empty() || dir.back() != kDirSeparator) dir += kDirSeparator;
  return dir;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string ExecutablePath() {
  // Linux names the running program's file here, links resolved.
  std::vector<char> buffer(PATH_MAX + 1);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    // readlink adds no terminating null and cuts a long name silently. Only a count below the
    // buffer size proves the name whole; a full buffer is doubled and read again.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string HomeFolder() {
  const auto usable = [](const std::string& folder) {
    return IsAbsolutePath(folder) && folder != "/";
  };
  const char* home = std::getenv("HOME");
  // An unset HOME becomes "", which usable() refuses just as it does a relative path.
  std::string folder = home != nullptr ? home : "";
  if (!usable(folder)) {
    // The user database: what a login would have set HOME to.
    folder.clear();
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 for no fixed limit; either size is only a start, as ERANGE below doubles
    // it.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd entry;
    passwd* found = nullptr;
    int status;
    while ((status = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) ==
           ERANGE) {
      buffer.resize(buffer.size() * 2);
    }
    // A status of 0 with `found` still null means the user has no entry.
    if (status == 0 && found != nullptr && found->pw_dir != nullptr && usable(found->pw_dir) &&
        IsDirectory(found->pw_dir)) {
      // pw_dir points into `buffer`, so it is copied before the buffer goes.
      folder = found->pw_dir;
    }
  }
  // Without the empty check, "no home" would turn into "/", the root folder refused above.
  if (!folder.empty() && folder.back() != kDirSeparator) folder += kDirSeparator;
  return folder;
}

}  // namespace zorbic
