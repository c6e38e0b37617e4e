// Reading files, patching them in place, removing files and making folders
// on POSIX systems. The writing routine is in file_write_posix.cc.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/file_io.h"
#include "platform/posix_file.h"

namespace zorbic {
namespace {

using posix::Fail;
using posix::Fd;
using posix::OpenRetrying;

// Both readers put a buffer of this size on the stack, so raising it costs every calling thread
// that much more stack.
constexpr std::size_t kReadChunk = 64 * 1024;

// Refuses an offset that off_t cannot hold: where off_t has 64 bits, 2^63 - 1 passes and 2^63
// fails. The reason is left in errno, where both range functions pick it up for Fail.
bool ToOffset(std::uint64_t offset, off_t* out) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    errno = EINVAL;
    return false;
  }
  *out = static_cast<off_t>(offset);
  return true;
}

// The fraction counts nanoseconds here but units of 100 ns in file_io_win.cc, so it is good for
// comparing states from one system, not as a fixed unit.
FileState StateFrom(const struct stat& st) {
  FileState state;
  state.exists = true;
  state.device = static_cast<std::uint64_t>(st.st_dev);
  state.file = static_cast<std::uint64_t>(st.st_ino);
  state.size = static_cast<std::uint64_t>(st.st_size);
  state.modified_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  state.modified_fraction = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return state;
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes) {
  FileState ignored;
  return ReadFileBytesAndState(path, bytes, &ignored, error, max_bytes);
}

// On failure `*bytes` keeps what it held, while `*state` has already been reset. kMissing leaves
// `*error` untouched.
ReadStatus ReadFileBytesAndState(const std::string& path, std::string* bytes, FileState* state,
                                 std::string* error, std::uint64_t max_bytes) {
  *state = FileState();
  // O_NONBLOCK keeps a fifo from blocking the open; such names are refused
  // below, as they may never reach an end.
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    const int error_number = errno;
    // ENOTDIR means that a file stands where the path needs a folder, so nothing can exist under
    // that name either.
    if (error_number == ENOENT || error_number == ENOTDIR) return ReadStatus::kMissing;
    Fail(error, error_number);
    return ReadStatus::kError;
  }
  struct stat st;
  // Asked of the descriptor, not the name, so the checks hold for the very file that is read. The
  // state dates from before the first read; a change made during the read can then show up against
  // a later StateOfFile.
  if (::fstat(fd.get(), &st) != 0) {
    Fail(error, errno);
    return ReadStatus::kError;
  }
  // A folder opens for reading without an error, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) {
    Fail(error, EISDIR);
    return ReadStatus::kError;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(error, "not a regular file");
    return ReadStatus::kError;
  }
  const auto too_large = [&] {
    Fail(error, "file is larger than " + std::to_string(max_bytes) + " bytes");
    return ReadStatus::kError;
  };
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > max_bytes) return too_large();
  std::string data;
  data.reserve(static_cast<std::size_t>(size));
  // Read to the end rather than to the size seen: the file may change
  // meanwhile, and the limit must hold for what is actually read.
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(error, errno);
      return ReadStatus::kError;
    }
    if (n == 0) break;
    // The subtraction cannot wrap, as `data` never grows past the limit. With a limit of 100 and
    // 60 bytes held, a read of 40 is taken and one of 41 is refused.
    if (static_cast<std::uint64_t>(n) > max_bytes - data.size()) return too_large();
    data.append(chunk, static_cast<std::size_t>(n));
  }
  *bytes = std::move(data);
  *state = StateFrom(st);
  return ReadStatus::kOk;
}

// Opens nothing, so it needs no read permission on the file, and a folder or device gives kOk too.
// Symbolic links are followed.
ReadStatus StateOfFile(const std::string& path, FileState* state, std::string* error) {
  *state = FileState();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int error_number = errno;
    if (error_number == ENOENT || error_number == ENOTDIR) return ReadStatus::kMissing;
    Fail(error, error_number);
    return ReadStatus::kError;
  }
  *state = StateFrom(st);
  return ReadStatus::kOk;
}

// Not atomic: a failure part-way leaves the bytes already written in the file. Writing past the
// end makes the file longer, and the gap reads as zeros.
bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error) {
  off_t position;
  if (!ToOffset(offset, &position)) return Fail(error, errno);
  // No O_CREAT, no O_TRUNC: this patches an existing file in place.
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY));
  if (!fd.valid()) return Fail(error, errno);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A call may take less than it was given, so pointer, count and position move together. If 10
    // bytes go to offset 100 and 4 are taken, the next call writes 6 at 104.
    const ssize_t n = ::pwrite(fd.get(), data, left, position);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, errno);
    }
    // No progress and no error would keep this loop running forever, so it counts as a full disk.
    if (n == 0) return Fail(error, ENOSPC);
    data += n;
    left -= static_cast<std::size_t>(n);
    position += n;
  }
  if (::fsync(fd.get()) != 0) return Fail(error, errno);
  // Closed by hand because a close can still report a failed write, which would otherwise be lost.
  if (fd.Close() != 0) return Fail(error, errno);
  return true;
}

// A range that runs past the end is no failure: `*bytes` comes back shorter, or empty when
// `offset` is at or past the end. Callers that need exactly `count` bytes must check the size.
bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error) {
  off_t position;
  if (!ToOffset(offset, &position)) return Fail(error, errno);
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return Fail(error, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Fail(error, errno);
  if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (!S_ISREG(st.st_mode)) return Fail(error, "not a regular file");

  std::string data;
  // Reserve what the file holds, not what was asked: `count` may be huge.
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The test keeps the subtraction from wrapping. A file of 1000 bytes asked for 500 at offset 900
  // reserves 100.
  if (size > offset) data.reserve(static_cast<std::size_t>(std::min(count, size - offset)));
  char chunk[kReadChunk];
  while (data.size() < count) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - data.size(), sizeof chunk));
    const ssize_t n = ::pread(fd.get(), chunk, want, position);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, errno);
    }
    if (n == 0) break;  // the file ended first
    data.append(chunk, static_cast<std::size_t>(n));
    position += n;
  }
  *bytes = std::move(data);
  return true;
}

// A name that is already gone counts as removed, so calling this twice succeeds. A symbolic link
// is removed itself, not its target.
bool RemoveFile(const std::string& path, std::string* error) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(error, errno);
  return true;
}

bool MakeFolders(const std::string& path, std::string* error) {
  if (path.empty()) return Fail(error, ENOENT);
  // Each prefix that ends before a separator, then the whole path.
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    // The search starts at 1 so that a leading slash gives no empty prefix: "/a/b" makes "/a",
    // then "/a/b". At npos the prefix is the whole path.
    const std::string prefix = path.substr(0, at);
    // EEXIST is also what a plain file with that name gives. In the middle of the path the next
    // mkdir then fails; at the end the check after the loop finds it.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return Fail(error, errno);
    // The second test stops at a trailing slash: for "a/b/" the slash at 3 has already given
    // "a/b".
    if (at == std::string::npos || at + 1 >= path.size()) break;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Fail(error, errno);
  if (!S_ISDIR(st.st_mode)) return Fail(error, ENOTDIR);
  return true;
}

void UseBinaryStandardStreams() {}  // POSIX streams never translate

}  // namespace zorbic
