// The writing routine's promises, each on the real case: protected files,
// other owners, hard links, read-only folders, pipes and devices, the
// longest name, a write that fails half-way and a process ended mid-write.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_io.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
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

}  // namespace
}  // namespace zorbic
