// Reading files, patching them in place, removing files and making folders
// on Windows, through the wide-character API. The writing routine is in
// file_write_win.cc.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/file_io.h"
#include "platform/windows_file.h"

namespace zorbic {

namespace windows {

std::wstring SystemName(const std::string& path) {
  std::wstring wide = WideFromAnsi(path);
  // Room for a temporary name beside it as well.
  if (wide.size() + 16 < MAX_PATH || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return wide;
  full.resize(got);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

HANDLE OpenExisting(const std::wstring& name, DWORD access) {
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace windows

namespace {

using windows::Fail;
using windows::Handle;
using windows::kIsDirectory;
using windows::OpenExisting;
using windows::SystemName;

constexpr DWORD kReadChunk = 64 * 1024;
constexpr char kNotRegular[] = "not a regular file";

bool IsMissing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_DIRECTORY;
}

// Only a file on a disk has a size and an end; consoles, pipes and devices
// such as NUL or COM1 are refused, as is a folder.
bool CheckRegular(HANDLE handle, std::string* error) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return Fail(error, kNotRegular);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return Fail(error, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(error, kIsDirectory);
  return true;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

bool IsFolder(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The state of an open file; false with the reason when the system cannot say.
bool StateOfHandle(HANDLE handle, FileState* state, std::string* error) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return Fail(error, GetLastError());
  // The last write time counts 100 ns units.
  const std::uint64_t written =
      Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  state->exists = true;
  state->device = info.dwVolumeSerialNumber;
  state->file = Join(info.nFileIndexHigh, info.nFileIndexLow);
  state->size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  state->modified_seconds = static_cast<std::int64_t>(written / 10000000);
  state->modified_fraction = static_cast<std::int64_t>(written % 10000000);
  return true;
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes) {
  FileState ignored;
  return ReadFileBytesAndState(path, bytes, &ignored, error, max_bytes);
}

ReadStatus ReadFileBytesAndState(const std::string& path, std::string* bytes, FileState* state,
                                 std::string* error, std::uint64_t max_bytes) {
  *state = FileState();
  Handle handle(OpenExisting(SystemName(path), GENERIC_READ));
  if (!handle.valid()) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return ReadStatus::kMissing;
    Fail(error, code);
    return ReadStatus::kError;
  }
  if (!CheckRegular(handle.get(), error)) return ReadStatus::kError;
  FileState read_state;
  if (!StateOfHandle(handle.get(), &read_state, error)) return ReadStatus::kError;
  const auto too_large = [&] {
    Fail(error, "file is larger than " + std::to_string(max_bytes) + " bytes");
    return ReadStatus::kError;
  };
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle.get(), &size)) {
    Fail(error, GetLastError());
    return ReadStatus::kError;
  }
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return too_large();
  std::string data;
  data.reserve(static_cast<std::size_t>(size.QuadPart));
  // Read to the end rather than to the size seen: the file may change
  // meanwhile, and the limit must hold for what is actually read.
  char chunk[kReadChunk];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.get(), chunk, sizeof chunk, &got, nullptr)) {
      Fail(error, GetLastError());
      return ReadStatus::kError;
    }
    if (got == 0) break;
    if (got > max_bytes - data.size()) return too_large();
    data.append(chunk, got);
  }
  *bytes = std::move(data);
  *state = read_state;
  return ReadStatus::kOk;
}

ReadStatus StateOfFile(const std::string& path, FileState* state, std::string* error) {
  *state = FileState();
  // The attributes are all that is looked at.
  Handle handle(OpenExisting(SystemName(path), FILE_READ_ATTRIBUTES));
  if (!handle.valid()) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return ReadStatus::kMissing;
    Fail(error, code);
    return ReadStatus::kError;
  }
  return StateOfHandle(handle.get(), state, error) ? ReadStatus::kOk : ReadStatus::kError;
}

bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error) {
  // OPEN_EXISTING, no truncation: this patches an existing file in place.
  const std::wstring name = SystemName(path);
  Handle handle(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    // A folder refuses write access; say what it is.
    return IsFolder(name) ? Fail(error, kIsDirectory) : Fail(error, GetLastError());
  }
  if (!CheckRegular(handle.get(), error)) return false;
  OVERLAPPED at = At(offset);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle.get(), data, want, &written, &at)) return Fail(error, GetLastError());
    if (written == 0) return Fail(error, ERROR_DISK_FULL);
    data += written;
    left -= written;
    offset += written;
    at = At(offset);
  }
  if (!FlushFileBuffers(handle.get())) return Fail(error, GetLastError());
  if (!handle.Close()) return Fail(error, GetLastError());
  return true;
}

bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error) {
  Handle handle(OpenExisting(SystemName(path), GENERIC_READ));
  if (!handle.valid()) return Fail(error, GetLastError());
  if (!CheckRegular(handle.get(), error)) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle.get(), &size)) return Fail(error, GetLastError());
  std::string data;
  // Reserve what the file holds, not what was asked: `count` may be huge.
  const auto file_size = static_cast<std::uint64_t>(size.QuadPart);
  if (file_size > offset) {
    data.reserve(static_cast<std::size_t>(std::min(count, file_size - offset)));
  }
  char chunk[kReadChunk];
  std::uint64_t position = offset;
  while (data.size() < count) {
    const auto want =
        static_cast<DWORD>(std::min<std::uint64_t>(count - data.size(), sizeof chunk));
    OVERLAPPED at = At(position);
    DWORD got = 0;
    if (!ReadFile(handle.get(), chunk, want, &got, &at)) {
      const DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF) break;  // the file ended first
      return Fail(error, code);
    }
    if (got == 0) break;
    data.append(chunk, got);
    position += got;
  }
  *bytes = std::move(data);
  return true;
}

bool RemoveFile(const std::string& path, std::string* error) {
  const std::wstring name = SystemName(path);
  if (DeleteFileW(name.c_str())) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_NOT_FOUND) return true;
  return IsFolder(name) ? Fail(error, kIsDirectory) : Fail(error, code);
}

bool MakeFolders(const std::string& path, std::string* error) {
  if (path.empty()) return Fail(error, ERROR_PATH_NOT_FOUND);
  const std::wstring name = SystemName(path);
  // Each prefix that ends before a separator, then the whole path; a
  // drive ("C:"), a share ("\\server\share") or the \\?\ form is no folder
  // to make.
  std::size_t start = 0;
  if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    start = name.find_first_of(L"\\/", name.find_first_of(L"\\/", 8) + 1);
  } else if (name.rfind(L"\\\\?\\", 0) == 0) {
    start = 6;
  } else if (name.rfind(L"\\\\", 0) == 0) {
    start = name.find_first_of(L"\\/", name.find_first_of(L"\\/", 2) + 1);
  } else if (name.size() >= 2 && name[1] == L':') {
    start = 2;
  }
  for (std::size_t at = name.find_first_of(L"\\/", start == std::wstring::npos ? 0 : start + 1);;
       at = name.find_first_of(L"\\/", at + 1)) {
    const std::wstring prefix = name.substr(0, at);
    if (!prefix.empty() && !CreateDirectoryW(prefix.c_str(), nullptr)) {
      const DWORD code = GetLastError();
      if (code != ERROR_ALREADY_EXISTS && code != ERROR_ACCESS_DENIED) return Fail(error, code);
      // An existing name that is a file is in the way.
      if (code == ERROR_ALREADY_EXISTS && !IsFolder(prefix)) return Fail(error, "Not a directory");
    }
    if (at == std::wstring::npos || at + 1 >= name.size()) break;
  }
  if (!IsFolder(name)) {
    return GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES
               ? Fail(error, GetLastError())
               : Fail(error, "Not a directory");
  }
  return true;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace zorbic
