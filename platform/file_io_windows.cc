// Whole-file and in-place file access on Windows, the counterpart of
// file_io.cc. Paths are 8-bit strings in the ANSI code page, so the ANSI
// entry points of the system take them as they are.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/file_io.h"

namespace zorbic {
namespace {

// Also the size of a stack buffer in both readers. It fits a DWORD, as ReadFile counts in those.
constexpr DWORD kReadChunk = 64 * 1024;

// Returns false in every case, so that a bool function can report and leave in one statement. A
// null `error` drops the reason.
bool Fail(std::string* error, DWORD code) {
  if (error == nullptr) return false;
  char text[512] = {};
  // Inserts are ignored because no arguments are passed for placeholders in the system's text.
  // When there is no text for the code, the length is 0 and the number is reported instead.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  *error = reason.empty() ? "system error " + std::to_string(code) : reason;
  return false;
}

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Owns a file handle; closing on every path keeps early returns simple.
class Handle {
 public:
  // Takes the result of a failed open as well. It calls nothing, so GetLastError still holds the
  // reason when the caller then tests valid().
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  // A copy would close the same handle a second time.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Lets the caller see a failed close, which the destructor cannot report. The handle is marked
  // invalid even then, so the destructor does not close it again. Call it only on a valid handle.
  bool Close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Shares everything, so other programs may write, rename or delete the file while it is open here.
// Without backup semantics a folder fails with a plain access error, which is why both readers ask
// for the attributes first.
HANDLE OpenExisting(const std::string& path, DWORD access) {
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A regular disk file; folders cannot be opened this way, devices can.
bool IsDiskFile(HANDLE handle, std::string* error) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return Fail(error, "not a regular file");
  return true;
}

// Writes from the handle's current position and moves it along. On false the reason is in
// GetLastError, and part of the data may already be written.
bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    // WriteFile takes a 32-bit count, and a plain cast would turn 4 GiB into 0. Capped at 1 GiB, a
    // block of 3 GiB goes out in three calls if each is taken whole.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, data, want, &written, nullptr)) return false;
    if (written == 0) {
      // WriteFile reported success, so the reason has to be set by hand for the callers.
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// An offset above 2^63 - 1 turns negative in the cast and is refused by the system. A position
// past the end is accepted; the file grows only when something is written there.
bool SeekTo(HANDLE handle, std::uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) != 0;
}

// Keeps the separator, so "C:\a.txt" gives the root "C:\" and not "C:", which would mean the
// drive's current folder.
std::string FolderOf(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string(".\\") : path.substr(0, at + 1);
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return ReadStatus::kMissing;
    Fail(error, code);
    return ReadStatus::kError;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    Fail(error, "is a directory");
    return ReadStatus::kError;
  }
  Handle file(OpenExisting(path, GENERIC_READ));
  if (!file.valid()) {
    Fail(error, GetLastError());
    return ReadStatus::kError;
  }
  if (!IsDiskFile(file.get(), error)) return ReadStatus::kError;
  const auto too_large = [&] {
    Fail(error, "file is larger than " + std::to_string(max_bytes) + " bytes");
    return ReadStatus::kError;
  };
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) {
    Fail(error, GetLastError());
    return ReadStatus::kError;
  }
  // Checked before the reservation, so an oversized file costs no memory. A file of exactly
  // `max_bytes` passes.
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return too_large();
  std::string data;
  data.reserve(static_cast<std::size_t>(size.QuadPart));
  char chunk[kReadChunk];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &n, nullptr)) {
      Fail(error, GetLastError());
      return ReadStatus::kError;
    }
    if (n == 0) break;
    // Checked again because others may make the file grow during the read. `data` never exceeds
    // the limit, so the subtraction cannot wrap.
    if (n > max_bytes - data.size()) return too_large();
    data.append(chunk, n);
  }
  *bytes = std::move(data);
  return ReadStatus::kOk;
}

// The target stays as it was until the final move. `code` keeps the first failure; each later step
// runs only while it is ERROR_SUCCESS, and the cleanup is in one place at the end.
bool WriteFileInPieces(const std::string& path, const FilePieces& next_piece, std::string* error,
                       NonRegularTarget /*non_regular*/) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Fail(error, "is a directory");

  // The temporary file sits beside the target so that the final move stays
  // on one volume and replaces the target in one step.
  char temp[MAX_PATH + 1];
  // Given 0 as the number, this also creates the file, to reserve the name. That is why the next
  // call opens an existing one, and why a failure from there on has a file to delete.
  if (GetTempFileNameA(FolderOf(path).c_str(), "zr", 0, temp) == 0)
    return Fail(error, GetLastError());
  // Share mode 0 keeps other programs out of the half-written file.
  Handle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
  DWORD code = file.valid() ? ERROR_SUCCESS : GetLastError();
  for (std::string_view piece; code == ERROR_SUCCESS;) {
    // False from `next_piece` means the source gave up, and an empty piece means the end. Mixing
    // them up would put a cut-off file in place.
    if (!next_piece(&piece)) {
      code = ERROR_CANCELLED;
    } else if (piece.empty()) {
      break;
    } else if (!WriteAll(file.get(), piece.data(), piece.size())) {
      code = GetLastError();
    }
  }
  if (code == ERROR_SUCCESS && !FlushFileBuffers(file.get())) code = GetLastError();
  // The handle shares nothing, so it must be closed before the file can be moved or deleted, after
  // a failure too. An earlier reason is not overwritten.
  if (file.valid() && !file.Close() && code == ERROR_SUCCESS) code = GetLastError();
  if (code == ERROR_SUCCESS &&
      !MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    code = GetLastError();
  if (code != ERROR_SUCCESS) {
    DeleteFileA(temp);
    return Fail(error, code);
  }
  return true;
}

// Not atomic: a failure part-way leaves the bytes already written in the file.
bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error) {
  // An existing file, patched in place: no creation, no truncation.
  Handle file(OpenExisting(path, GENERIC_WRITE));
  if (!file.valid()) return Fail(error, GetLastError());
  if (!IsDiskFile(file.get(), error)) return false;
  // WriteAll has no offset of its own and goes on from the position set here.
  if (!SeekTo(file.get(), offset)) return Fail(error, GetLastError());
  if (!WriteAll(file.get(), bytes.data(), bytes.size())) return Fail(error, GetLastError());
  if (!FlushFileBuffers(file.get())) return Fail(error, GetLastError());
  if (!file.Close()) return Fail(error, GetLastError());
  return true;
}

// A file that ends early is a success with fewer bytes, down to none when `offset` is at or past
// the end. `*bytes` changes only on success.
bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Fail(error, "is a directory");
  Handle file(OpenExisting(path, GENERIC_READ));
  if (!file.valid()) return Fail(error, GetLastError());
  if (!IsDiskFile(file.get(), error)) return false;
  if (!SeekTo(file.get(), offset)) return Fail(error, GetLastError());
  std::string data;
  char chunk[kReadChunk];
  while (data.size() < count) {
    // The minimum is taken in 64 bits before the cast, so a huge `count` is not cut to its low
    // half. A count of 100000 asks for 65536 bytes, then 34464.
    const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(count - data.size(), kReadChunk));
    DWORD n = 0;
    if (!ReadFile(file.get(), chunk, want, &n, nullptr)) return Fail(error, GetLastError());
    if (n == 0) break;  // the file ended first
    data.append(chunk, n);
  }
  *bytes = std::move(data);
  return true;
}

}  // namespace zorbic
