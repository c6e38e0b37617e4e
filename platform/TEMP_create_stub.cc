// TEMPORARY until the fix-write branch lands.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_io.h"
namespace zorbic {
bool CreateFileBytes(const std::string& path, std::string_view bytes, std::string* error) {
  // O_EXCL makes the check for the name and its creation one step, so an existing file is neither
  // opened nor changed.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // A short count fails too, and the name this call created is removed again.
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    *error = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  ::close(fd);
  return true;
}
}  // namespace zorbic
