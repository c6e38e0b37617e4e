// The writing routine of file_io.h on POSIX systems: permission checks the
// superuser is held to, replacement through a temporary file that keeps
// owner, group, mode and extended attributes, writing in place (with the
// room reserved first) where no temporary file can be made, exclusive
// creation, streams for devices and pipes, and no temporary file left
// behind.
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_pieces.h"
#include "platform/posix_file.h"

namespace zorbic {
namespace {

using posix::Fail;
using posix::Fd;
using posix::OpenRetrying;

// Symbolic links followed before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinkHops = 40;
// Short, so that a target of the longest name still leaves room for it.
constexpr const char* kTempPrefix = ".zorbic-";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The process's own descriptors by name: writing to them means the
// descriptor as it is (its position, its append mode), never a reopening.
bool DescriptorOf(const std::string& path, int* fd) {
  const struct {
    const char* name;
    int fd;
  } kFixed[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
  for (const auto& fixed : kFixed) {
    if (path == fixed.name) {
      *fd = fixed.fd;
      return true;
    }
  }
  for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t length = std::strlen(folder);
    if (path.size() <= length || path.compare(0, length, folder) != 0) continue;
    int number = 0;
    for (std::size_t i = length; i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9' || number > 100000) return false;
      number = number * 10 + (path[i] - '0');
    }
    *fd = number;
    return true;
  }
  return false;
}

// Where `path` leads: the name that is really written, so that links
// survive, or one of the process's descriptors. A dangling link resolves
// to the name it points at, which the write then creates.
struct Resolved {
  std::string target;
  int descriptor = -1;
};

bool ResolveLinks(const std::string& path, Resolved* out, std::string* error) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    if (DescriptorOf(current, &out->descriptor)) return true;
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
  out->target = std::move(current);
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

// 0 when the user may write `path` (with `wanted` of access()), else the
// reason. The system lets the superuser write anything on a writable file
// system; a mode without any write bit is then still taken as meant.
int WriteDenied(const std::string& path, int wanted) {
  if (::faccessat(AT_FDCWD, path.c_str(), wanted, AT_EACCESS) != 0) return errno;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (::geteuid() == 0 && (st.st_mode & 0222) == 0) return EACCES;
  return 0;
}

bool InGroup(gid_t group) {
  if (::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// A new file can be given the old one's owner and group.
bool CanGiveOwnership(const struct stat& st) {
  return ::geteuid() == 0 || (st.st_uid == ::geteuid() && InGroup(st.st_gid));
}

// GatherPieces with the reason in errno when they do not all come.
bool GatheredAll(const FilePieces& next_piece, std::string* all) {
  const Gathered gathered = GatherPieces(next_piece, all);
  if (gathered == Gathered::kAll) return true;
  errno = gathered == Gathered::kGaveUp ? ECANCELED : ENOMEM;
  return false;
}

// Writes the pieces to `fd` from its current position; counts what went
// out in `*written`. On failure errno holds the reason (ECANCELED when the
// pieces gave up).
bool WritePieces(int fd, const FilePieces& next_piece, std::uint64_t* written) {
  const WriteFaults faults = WriteFaultsForTesting();
  for (std::string_view piece;;) {
    if (!next_piece(&piece)) {
      errno = ECANCELED;
      return false;
    }
    if (piece.empty()) return true;
    while (!piece.empty()) {
      std::size_t size = piece.size();
      bool fail_now = false;
      if (faults.fail_after_bytes >= 0) {
        const auto limit = static_cast<std::uint64_t>(faults.fail_after_bytes);
        const std::uint64_t room = limit > *written ? limit - *written : 0;
        if (room < size) {
          size = static_cast<std::size_t>(room);
          fail_now = size == 0;
        }
      }
      if (fail_now) {
        errno = EIO;
        return false;
      }
      const ssize_t n = ::write(fd, piece.data(), size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) {  // no progress without an error: the device is full
        errno = ENOSPC;
        return false;
      }
      piece.remove_prefix(static_cast<std::size_t>(n));
      *written += static_cast<std::uint64_t>(n);
    }
  }
}

// The signals that end a process by default and that a write outlives
// only by removing its temporary file first.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

// Removes the named temporary file when a termination signal whose action
// is the default ends the process while the name exists. Signals whose
// action is already the program's own (the editor's watch) are left alone:
// they do not end the process during a write.
class TempNameGuard {
 public:
  TempNameGuard() {
    sigemptyset(&signals_);
    for (const int sig : kTerminationSignals) {
      struct sigaction current;
      if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = OnSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      if (::sigaction(sig, &action, nullptr) == 0) sigaddset(&signals_, sig);
    }
  }
  ~TempNameGuard() {
    Disarm();
    for (const int sig : kTerminationSignals) {
      if (sigismember(&signals_, sig) == 1) ::signal(sig, SIG_DFL);
    }
  }
  TempNameGuard(const TempNameGuard&) = delete;
  TempNameGuard& operator=(const TempNameGuard&) = delete;

  // Holds the signals back while a name comes into being or goes.
  void Hold() { ::sigprocmask(SIG_BLOCK, &signals_, &previous_mask_); }
  void Release() { ::sigprocmask(SIG_SETMASK, &previous_mask_, nullptr); }
  // Call between Hold and Release.
  void Arm(const std::string& name) {
    if (name.size() >= sizeof name_) return;
    std::memcpy(name_, name.c_str(), name.size() + 1);
    armed_.store(true);
  }
  void Disarm() { armed_.store(false); }

 private:
  static void OnSignal(int sig) {
    if (armed_.load()) ::unlink(name_);
    // SA_RESETHAND restored the default action; the signal, blocked while
    // this runs, ends the process on return.
    ::raise(sig);
  }
  static inline char name_[PATH_MAX + 1];
  static inline std::atomic<bool> armed_{false};
  sigset_t signals_;
  sigset_t previous_mask_;
};

// Streams: devices, pipes and descriptors are written as they are.
bool WriteStream(int fd, const FilePieces& next_piece, Pieces pieces, std::string* error) {
  if (pieces == Pieces::kMayGiveUp) {
    std::string all;
    if (!GatheredAll(next_piece, &all)) return Fail(error, errno);
    return WriteStream(fd, OnePiece(all), Pieces::kSure, error);
  }
  std::uint64_t written = 0;
  int error_number = 0;
  if (!WritePieces(fd, next_piece, &written)) error_number = errno;
  struct stat st;
  // A regular file behind a descriptor must reach the disk; a device or a
  // pipe has nothing to sync.
  if (error_number == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) {
    error_number = errno;
  }
  if (error_number == 0) return true;
  return Fail(error,
              std::string(std::strerror(error_number)) + (written > 0 ? kMayBeIncomplete : ""));
}

// Makes sure `size` bytes of the open file `fd` fit before any of its old
// bytes is overwritten: 0, or the reason they do not. A file system that
// cannot reserve room is no failure; the write then goes ahead as it comes.
int ReserveRoom(int fd, std::uint64_t size) {
  // The file-size limit is not part of a reservation that keeps the size:
  // it is checked here, as a write past it would stop half-way.
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > limit.rlim_cur) {
    return EFBIG;
  }
  if (size == 0) return 0;
  // Keeping the size, a reservation that fails leaves the contents and the
  // length as they were.
  int result;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  const int error_number = errno;
  // Only a lack of room, or a device that fails, is a reason not to write;
  // anything else means the file system does not reserve.
  if (error_number != ENOSPC && error_number != EDQUOT && error_number != EFBIG &&
      error_number != EIO) {
    return 0;
  }
  // Blocks reserved past the end before the failure are given back (a cut
  // to the length the file has).
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    [[maybe_unused]] const int given_back = ::ftruncate(fd, st.st_size);
  }
  return error_number;
}

bool WriteInPlace(const std::string& target, const FilePieces& next_piece, std::string* error) {
  // Gathered first: the whole length must be known to be reserved, and
  // pieces that give up must not reach the file.
  std::string all;
  if (!GatheredAll(next_piece, &all)) return Fail(error, errno);
  // No O_TRUNC: the old contents go only as the new ones replace them, and
  // the length is cut at the end.
  Fd fd(OpenRetrying(target.c_str(), O_WRONLY | O_NOCTTY));
  if (!fd.valid()) return Fail(error, errno);
  if (const int no_room = ReserveRoom(fd.get(), all.size())) return Fail(error, no_room);
  std::uint64_t written = 0;
  bool cut = false;
  int error_number = 0;
  if (!WritePieces(fd.get(), OnePiece(all), &written)) error_number = errno;
  if (error_number == 0) {
    cut = ::ftruncate(fd.get(), static_cast<off_t>(written)) == 0;
    if (!cut) error_number = errno;
  }
  if (error_number == 0 && ::fsync(fd.get()) != 0) error_number = errno;
  if (fd.Close() != 0 && error_number == 0) error_number = errno;
  if (error_number == 0) return true;
  // A failure before the first byte or the cut changed nothing.
  const bool touched = written > 0 || cut;
  return Fail(error, std::string(std::strerror(error_number)) + (touched ? kMayBeIncomplete : ""));
}

bool UnnamedFilesUsable() {
  // Giving an unnamed file a name goes through its /proc link.
  return !WriteFaultsForTesting().named_temporary_files && ::access("/proc/self/fd", X_OK) == 0;
}

// A short name beside the target that does not exist yet.
std::string FreshTempName(const std::string& folder) {
  static unsigned counter = 0;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%x.%x", static_cast<unsigned>(::getpid()), ++counter);
  return folder + "/" + kTempPrefix + suffix;
}

// The temporary file beside the target: unnamed where the file system has
// them, else under a short name. errno holds the reason on failure.
struct TempFile {
  Fd fd;
  bool unnamed = false;
  std::string name;  // set once it has one
};

bool MakeTempFile(const std::string& folder, TempFile* temp, TempNameGuard* guard) {
#ifdef O_TMPFILE
  if (UnnamedFilesUsable()) {
    temp->fd.reset(OpenRetrying(folder.c_str(), O_TMPFILE | O_WRONLY, 0600));
    if (temp->fd.valid()) {
      temp->unnamed = true;
      return true;
    }
    // Only a file system without unnamed files is worth the second way.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
#endif
  std::string name = folder + "/" + kTempPrefix + "XXXXXX";
  guard->Hold();
  temp->fd.reset(::mkostemp(name.data(), O_CLOEXEC));
  const int error_number = errno;
  if (temp->fd.valid()) {
    temp->name = name;
    guard->Arm(name);
  }
  guard->Release();
  errno = error_number;
  return temp->fd.valid();
}

// Gives the unnamed file `fd` the name `name`; fails with EEXIST when the
// name is taken, whatever has it.
bool LinkUnnamed(int fd, const std::string& name) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives an unnamed temporary file a name, for the rename over the target.
bool NameTempFile(const std::string& folder, TempFile* temp, TempNameGuard* guard) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = FreshTempName(folder);
    guard->Hold();
    const bool linked = LinkUnnamed(temp->fd.get(), name);
    const int error_number = errno;
    if (linked) {
      temp->name = name;
      guard->Arm(name);
    }
    guard->Release();
    if (linked) return true;
    if (error_number != EEXIST) {
      errno = error_number;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

// Moves `from` to `to` only if nothing has that name: 0, or the reason
// (EEXIST when something has it).
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that does not know the flag: a second name, which a
  // taken one refuses just as well, then the temporary name goes.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Attributes the kernel keeps about a file's contents and drops when they
// are written (file capabilities, integrity hashes and signatures): new
// contents do not take the old ones'.
bool DescribesOldContents(const std::string& name) {
  return name == "security.capability" || name == "security.ima" || name == "security.evm";
}

// Labels of the system's security modules, which give a new file one of
// their own when it is made.
bool IsSecurityLabel(const std::string& name) { return StartsWith(name, "security."); }

// The names of the extended attributes `list` (llistxattr or flistxattr
// bound to one file) gives: 0, or the reason. A file system without them
// lists none.
template <typename List>
int AttributeNames(const List& list, std::vector<std::string>* names) {
  std::string buffer;
  for (;;) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    if (size == 0) return 0;
    buffer.resize(static_cast<std::size_t>(size));
    const ssize_t got = list(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return errno;  // more of them meanwhile: asked again
  }
  for (std::size_t start = 0; start < buffer.size();) {
    std::size_t stop = buffer.find('\0', start);
    if (stop == std::string::npos) stop = buffer.size();
    if (stop > start) names->push_back(buffer.substr(start, stop - start));
    start = stop + 1;
  }
  return 0;
}

// The value of the attribute `name` of `path`: 0, or the reason (ENODATA
// when it went meanwhile).
int AttributeValue(const std::string& path, const std::string& name, std::string* value) {
  for (;;) {
    const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return errno;
    value->resize(static_cast<std::size_t>(size));
    if (size == 0) return 0;
    const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value->data(), value->size());
    if (got >= 0) {
      value->resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;  // grew meanwhile: asked again
  }
}

// Gives the new file `fd` the extended attributes of the old file `path`,
// its POSIX ACL among them, and no others: 0, or the reason, with the
// attribute's name in `*which`. Called after the mode is set, as setting
// an ACL sets the group bits from its mask, which the old mode holds too.
int CopyAttributes(const std::string& path, int fd, std::string* which) {
  std::vector<std::string> old_names, new_names;
  if (const int failed = AttributeNames(
          [&](char* list, std::size_t size) { return ::llistxattr(path.c_str(), list, size); },
          &old_names)) {
    return failed;
  }
  if (const int failed = AttributeNames(
          [&](char* list, std::size_t size) { return ::flistxattr(fd, list, size); }, &new_names)) {
    return failed;
  }
  // What the new file got from its folder (an ACL from the folder's
  // default one) and the old file has not, goes.
  for (const std::string& name : new_names) {
    if (IsSecurityLabel(name) ||
        std::find(old_names.begin(), old_names.end(), name) != old_names.end()) {
      continue;
    }
    if (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) {
      *which = name;
      return errno;
    }
  }
  std::string value;
  for (const std::string& name : old_names) {
    if (DescribesOldContents(name)) continue;
    int failed = AttributeValue(path, name, &value);
    if (failed == ENODATA) continue;  // removed from the old file meanwhile
    if (failed == 0 && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      failed = errno;
    }
    if (failed == 0) continue;
    // A label the policy does not let this process read or give is not
    // the user's to lose: the new file keeps the one the system gave it.
    if (IsSecurityLabel(name) &&
        (failed == EACCES || failed == EPERM || failed == ENOTSUP || failed == EINVAL)) {
      continue;
    }
    *which = name;
    return failed;
  }
  return 0;
}

// How the temporary file takes its final name.
enum class Finish {
  kReplace,     // over whatever has the name
  kCreateOnly,  // only where nothing has it
};

enum class Replace { kDone, kFailed, kNoTempFile };

// Writes a temporary file beside `target` and gives it the target's name.
// kNoTempFile (with nothing written) when the folder takes no new file but
// the old one could be written in place. `old_st` is null for a new file.
Replace PutThroughTemp(const std::string& target, const struct stat* old_st,
                       const FilePieces& next_piece, Finish finish, std::string* error) {
  const std::string folder = FolderOf(target);
  TempNameGuard guard;
  TempFile temp;
  if (!MakeTempFile(folder, &temp, &guard)) {
    const int error_number = errno;
    if (old_st != nullptr &&
        (error_number == EACCES || error_number == EPERM || error_number == EROFS)) {
      return Replace::kNoTempFile;
    }
    Fail(error, error_number);
    return Replace::kFailed;
  }
  std::uint64_t written = 0;
  int error_number = 0;
  std::string reason;
  // A temporary file takes the pieces as they come: it is removed when
  // they give up.
  if (!WritePieces(temp.fd.get(), next_piece, &written)) error_number = errno;
  if (error_number == 0 && old_st != nullptr) {
    // The owner first: a change of owner clears the set-id bits.
    struct stat st;
    if (::fstat(temp.fd.get(), &st) != 0) {
      error_number = errno;
    } else if ((st.st_uid != old_st->st_uid || st.st_gid != old_st->st_gid) &&
               ::fchown(temp.fd.get(), old_st->st_uid, old_st->st_gid) != 0) {
      error_number = errno;
    }
  }
  if (error_number == 0 && finish == Finish::kCreateOnly &&
      ::fremovexattr(temp.fd.get(), "system.posix_acl_access") != 0 && errno != ENODATA &&
      errno != ENOTSUP) {
    // An ACL from the folder's default one would share the copy.
    error_number = errno;
  }
  if (error_number == 0) {
    mode_t mode = 0666 & ~CurrentUmask();
    if (old_st != nullptr) mode = old_st->st_mode & 07777;
    if (finish == Finish::kCreateOnly) mode = 0600;
    if (::fchmod(temp.fd.get(), mode) != 0) error_number = errno;
  }
  if (error_number == 0 && old_st != nullptr) {
    std::string which;
    error_number = CopyAttributes(target, temp.fd.get(), &which);
    if (error_number != 0) {
      reason = std::string(std::strerror(error_number)) + "; the file's extended attribute " +
               which + " could not be kept";
    }
  }
  if (error_number == 0 && ::fsync(temp.fd.get()) != 0) error_number = errno;
  // An unnamed file that is only created takes its final name at once,
  // where a name already there refuses it; one that replaces takes a
  // temporary name for the rename.
  bool placed = false;
  if (error_number == 0 && temp.unnamed) {
    if (finish == Finish::kCreateOnly) {
      placed = LinkUnnamed(temp.fd.get(), target);
      if (!placed) error_number = errno;
    } else if (!NameTempFile(folder, &temp, &guard)) {
      error_number = errno;
    }
  }
  // An unnamed file that got no name vanishes here.
  if (temp.fd.Close() != 0 && error_number == 0) {
    error_number = errno;
    if (placed) ::unlink(target.c_str());
  }
  guard.Hold();
  if (error_number == 0 && !placed) {
    if (finish == Finish::kCreateOnly) {
      error_number = MoveWithoutReplacing(temp.name, target);
    } else if (::rename(temp.name.c_str(), target.c_str()) != 0) {
      error_number = errno;
    }
  }
  if (error_number != 0 && !temp.name.empty()) ::unlink(temp.name.c_str());
  guard.Disarm();
  guard.Release();
  if (error_number != 0) {
    Fail(error, reason.empty() ? std::string(std::strerror(error_number)) : reason);
    return Replace::kFailed;
  }
  // Makes the new name durable. Some file systems refuse fsync on a
  // folder; the new file is in place by then, so that is not a failure.
  Fd folder_fd(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (folder_fd.valid()) ::fsync(folder_fd.get());
  return Replace::kDone;
}

}  // namespace

bool WriteFileInPieces(const std::string& path, const FilePieces& next_piece, std::string* error,
                       NonRegularTarget non_regular, Pieces pieces) {
  const bool stream = non_regular == NonRegularTarget::kWriteAsStream;
  Resolved resolved;
  if (!ResolveLinks(path, &resolved, error)) return false;
  if (resolved.descriptor >= 0) {
    if (!stream) return Fail(error, kNotRegularFile);
    if (::fcntl(resolved.descriptor, F_GETFD) < 0) return Fail(error, errno);
    return WriteStream(resolved.descriptor, next_piece, pieces, error);
  }
  const std::string& target = resolved.target;

  struct stat st;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (!existed && errno != ENOENT) return Fail(error, errno);
  if (existed && S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (existed && !S_ISREG(st.st_mode)) {
    if (!stream) return Fail(error, kNotRegularFile);
    Fd fd(OpenRetrying(target.c_str(), O_WRONLY | O_NOCTTY));
    if (!fd.valid()) return Fail(error, errno);
    return WriteStream(fd.get(), next_piece, pieces, error);
  }

  const std::string folder = FolderOf(target);
  if (!existed) {
    // A new file needs a folder that takes it.
    if (const int denied = WriteDenied(folder, W_OK | X_OK)) return Fail(error, denied);
    return PutThroughTemp(target, nullptr, next_piece, Finish::kReplace, error) == Replace::kDone;
  }
  if (const int denied = WriteDenied(target, W_OK)) return Fail(error, denied);
  // A new file in the folder would split hard links, change the owner or
  // write where the user may not: then the file itself is overwritten.
  const bool in_place =
      st.st_nlink > 1 || !CanGiveOwnership(st) || WriteDenied(folder, W_OK | X_OK) != 0;
  if (!in_place) {
    switch (PutThroughTemp(target, &st, next_piece, Finish::kReplace, error)) {
      case Replace::kDone:
        return true;
      case Replace::kFailed:
        return false;
      case Replace::kNoTempFile:
        break;
    }
  }
  return WriteInPlace(target, next_piece, error);
}

bool CreateFileBytes(const std::string& path, std::string_view bytes, std::string* error) {
  // Asked first only to spare the writing; the last step refuses a taken
  // name all the same.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return Fail(error, EEXIST);
  if (errno != ENOENT) return Fail(error, errno);
  if (const int denied = WriteDenied(FolderOf(path), W_OK | X_OK)) return Fail(error, denied);
  return PutThroughTemp(path, nullptr, OnePiece(bytes), Finish::kCreateOnly, error) ==
         Replace::kDone;
}

void IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void KeepTerminationSignalsFromThisThread() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int sig : kTerminationSignals) sigaddset(&signals, sig);
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace zorbic
