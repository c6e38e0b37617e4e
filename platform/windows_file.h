// Small helpers shared by the Windows implementations of file_io.h; not
// for use outside platform/.
#ifndef ZORBIC_PLATFORM_WINDOWS_FILE_H_
#define ZORBIC_PLATFORM_WINDOWS_FILE_H_

#include <windows.h>

#include <string>

#include "platform/windows_text.h"

namespace zorbic::windows {

inline constexpr char kIsDirectory[] = "Is a directory";

inline bool Fail(std::string* error, DWORD code) {
  if (error != nullptr) *error = SystemErrorText(code);
  return false;
}

inline bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Owns a handle; closing on every path keeps early returns simple.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  void reset(HANDLE handle) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }
  // Closes now and reports the result, as a failed write may surface here.
  bool Close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// The wide name the system is given for a byte-string path: a full path
// too long for the classic limit (MAX_PATH) goes in the \\?\ form, which
// has none.
std::wstring SystemName(const std::string& path);

// Opens an existing name for `access`, sharing with every other user of the
// file; folders open too (backup semantics), so that they can be told apart.
HANDLE OpenExisting(const std::wstring& name, DWORD access);

}  // namespace zorbic::windows

#endif  // ZORBIC_PLATFORM_WINDOWS_FILE_H_
