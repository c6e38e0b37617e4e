// Small helpers shared by the POSIX implementations of file_io.h; not for
// use outside platform/.
#ifndef ZORBIC_PLATFORM_POSIX_FILE_H_
#define ZORBIC_PLATFORM_POSIX_FILE_H_

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zorbic::posix {

inline bool Fail(std::string* error, int error_number) {
  if (error != nullptr) *error = std::strerror(error_number);
  return false;
}

inline bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Owns a file descriptor; closing on every path keeps early returns simple.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and reports the result: some file systems only report a
  // failed write at close.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

inline int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace zorbic::posix

#endif  // ZORBIC_PLATFORM_POSIX_FILE_H_
