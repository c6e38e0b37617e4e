// NameLock on POSIX systems: flock on the lock file. Removing the file
// when the lock goes races with a process that opened it just before, so
// a lock counts only once the name still leads to the file locked.
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/name_lock.h"
#include "platform/posix_file.h"

namespace zorbic {

LockResult NameLock::Lock(const std::string& path, bool wait, std::string* error) {
  Release();
  const std::string lock_path = LockFileName(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = posix::OpenRetrying(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0) {
      posix::Fail(error, errno);
      return LockResult::kFailed;
    }
    int result;
    do {
      result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    struct stat locked, named;
    if (result != 0 || ::fstat(fd, &locked) != 0) {
      const int error_number = errno;
      ::close(fd);
      if (error_number == EWOULDBLOCK) return LockResult::kTaken;
      posix::Fail(error, error_number);
      return LockResult::kFailed;
    }
    if (::lstat(lock_path.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
        named.st_ino == locked.st_ino) {
      // Kept open: the lock lives with the descriptor.
      handle_ = fd;
      lock_path_ = lock_path;
      return LockResult::kHeld;
    }
    ::close(fd);
    // Its holder removed the file meanwhile: try the name again.
  }
  posix::Fail(error, EAGAIN);
  return LockResult::kFailed;
}

void NameLock::Release() {
  if (handle_ == kNone) return;
  // Removed while still locked, so no one can lock the old file after.
  ::unlink(lock_path_.c_str());
  ::close(handle_);
  handle_ = kNone;
  lock_path_.clear();
}

}  // namespace zorbic
