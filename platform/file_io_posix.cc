// Whole-file and in-place file access on POSIX systems; file_io_win.cc
// holds the same functions for Windows, and the build picks one of them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/file_io.h"

namespace zorbic {
namespace {

// Symbolic links followed before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kReadChunk = 64 * 1024;

bool Fail(std::string* error, int error_number) {
  if (error != nullptr) *error = std::strerror(error_number);
  return false;
}

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Owns a file descriptor; closing on every path keeps early returns simple.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result: some file systems only report a
  // failed write at close.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all of `size` bytes; false with errno set otherwise. A write that
// makes no progress without an error counts as a full device.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ToOffset(std::uint64_t offset, off_t* out) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    errno = EINVAL;
    return false;
  }
  *out = static_cast<off_t>(offset);
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from `path` to the name that is really written, so
// that the link itself survives the rename. A dangling link resolves to the
// name it points at, which the write then creates.
bool ResolveLinks(const std::string& path, std::string* target, std::string* error) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) break;  // a new file; a vanished folder fails later
      return Fail(error, errno);
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hops == kMaxLinkHops) return Fail(error, ELOOP);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return Fail(error, errno);
    if (static_cast<std::size_t>(n) >= link.size()) return Fail(error, ENAMETOOLONG);
    link.resize(static_cast<std::size_t>(n));
    current = (!link.empty() && link[0] == '/') ? link : FolderOf(current) + "/" + link;
  }
  *target = std::move(current);
  return true;
}

mode_t CurrentUmask() {
#ifdef __linux__
  // Read without changing it: swapping the umask races with other threads.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned int mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
#endif
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Makes a completed rename durable. Some file systems refuse fsync on a
// folder; the new file is in place by then, so that is not a failure.
void SyncFolder(const std::string& folder) {
  Fd fd(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes) {
  // O_NONBLOCK keeps a fifo from blocking the open; such names are refused
  // below, as they may never reach an end.
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!fd.valid()) {
    const int error_number = errno;
    if (error_number == ENOENT || error_number == ENOTDIR) return ReadStatus::kMissing;
    Fail(error, error_number);
    return ReadStatus::kError;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    Fail(error, errno);
    return ReadStatus::kError;
  }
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
    if (static_cast<std::uint64_t>(n) > max_bytes - data.size()) return too_large();
    data.append(chunk, static_cast<std::size_t>(n));
  }
  *bytes = std::move(data);
  return ReadStatus::kOk;
}

bool WriteFileAtomicInPieces(const std::string& path, const FilePieces& next_piece,
                             std::string* error) {
  std::string target;
  if (!ResolveLinks(path, &target, error)) return false;

  struct stat old_st;
  bool existed = false;
  if (::stat(target.c_str(), &old_st) == 0) {
    if (S_ISDIR(old_st.st_mode)) return Fail(error, EISDIR);
    existed = true;
  } else if (errno != ENOENT) {
    return Fail(error, errno);
  }

  // The temporary file sits beside the target so that the rename stays on
  // one file system and is atomic.
  std::string temp = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) return Fail(error, errno);

  int error_number = 0;
  for (std::string_view piece; error_number == 0;) {
    if (!next_piece(&piece)) {
      error_number = ECANCELED;
    } else if (piece.empty()) {
      break;
    } else if (!WriteAll(fd.get(), piece.data(), piece.size())) {
      error_number = errno;
    }
  }
  if (error_number == 0 && ::fsync(fd.get()) != 0) error_number = errno;
  if (error_number == 0 && existed && ::fchown(fd.get(), old_st.st_uid, old_st.st_gid) != 0) {
    // Only root may give a file away; anyone else keeps the file under
    // their own name, which is no reason to refuse the save. This comes
    // before fchmod, since a change of owner clears the set-id bits.
  }
  if (error_number == 0) {
    // mkstemp creates the file 0600; give it the mode a fresh open would.
    const mode_t mode = existed ? (old_st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd.get(), mode) != 0) error_number = errno;
  }
  if (fd.Close() != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(temp.c_str());
    return Fail(error, error_number);
  }
  SyncFolder(FolderOf(target));
  return true;
}

bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error) {
  off_t position;
  if (!ToOffset(offset, &position)) return Fail(error, errno);
  // No O_CREAT, no O_TRUNC: this patches an existing file in place.
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY));
  if (!fd.valid()) return Fail(error, errno);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(fd.get(), data, left, position);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, errno);
    }
    if (n == 0) return Fail(error, ENOSPC);
    data += n;
    left -= static_cast<std::size_t>(n);
    position += n;
  }
  if (::fsync(fd.get()) != 0) return Fail(error, errno);
  if (fd.Close() != 0) return Fail(error, errno);
  return true;
}

bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error) {
  off_t position;
  if (!ToOffset(offset, &position)) return Fail(error, errno);
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!fd.valid()) return Fail(error, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Fail(error, errno);
  if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (!S_ISREG(st.st_mode)) return Fail(error, "not a regular file");

  std::string data;
  // Reserve what the file holds, not what was asked: `count` may be huge.
  const auto size = static_cast<std::uint64_t>(st.st_size);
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

void UseBinaryStandardStreams() {}  // POSIX streams never translate

}  // namespace zorbic
