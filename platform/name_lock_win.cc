// NameLock on Windows: the lock file opened with no sharing, so a second
// opening fails while it is held, and deleted when the last handle closes.
#include <windows.h>

#include "platform/name_lock.h"
#include "platform/windows_file.h"

namespace zorbic {

LockResult NameLock::Lock(const std::string& path, bool wait, std::string* error) {
  Release();
  const std::string lock_path = LockFileName(path);
  for (int attempt = 0;; ++attempt) {
    HANDLE handle = ::CreateFileW(windows::SystemName(lock_path).c_str(),
                                  GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = handle;
      lock_path_ = lock_path;
      return LockResult::kHeld;
    }
    const DWORD code = ::GetLastError();
    const bool in_use = code == ERROR_SHARING_VIOLATION;
    if (in_use && wait && attempt < 500) {
      ::Sleep(10);
      continue;
    }
    if (in_use) return LockResult::kTaken;
    windows::Fail(error, code);
    return LockResult::kFailed;
  }
}

void NameLock::Release() {
  if (handle_ == kNone) return;
  ::CloseHandle(handle_);
  handle_ = kNone;
  lock_path_.clear();
}

}  // namespace zorbic
