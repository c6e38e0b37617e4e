#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace zorbic {

std::string DirectoryPart(std::string_view path) {
  const size_t at = path.rfind(kDirSeparator);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string FileNamePart(std::string_view path) {
  const size_t at = path.rfind(kDirSeparator);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(tail[i])) != lower(static_cast<unsigned char>(suffix[i])))
      return false;
  }
  return true;
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
  return IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool SetWorkingDirectory(const std::string& directory) {
  return !directory.empty() && chdir(directory.c_str()) == 0;
}

std::string WorkingDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  std::string dir(buffer.data());
  if (dir.empty() || dir.back() != kDirSeparator) dir += kDirSeparator;
  return dir;
}

bool IsAbsolutePath(std::string_view path) {
#ifdef _WIN32
  return (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
         (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace zorbic
