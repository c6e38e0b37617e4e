// The writing routine's promises, each on the real case: protected files,
// other owners, hard links, read-only folders, pipes and devices, the
// longest name, a write that fails half-way, a process ended mid-write,
// the file-size limit, a full file system, ACLs and extended attributes,
// and files that may only be created.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_io.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadAll;
using test::RunCommand;
using test::ScopedFaults;
using test::TempDir;
using test::WriteAll;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr NonRegularTarget kStream = NonRegularTarget::kWriteAsStream;

using test::Entries;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs `body` in a child process, as `uid`/`gid` when given (the superuser
// only), and returns what it sends back on the pipe; "died" with the
// signal's number when it was killed.
std::string InChild(const std::function<std::string()>& body, uid_t uid = ::geteuid(),
                    gid_t gid = ::getegid()) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    if (uid != ::geteuid() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
      ::_exit(3);
    }
    const std::string answer = body();
    [[maybe_unused]] const ssize_t n = ::write(channel[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "died " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit " + std::to_string(WEXITSTATUS(status));
  return answer;
}

// The write's outcome as text: "ok" or the reason.
std::string Write(const std::string& path, const std::string& bytes,
                  NonRegularTarget non_regular = NonRegularTarget::kRefuse) {
  std::string error;
  return WriteFileBytes(path, bytes, &error, non_regular) ? "ok" : error;
}

bool AsRoot() { return ::geteuid() == 0; }

TEST(FileWriteTest, AFileTheUserMayNotWriteIsLeftAsItWas) {
  struct Case {
    const char* name;
    bool as_nobody;
    uid_t owner;
    mode_t mode;
  };
  // The superuser is refused a file without any write permission, as a
  // user is by the system; a file of another owner is refused by the system.
  const Case kCases[] = {
      {"write-protected, own", false, ::geteuid(), 0444},
      {"write-protected, as a user", true, kNobody, 0444},
      {"another owner's, as a user", true, 0, 0644},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.as_nobody && !AsRoot()) continue;  // no second user to be
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // the folder would take a new file
    const std::string path = dir.File("game.zra");
    WriteAll(path, "PRINT 1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (AsRoot()) {
      ASSERT_EQ(::chown(path.c_str(), c.owner, kNoGroup), 0);
    }
    const struct stat before = StatOf(path);
    const std::string result = c.as_nobody
                                   ? InChild([&] { return Write(path, "new"); }, kNobody, kNoGroup)
                                   : Write(path, "new");
    EXPECT_EQ(result, "Permission denied");
    EXPECT_EQ(ReadAll(path), "PRINT 1\r\n");
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"game.zra"});
  }
}

TEST(FileWriteTest, OwnerGroupAndModeAreKept) {
  if (!AsRoot()) GTEST_SKIP() << "files of other owners need the superuser to make";
  {
    SCOPED_TRACE("the superuser saves a user's file: replaced, still the user's");
    TempDir dir;
    const std::string path = dir.File("game.zra");
    WriteAll(path, "old");
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02750), 0);  // the set-group-id bit survives the owner too
    ASSERT_EQ(Write(path, "new"), "ok");
    EXPECT_EQ(ReadAll(path), "new");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNoGroup);
    EXPECT_EQ(st.st_mode & 07777, 02750u);
  }
  {
    SCOPED_TRACE("a user saves a group-writable file of another owner: in place");
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.File("shared.zra");
    WriteAll(path, "old text, longer than the new");
    ASSERT_EQ(::chown(path.c_str(), 0, kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const ino_t inode = StatOf(path).st_ino;
    EXPECT_EQ(InChild([&] { return Write(path, "new"); }, kNobody, kNoGroup), "ok");
    EXPECT_EQ(ReadAll(path), "new");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"shared.zra"});
  }
}

TEST(FileWriteTest, AReadOnlyFolderTakesNoNewFileButItsFilesAreWrittenInPlace) {
  for (const bool as_nobody : {false, true}) {
    SCOPED_TRACE(as_nobody ? "as a user" : "as the running user");
    if (as_nobody && !AsRoot()) continue;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.File("ro");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/game.zra";
    WriteAll(path, "old text, longer than the new");
    if (as_nobody) {
      ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0);
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const ino_t inode = StatOf(path).st_ino;
    const auto write = [&](const std::string& name, const std::string& bytes) {
      return as_nobody ? InChild([&] { return Write(name, bytes); }, kNobody, kNoGroup)
                       : Write(name, bytes);
    };
    EXPECT_EQ(write(path, "new"), "ok");
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(write(folder + "/other.zra", "x"), "Permission denied");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"game.zra"});
  }
}

TEST(FileWriteTest, ATerminationSignalMidWriteLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    bool named_temp;
    int signal;
  };
  // A named file is removed by the routine; an unnamed one, even under a
  // signal that cannot be caught, never had a name.
  for (const Case& c : {Case{"named, SIGTERM", true, SIGTERM}, Case{"named, SIGINT", true, SIGINT},
                        Case{"unnamed, SIGKILL", false, SIGKILL}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("game.zra");
    WriteAll(path, "old");
    const std::string result = InChild([&] {
      ScopedFaults faults({-1, c.named_temp});
      int pieces = 0;
      const std::string chunk(4096, 'x');
      std::string error;
      WriteFileInPieces(
          path,
          [&](std::string_view* piece) {
            if (++pieces == 3) ::raise(c.signal);
            *piece = chunk;
            return true;
          },
          &error);
      return "not ended: " + error;
    });
    EXPECT_EQ(result, "died " + std::to_string(c.signal));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"game.zra"});
    EXPECT_EQ(ReadAll(path), "old");
  }
}

// A reader on the far end of a named pipe, collecting what comes through.
class PipeReader {
 public:
  explicit PipeReader(const std::string& path)
      : thread_([this, path] { received_ = ReadAll(path); }) {}
  std::string Finish() {
    thread_.join();
    return received_;
  }

 private:
  std::string received_;
  std::thread thread_;
};

TEST(FileWriteTest, PipesAndDevicesAreWrittenAsStreamsOrRefusedButNeverReplaced) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(Write(fifo, "refused"), kNotRegularFile);
  PipeReader reader(fifo);
  EXPECT_EQ(Write(fifo, "through the pipe", kStream), "ok");
  EXPECT_EQ(reader.Finish(), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));

  EXPECT_EQ(Write("/dev/null", "gone", kStream), "ok");
  EXPECT_EQ(Write("/dev/null", "gone"), kNotRegularFile);
  EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
  EXPECT_EQ(Write(dir.path(), "x", kStream), "Is a directory");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"pipe"});
}

// A stream cannot be taken back: pieces that may give up go through only
// once the last of them has come.
TEST(FileWriteTest, PiecesThatMayGiveUpReachAPipeWholeOrNotAtAll) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "giving up" : "complete");
    PipeReader reader(fifo);
    int given = 0;
    std::string error;
    const bool written = WriteFileInPieces(
        fifo,
        [&](std::string_view* piece) {
          *piece = given < 3 ? std::string_view("piece ") : std::string_view();
          return given++ < 3 || !give_up;
        },
        &error, kStream, Pieces::kMayGiveUp);
    EXPECT_EQ(written, !give_up) << error;
    EXPECT_EQ(reader.Finish(), give_up ? "" : "piece piece piece ");
  }
}

TEST(FileWriteTest, ACharacterDeviceMadeHereStaysADevice) {
  if (!AsRoot()) GTEST_SKIP() << "mknod of a character device needs the superuser";
  TempDir dir;
  const std::string node = dir.File("null");
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
  }
  EXPECT_EQ(Write(node, "refused"), kNotRegularFile);
  EXPECT_EQ(Write(node, std::string(100000, 'x'), kStream), "ok");
  const struct stat st = StatOf(node);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"null"});
}

TEST(FileWriteTest, DescriptorNamesWriteTheDescriptorAsItIs) {
  TempDir dir;
  // Standard output appended to a file: the bytes follow what is there.
  const std::string log = dir.File("out.log");
  WriteAll(log, "earlier\n");
  const std::string appended = InChild([&] {
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || ::dup2(fd, 1) < 0) return std::string("no redirection");
    return Write("/dev/stdout", "later\n", kStream);
  });
  EXPECT_EQ(appended, "ok");
  EXPECT_EQ(ReadAll(log), "earlier\nlater\n");

  // Standard output into a pipe, through a link to it.
  ASSERT_EQ(::symlink("/dev/stdout", dir.File("out").c_str()), 0);
  const std::string piped = InChild([&] {
    int inner[2];
    if (::pipe(inner) != 0 || ::dup2(inner[1], 1) < 0) return std::string("no pipe");
    ::close(inner[1]);
    const std::string result = Write(dir.File("out"), "piped", kStream);
    ::close(1);
    char buffer[64];
    const ssize_t n = ::read(inner[0], buffer, sizeof buffer);
    return result + ":" + std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  });
  EXPECT_EQ(piped, "ok:piped");
  EXPECT_EQ(Write("/dev/stdout", "x"), kNotRegularFile);
  EXPECT_TRUE(fs::is_symlink(dir.File("out")));
}

// --- The file-size limit ---

// A write past the limit fails with the limit's reason once its signal is
// ignored, and leaves the old file whole: a temporary file of either kind
// stops short at the limit, and a file written in place is not begun.
TEST(FileWriteTest, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    bool named_temp;
    bool hard_link;  // written in place
  };
  for (const Case& c : {Case{"unnamed temporary file", false, false},
                        Case{"named temporary file", true, false}, Case{"in place", false, true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("game.zra");
    const std::string old_bytes(3000, 'o');
    WriteAll(path, old_bytes);
    if (c.hard_link) fs::create_hard_link(path, dir.File("link.zra"));
    const std::vector<std::string> entries = Entries(dir.path());
    const std::string result = InChild([&] {
      const struct rlimit limit = {4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
      IgnoreFileSizeLimitSignal();
      ScopedFaults faults({-1, c.named_temp});
      return Write(path, std::string(10000, 'n'));
    });
    EXPECT_EQ(result, "File too large");
    EXPECT_EQ(ReadAll(path), old_bytes);
    EXPECT_EQ(Entries(dir.path()), entries);
  }
}

// Runs `command` under a file-size limit of one block (512 or 1024 bytes,
// as the shell counts); gives what it printed, then "status N".
std::string UnderSizeLimit(const std::string& command) {
  std::string out;
  // (The shell's own word on a program the signal ended is left out.)
  RunCommand("{ (ulimit -f 1; exec " + command + " 2>&1); echo \"status $?\"; } 2>/dev/null", &out);
  return out;
}

// Whether the process `pid` ignores SIGXFSZ, as the system shows it.
bool IgnoresSizeLimitSignal(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGXFSZ - 1)) & 1;
    }
  }
  return false;
}

TEST(FileWriteTest, EveryProgramReportsAWritePastTheFileSizeLimit) {
  TempDir dir;
  // The limit and its signal are real here: a program that leaves the
  // signal alone is ended by it.
  EXPECT_EQ(UnderSizeLimit("head -c 4096 /dev/zero > " + Quote(dir.File("zeros"))),
            "status " + std::to_string(128 + SIGXFSZ) + "\n");
  {
    SCOPED_TRACE("zorbic-format, replacing and in place");
    std::string old_bytes;
    for (int i = 0; i < 300; ++i) old_bytes += "print " + std::to_string(i) + "\n";
    for (const bool hard_link : {false, true}) {
      SCOPED_TRACE(hard_link ? "in place" : "replaced");
      TempDir files;
      const std::string path = files.File("game.zra");
      WriteAll(path, old_bytes);
      if (hard_link) fs::create_hard_link(path, files.File("link.zra"));
      const std::vector<std::string> entries = Entries(files.path());
      EXPECT_EQ(UnderSizeLimit(Quote(test::Program("zorbic-format")) + " " + Quote(path)),
                "zorbic-format: " + path + ": File too large\nstatus 2\n");
      EXPECT_EQ(ReadAll(path), old_bytes);
      EXPECT_EQ(Entries(files.path()), entries);
    }
  }
  {
    SCOPED_TRACE("zr.exe, building over an older executable");
    const std::string source = dir.File("game.zra"), exe = dir.File("game.exe");
    WriteAll(source, "PRINT 1\r\n");
    WriteAll(exe, "older executable");
    EXPECT_EQ(
        UnderSizeLimit(Quote(test::Program("zr.exe")) + " -b " + Quote(exe) + " " + Quote(source)),
        "Executable " + exe + " cannot be written\nstatus 1\n");
    EXPECT_EQ(ReadAll(exe), "older executable");
    EXPECT_EQ(ReadAll(dir.File("ZRCompile.log")), "Executable " + exe + " cannot be written\r\n");
    EXPECT_EQ(Entries(dir.path()),
              (std::vector<std::string>{"ZRCompile.log", "game.exe", "game.zra", "zeros"}));
  }
  {
    // The editor saves only when asked in its window: what shows here is
    // that its process ignores the signal, from its first moments on.
    SCOPED_TRACE("zorbicide");
    const std::string editor = test::Program("zorbicide");
    if (!test::PathExistsForTest(editor)) GTEST_SKIP() << "a build without the editor";
    const std::string file = dir.File("game.zra");
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0) environment.push_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = editor;
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // Started with the signal at its default action whatever the tests'
    // own is, so that only the editor can have ignored it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, editor.c_str(), nullptr, &attributes, argv, envp.data()), 0);
    posix_spawnattr_destroy(&attributes);
    bool ignored = false;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ignored && !ended && std::chrono::steady_clock::now() < deadline) {
      ignored = IgnoresSizeLimitSignal(pid);
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ignored) << (ended ? "the editor ended first" : "not within 30 seconds");
  }
}

// --- A full file system ---

// A tmpfs of 64 KiB mounted on a fresh folder, unmounted at the end; the
// superuser's only, and not every system lets even it mount.
class FullFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "no tmpfs of 64 KiB could be mounted (" << std::strerror(errno)
                   << "): mounting needs the superuser";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) {
      EXPECT_EQ(::umount(dir_.path().c_str()), 0) << std::strerror(errno);
    }
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& path() const { return dir_.path(); }

  // Fills what room is left with a file of that name; false when it does
  // not end in a full file system.
  bool FillUp(const std::string& name) {
    const int fd = ::open(File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    ssize_t n;
    do {
      n = ::write(fd, block.data(), block.size());
    } while (n > 0);
    const bool full = n < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

// A file written in place (a second hard link) on a full file system:
// longer contents are refused before the first old byte changes, with no
// word of an incomplete file; shorter ones need no new room and go in.
TEST_F(FullFileSystemTest, AnInPlaceWriteIsRefusedWholeWhenTheRoomIsNotThere) {
  const std::string path = File("game.zra");
  std::string old_bytes;
  for (int i = 0; old_bytes.size() < 8192; ++i) old_bytes += "PRINT " + std::to_string(i) + "\r\n";
  WriteAll(path, old_bytes);
  ASSERT_EQ(ReadAll(path), old_bytes);
  fs::create_hard_link(path, File("link.zra"));
  const ino_t inode = StatOf(path).st_ino;
  ASSERT_TRUE(FillUp("filler"));
  const std::vector<std::string> entries = Entries(this->path());

  EXPECT_EQ(Write(path, std::string(16384, 'n')), std::strerror(ENOSPC));
  EXPECT_EQ(ReadAll(path), old_bytes);
  EXPECT_EQ(ReadAll(File("link.zra")), old_bytes);
  EXPECT_EQ(Entries(this->path()), entries);

  const std::string shorter = old_bytes.substr(0, 5000);
  EXPECT_EQ(Write(path, shorter), "ok");
  EXPECT_EQ(ReadAll(File("link.zra")), shorter);

  fs::remove(File("filler"));
  EXPECT_EQ(Write(path, std::string(16384, 'n')), "ok");
  EXPECT_EQ(ReadAll(File("link.zra")), std::string(16384, 'n'));
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(Entries(this->path()), (std::vector<std::string>{"game.zra", "link.zra"}));
}

// --- ACLs and extended attributes ---

// A POSIX ACL as the kernel keeps it in system.posix_acl_access: a version
// word, then entries of tag, permissions and id, little-endian, sorted by
// tag and id.
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id;
};
constexpr std::uint16_t kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclMask = 0x10,
                        kAclOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

std::string AclValue(const std::vector<AclEntry>& entries) {
  std::string value;
  const auto put = [&value](std::uint32_t number, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>((number >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return value;
}

// Every extended attribute of `path` but the security modules' labels,
// which the system gives each file itself.
std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  char names[4096];
  const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
  EXPECT_GE(size, 0) << std::strerror(errno);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const std::string name = names + at;
    if (name.rfind("security.", 0) == 0) continue;
    char value[4096];
    const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
    EXPECT_GE(length, 0) << name << ": " << std::strerror(errno);
    attributes[name] = std::string(value, length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  return attributes;
}

// Why user attributes and ACLs cannot be tried in `folder`, or "".
std::string NoAttributesIn(const std::string& folder) {
  const std::string probe = folder + "probe";
  WriteAll(probe, "");
  const std::string acl = AclValue({{kAclUserObj, 6, kNoId},
                                    {kAclUser, 6, kNobody},
                                    {kAclGroupObj, 4, kNoId},
                                    {kAclMask, 6, kNoId},
                                    {kAclOther, 4, kNoId}});
  std::string reason;
  if (::setxattr(probe.c_str(), "user.probe", "x", 1, 0) != 0) {
    reason = std::string("no user attributes in the temporary folder: ") + std::strerror(errno);
  } else if (::setxattr(probe.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    reason = std::string("no ACLs in the temporary folder: ") + std::strerror(errno);
  }
  ::unlink(probe.c_str());
  return reason;
}

// A file with a named user's ACL entry and attributes of its own keeps
// them through a save, with the mode as it was; a file without an ACL in a
// folder whose default ACL new files inherit stays without one.
TEST(FileWriteTest, ACLsAndExtendedAttributesSurviveASave) {
  TempDir dir;
  if (const std::string reason = NoAttributesIn(dir.path()); !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  // user::rw-, user:nobody:rw-, group::r--, mask::rw-, other::r--
  const std::string named_user = AclValue({{kAclUserObj, 6, kNoId},
                                           {kAclUser, 6, kNobody},
                                           {kAclGroupObj, 4, kNoId},
                                           {kAclMask, 6, kNoId},
                                           {kAclOther, 4, kNoId}});
  struct Case {
    const char* name;
    bool named_temp;
    bool acl_on_file;  // else the folder has a default ACL, the file none
  };
  for (const Case& c : {Case{"ACL, unnamed temporary file", false, true},
                        Case{"ACL, named temporary file", true, true},
                        Case{"the folder's default ACL", false, false}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.File(c.acl_on_file ? "plain" : "inheriting");
    if (!fs::exists(folder)) fs::create_directory(folder);
    if (!c.acl_on_file) {
      ASSERT_EQ(::setxattr(folder.c_str(), "system.posix_acl_default", named_user.data(),
                           named_user.size(), 0),
                0)
          << std::strerror(errno);
    }
    const std::string path = folder + "/game.zra";
    WriteAll(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (c.acl_on_file) {
      ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", named_user.data(),
                           named_user.size(), 0),
                0);
    } else {
      ::removexattr(path.c_str(), "system.posix_acl_access");
    }
    const std::string value("with\0bytes\xff", 11);
    ASSERT_EQ(::setxattr(path.c_str(), "user.test", value.data(), value.size(), 0), 0);
    const struct stat before = StatOf(path);
    const std::map<std::string, std::string> attributes = AttributesOf(path);
    ASSERT_EQ(attributes.count("system.posix_acl_access"), c.acl_on_file ? 1u : 0u);
    {
      ScopedFaults faults({-1, c.named_temp});
      ASSERT_EQ(Write(path, "new"), "ok");
    }
    EXPECT_EQ(ReadAll(path), "new");
    const struct stat after = StatOf(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced through a temporary file";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(AttributesOf(path), attributes);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"game.zra"});
    if (c.acl_on_file && AsRoot()) {
      // The named user may still write it, as the entry says, and no one
      // else in its group may.
      EXPECT_EQ(InChild([&] { return Write(path, "nobody's"); }, kNobody, kNoGroup), "ok");
      EXPECT_EQ(InChild([&] { return Write(path, "a group's"); }, kNobody + 1, before.st_gid),
                "Permission denied");
    }
  }
}

// An attribute that cannot be carried over fails the save, which says
// which one, and the old file stays with it.
TEST(FileWriteTest, AnAttributeThatCannotBeKeptFailsTheSave) {
  if (!AsRoot()) GTEST_SKIP() << "needs a second user to be";
  TempDir dir;
  if (const std::string reason = NoAttributesIn(dir.path()); !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.File("game.zra");
  WriteAll(path, "old");
  ASSERT_EQ(::setxattr(path.c_str(), "user.test", "kept", 4, 0), 0);
  // Its owner may write it but not read it, nor so its attributes.
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  EXPECT_EQ(InChild([&] { return Write(path, "new"); }, kNobody, kNoGroup),
            "Permission denied; the file's extended attribute user.test could not be kept");
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(AttributesOf(path), (std::map<std::string, std::string>{{"user.test", "kept"}}));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"game.zra"});
}

// --- Files that may only be created ---

std::string Create(const std::string& path, const std::string& bytes) {
  std::string error;
  return CreateFileBytes(path, bytes, &error) ? "ok" : error;
}

TEST(FileWriteTest, CreationMakesAPrivateFileWhereNothingHasTheName) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    ScopedFaults faults({-1, named});
    TempDir dir;
    // A folder whose default ACL would share what is made in it.
    const std::string acl = AclValue({{kAclUserObj, 7, kNoId},
                                      {kAclUser, 7, kNobody},
                                      {kAclGroupObj, 5, kNoId},
                                      {kAclMask, 7, kNoId},
                                      {kAclOther, 5, kNoId}});
    const bool inheriting =
        ::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
    const std::string path = dir.File("recovered.zra");
    EXPECT_EQ(Create(path, "PRINT 1\r\n"), "ok");
    EXPECT_EQ(ReadAll(path), "PRINT 1\r\n");
    const struct stat st = StatOf(path);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (inheriting) {
      EXPECT_EQ(AttributesOf(path).count("system.posix_acl_access"), 0u);
    }

    // Whatever has the name keeps it, a dangling link included.
    EXPECT_EQ(Create(path, "second"), "File exists");
    EXPECT_EQ(ReadAll(path), "PRINT 1\r\n");
    fs::create_directory(dir.File("folder"));
    EXPECT_EQ(Create(dir.File("folder"), "x"), "File exists");
    EXPECT_TRUE(fs::is_empty(dir.File("folder")));
    ASSERT_EQ(::symlink("nowhere.zra", dir.File("dangling").c_str()), 0);
    EXPECT_EQ(Create(dir.File("dangling"), "x"), "File exists");
    EXPECT_EQ(fs::read_symlink(dir.File("dangling")), "nowhere.zra");
    EXPECT_EQ(Create(dir.File("gone/x.zra"), "x"), "No such file or directory");
    EXPECT_EQ(Entries(dir.path()),
              (std::vector<std::string>{"dangling", "folder", "recovered.zra"}));
  }
}

// Writers that race for one name: one of them gets it with its contents
// whole, every other is told it exists, and nothing else is left.
TEST(FileWriteTest, OfWritersRacingForANameOneWinsAndNoneIsReplaced) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
    ScopedFaults faults({-1, named});
    TempDir dir;
    const std::string path = dir.File("recovered.zra");
    constexpr int kWriters = 8;
    std::vector<std::string> results(kWriters);
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
      writers.emplace_back([&, i] {
        while (!go.load()) std::this_thread::yield();
        results[i] = Create(path, std::string(100000, static_cast<char>('a' + i)));
      });
    }
    go.store(true);
    for (std::thread& writer : writers) writer.join();
    const auto winner = std::find(results.begin(), results.end(), "ok");
    ASSERT_NE(winner, results.end());
    EXPECT_EQ(std::count(results.begin(), results.end(), "File exists"), kWriters - 1);
    const char letter = static_cast<char>('a' + (winner - results.begin()));
    EXPECT_EQ(ReadAll(path), std::string(100000, letter));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"recovered.zra"});
  }
}

}  // namespace
}  // namespace zorbic
