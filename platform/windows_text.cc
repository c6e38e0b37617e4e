/*
 * Converts names between the ANSI code page and UTF-16, asking the system first for the length and
 * then for the characters, and puts system error codes into words. AnsiPathFromWide tries the full
 * name first and falls back to the short name, which has to pass the same strict conversion. A
 * failed conversion shows as an empty string or as false.
 */
#include "platform/windows_text.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace zorbic {

std::wstring WideFromAnsi(std::string_view bytes) {
  // The system call takes its length as an int and fails on zero, so both cases end here, with the
  // same empty result.
  if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), count);
  return wide;
}

bool AnsiFromWide(std::wstring_view wide, std::string* bytes) {
  // Cleared first, so that a false return leaves no old bytes behind.
  bytes->clear();
  if (wide.empty()) return true;
  if (wide.size() > INT_MAX) return false;
  const int size = static_cast<int>(wide.size());
  // No best-fit: "ā" must not quietly become "a" and name another file.
  BOOL lossy = FALSE;
  const int count = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                        nullptr, &lossy);
  if (count <= 0 || lossy) return false;
  bytes->resize(static_cast<size_t>(count));
  // The measuring call has already ruled out loss, so it is not asked about again.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes->data(), count,
                      nullptr, nullptr);
  return true;
}

std::string AnsiPathFromWide(const std::wstring& wide) {
  std::string bytes;
  if (AnsiFromWide(wide, &bytes)) return bytes;
  const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (needed == 0) return std::string();
  std::wstring short_name(needed, L'\0');
  const DWORD got = GetShortPathNameW(wide.c_str(), short_name.data(), needed);
  // `needed` counts the closing null, a successful `got` does not: an 11-character name gives 12,
  // then 11. 12 or more means that the name grew between the calls.
  if (got == 0 || got >= needed) return std::string();
  short_name.resize(got);
  return AnsiFromWide(short_name, &bytes) ? bytes : std::string();
}

std::string SystemErrorText(unsigned long code) {
  // The everyday failures read as they do on the other systems, so that a
  // tool's message does not depend on where it runs.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_IO_DEVICE:
      return "Input/output error";
    case ERROR_CANCELLED:
      return "Operation canceled";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    default:
      break;
  }
  char* text = nullptr;
  // Inserts are ignored because there are no arguments to fill them. The system allocates the
  // buffer, which LocalFree releases below; on failure `text` stays null, which LocalFree accepts.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  LocalFree(text);
  // A text ending in ".\r\n" loses all three characters; if nothing is left, the number is shown
  // instead.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "system error " + std::to_string(code) : message;
}

}  // namespace zorbic
