// The system side of paths.h on Windows, through the wide-character API.
#include <windows.h>

#include "platform/paths.h"
#include "platform/windows_text.h"

namespace zorbic {
namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

DWORD AttributesOf(const std::string& path) {
  if (path.empty()) return kNoAttributes;
  return GetFileAttributesW(WideFromAnsi(path).c_str());
}

}  // namespace

bool PathExists(const std::string& path) { return AttributesOf(path) != kNoAttributes; }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsWritableDirectory(const std::string& path) {
  if (!IsDirectory(path)) return false;
  // The read-only attribute of a folder says nothing about its files, and
  // the rights are the folder's security descriptor: only a real attempt
  // answers. A file that deletes itself on close leaves nothing behind.
  std::string probe = path;
  if (probe.back() != '\\' && probe.back() != '/') probe += '\\';
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    const std::string name =
        probe + "~zw" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    const HANDLE handle =
        CreateFileW(WideFromAnsi(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool SetWorkingDirectory(const std::string& directory) {
  return !directory.empty() && SetCurrentDirectoryW(WideFromAnsi(directory).c_str()) != 0;
}

std::string WorkingDirectory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::string();
  std::wstring wide(needed, L'\0');
  const DWORD got = GetCurrentDirectoryW(needed, wide.data());
  if (got == 0 || got >= needed) return std::string();
  wide.resize(got);
  std::string dir = AnsiPathFromWide(wide);
  if (dir.empty()) return dir;
  if (dir.back() != kDirSeparator) dir += kDirSeparator;
  return dir;
}

bool IsAbsolutePath(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  return (path.size() >= 3 && path[1] == ':' && separator(path[2])) ||
         (path.size() >= 2 && separator(path[0]) && separator(path[1]));
}

std::string ExecutablePath() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (got == 0) return std::string();
    // A full buffer means the name may have been cut.
    if (got < wide.size()) {
      wide.resize(got);
      return AnsiPathFromWide(wide);
    }
    if (wide.size() >= 32768) return std::string();
    wide.resize(wide.size() * 2);
  }
}

}  // namespace zorbic
