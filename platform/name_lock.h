// An advisory lock on a name that one running program holds while it
// runs, so that a second program learns the name is in use: the scratch
// file belongs to one editor at a time. The lock lives in a hidden file
// beside the name (".<name>.lock"), made when the lock is taken and
// removed when it is let go; the system lets it go when the process ends,
// however it ends.
#ifndef ZORBIC_PLATFORM_NAME_LOCK_H_
#define ZORBIC_PLATFORM_NAME_LOCK_H_

#include <string>

namespace zorbic {

enum class LockResult {
  kHeld,   // this process holds the lock now
  kTaken,  // another holds it
  kFailed  // no lock can be made there (the reason in `error`)
};

class NameLock {
 public:
  NameLock() = default;
  ~NameLock() { Release(); }
  NameLock(NameLock&& other) noexcept;
  NameLock& operator=(NameLock&& other) noexcept;
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

  // Takes the lock on `path` without waiting (`wait` false), or waits for
  // it (`wait` true: for a lock that is held a moment only). A lock held
  // already is let go first.
  LockResult Lock(const std::string& path, bool wait, std::string* error);
  void Release();
  bool held() const { return handle_ != kNone; }

 private:
#ifdef _WIN32
  using Handle = void*;
  static constexpr Handle kNone = nullptr;
#else
  using Handle = int;
  static constexpr Handle kNone = -1;
#endif
  Handle handle_ = kNone;
  std::string lock_path_;
};

// The lock file's name for `path`.
std::string LockFileName(const std::string& path);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_NAME_LOCK_H_
