// Whole-file and in-place file access on Windows, through the wide-character
// API; file_io_posix.cc holds the same functions for POSIX systems.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/file_io.h"
#include "platform/windows_text.h"

namespace zorbic {
namespace {

constexpr DWORD kReadChunk = 64 * 1024;
// The largest piece handed to one WriteFile call.
constexpr std::size_t kMaxWrite = 1u << 30;
constexpr char kIsDirectory[] = "Is a directory";
constexpr char kNotRegular[] = "not a regular file";

bool Fail(std::string* error, DWORD code) {
  if (error != nullptr) *error = SystemErrorText(code);
  return false;
}

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Owns a handle; closing on every path keeps early returns simple.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and reports the result, as a failed write may surface here.
  bool Close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool IsMissing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_DIRECTORY;
}

// Opens for reading, sharing with every other user of the file as a reader
// should. Folders open too (backup semantics), so that they can be told
// apart from files that cannot be opened.
HANDLE OpenForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

bool WriteAll(HANDLE handle, const char* data, std::size_t size, OVERLAPPED* at) {
  while (size > 0) {
    const DWORD want = static_cast<DWORD>(std::min(size, kMaxWrite));
    DWORD written = 0;
    if (!WriteFile(handle, data, want, &written, at)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    data += written;
    size -= written;
    if (at != nullptr) {
      const std::uint64_t next = ((std::uint64_t{at->OffsetHigh} << 32) | at->Offset) + written;
      at->Offset = static_cast<DWORD>(next);
      at->OffsetHigh = static_cast<DWORD>(next >> 32);
    }
  }
  return true;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) {
    // "C:name" lies in drive C's working folder, a bare name in ours.
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring(L".");
  }
  return path.substr(0, cut + 1);
}

// The name that is really written: an existing name is followed through
// its symbolic links and junctions, so that the link stays and its target
// gets the new contents. A name that does not exist yet is itself.
bool ResolveTarget(const std::wstring& path, std::wstring* target, bool* existed,
                   std::string* error) {
  *target = path;
  *existed = false;
  Handle handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? true : Fail(error, code);
  }
  *existed = true;
  if (!CheckRegular(handle.get(), error)) return false;
  const DWORD needed = GetFinalPathNameByHandleW(handle.get(), nullptr, 0, FILE_NAME_NORMALIZED);
  if (needed == 0) return true;  // the name as given is then the best there is
  std::wstring final_name(needed, L'\0');
  const DWORD got =
      GetFinalPathNameByHandleW(handle.get(), final_name.data(), needed, FILE_NAME_NORMALIZED);
  if (got == 0 || got >= needed) return true;
  final_name.resize(got);
  *target = std::move(final_name);
  return true;
}

// A fresh file beside `target`, so that the final move stays on one volume.
HANDLE CreateTempBeside(const std::wstring& target, std::wstring* temp) {
  std::wstring folder = FolderOf(target);
  if (folder.back() != L'\\' && folder.back() != L'/' && folder.back() != L':') folder += L'\\';
  const auto seed =
      static_cast<std::uint64_t>(GetTickCount64()) ^ (std::uint64_t{GetCurrentProcessId()} << 20);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::uint64_t tag = (seed + attempt * 0x9E3779B97F4A7C15ull) & 0xFFFFFF;
    wchar_t name[16];
    wsprintfW(name, L"~zw%06x.tmp", static_cast<unsigned>(tag));
    *temp = folder + name;
    const HANDLE handle = CreateFileW(temp->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

// A name that is new (or vanished meanwhile) is moved into place; the
// write-through flag returns only once the move is on the disk.
DWORD MoveIntoPlace(const std::wstring& target, const std::wstring& temp) {
  return MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? ERROR_SUCCESS
             : GetLastError();
}

// ReplaceFileW keeps what belongs to the old file rather than to its
// contents: its security, creation time and short name.
// `only_copy` is set when the old file is gone and `temp` holds the only
// copy of the contents, which must then be kept.
DWORD ReplaceExisting(const std::wstring& target, const std::wstring& temp, bool* only_copy) {
  // A program that holds the old file without letting others rename it
  // makes the replace fail; asked first, so that no half-done replace
  // leaves a stray file behind.
  Handle probe(CreateFileW(target.c_str(), DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!probe.valid()) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? MoveIntoPlace(target, temp) : code;
  }
  probe.Close();
  // The attributes are set on the new file itself as well: not every
  // implementation of the replace carries them over.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(temp.c_str(),
                       attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  }
  if (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr)) {
    return ERROR_SUCCESS;
  }
  const DWORD code = GetLastError();
  // Gone since it was looked at: then it is a new name after all.
  if (code == ERROR_FILE_NOT_FOUND) return MoveIntoPlace(target, temp);
  // The old file was removed but the new one not renamed: move it there.
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    const DWORD moved = MoveIntoPlace(target, temp);
    *only_copy = moved != ERROR_SUCCESS;
    return moved;
  }
  return code;
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes) {
  Handle handle(OpenForReading(WideFromAnsi(path)));
  if (!handle.valid()) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return ReadStatus::kMissing;
    Fail(error, code);
    return ReadStatus::kError;
  }
  if (!CheckRegular(handle.get(), error)) return ReadStatus::kError;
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
  return ReadStatus::kOk;
}

bool WriteFileAtomicInPieces(const std::string& path, const FilePieces& next_piece,
                             std::string* error) {
  std::wstring target;
  bool existed = false;
  if (!ResolveTarget(WideFromAnsi(path), &target, &existed, error)) return false;

  std::wstring temp;
  Handle handle(CreateTempBeside(target, &temp));
  if (!handle.valid()) return Fail(error, GetLastError());

  DWORD code = ERROR_SUCCESS;
  std::string reason;
  for (std::string_view piece; code == ERROR_SUCCESS && reason.empty();) {
    if (!next_piece(&piece)) {
      reason = "Operation canceled";
    } else if (piece.empty()) {
      break;
    } else if (!WriteAll(handle.get(), piece.data(), piece.size(), nullptr)) {
      code = GetLastError();
    }
  }
  // The contents reach the disk before any name points at them.
  if (code == ERROR_SUCCESS && reason.empty() && !FlushFileBuffers(handle.get())) {
    code = GetLastError();
  }
  if (!handle.Close() && code == ERROR_SUCCESS) code = GetLastError();
  bool only_copy = false;
  if (code == ERROR_SUCCESS && reason.empty()) {
    code = existed ? ReplaceExisting(target, temp, &only_copy) : MoveIntoPlace(target, temp);
  }
  if (only_copy) {
    std::string kept;
    AnsiFromWide(temp, &kept);
    return Fail(error, SystemErrorText(code) + "; the new contents are in " + kept);
  }
  if (code != ERROR_SUCCESS || !reason.empty()) {
    DeleteFileW(temp.c_str());
    return reason.empty() ? Fail(error, code) : Fail(error, reason);
  }
  return true;
}

bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error) {
  // OPEN_EXISTING, no truncation: this patches an existing file in place.
  const std::wstring name = WideFromAnsi(path);
  Handle handle(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    const DWORD code = GetLastError();
    // A folder refuses write access; say what it is.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return Fail(error, kIsDirectory);
    }
    return Fail(error, code);
  }
  if (!CheckRegular(handle.get(), error)) return false;
  OVERLAPPED at = At(offset);
  if (!WriteAll(handle.get(), bytes.data(), bytes.size(), &at)) return Fail(error, GetLastError());
  if (!FlushFileBuffers(handle.get())) return Fail(error, GetLastError());
  if (!handle.Close()) return Fail(error, GetLastError());
  return true;
}

bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error) {
  Handle handle(OpenForReading(WideFromAnsi(path)));
  if (!handle.valid()) return Fail(error, GetLastError());
  if (!CheckRegular(handle.get(), error)) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle.get(), &size)) return Fail(error, GetLastError());
  std::string data;
  // Reserve what the file holds, not what was asked: `count` may be huge.
  const auto file_size = static_cast<std::uint64_t>(size.QuadPart);
  if (file_size > offset)
    data.reserve(static_cast<std::size_t>(std::min(count, file_size - offset)));
  char chunk[kReadChunk];
  std::uint64_t position = offset;
  while (data.size() < count) {
    const DWORD want =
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

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace zorbic
