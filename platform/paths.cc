// The string rules of paths.h; the system queries live in paths_posix.cc or
// paths_win.cc, whichever the build picks.
#include "platform/paths.h"

namespace zorbic {

std::string DirectoryPart(std::string_view path) {
  const size_t at = path.find_last_of(kDirSeparators);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string FileNamePart(std::string_view path) {
  const size_t at = path.find_last_of(kDirSeparators);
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

}  // namespace zorbic
