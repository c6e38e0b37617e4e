// The system-neutral part of NameLock.
#include "platform/name_lock.h"

#include <utility>

#include "platform/paths.h"

namespace zorbic {

std::string LockFileName(const std::string& path) {
  return DirectoryPart(path) + "." + FileNamePart(path) + ".lock";
}

// The source is left with kNone, so its destructor's Release() does not let go of the lock that
// moved here.
NameLock::NameLock(NameLock&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), lock_path_(std::move(other.lock_path_)) {}

NameLock& NameLock::operator=(NameLock&& other) noexcept {
  if (this != &other) {
    // Lets go of this object's own lock before its handle is overwritten.
    Release();
    handle_ = std::exchange(other.handle_, kNone);
    lock_path_ = std::move(other.lock_path_);
  }
  return *this;
}

}  // namespace zorbic
