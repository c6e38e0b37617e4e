// Byte-exact file access, with real failures: vanished folders, folders in
// the way, a full file system.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_lock.h"
#include "platform/paths.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScopedFaults;
using test::TempDir;
using test::WriteAll;

// Each byte's value equals its index, so tests can take expected slices by offset. The counter is
// an int because an 8-bit one could never reach 256 and the loop would not end.
std::string AllByteValues() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

using test::Entries;

#ifndef _WIN32
// Modes, inodes and the umask are POSIX's; the cases that need them are
// for POSIX systems.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type bits, so a regular file with mode 0640 compares equal to plain
  // 0640.
  return st.st_mode & 07777;
}

// Tells whether a name still leads to the same file: writing in place keeps the number, while a
// new file renamed over the name brings its own.
ino_t InodeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The umask belongs to the whole process, so it has to be put back before other tests create
// files. Setting it returns the previous mask, which is how old_ gets its value.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};
#endif

TEST(FileIoTest, ReadsEveryByteValue) {
  TempDir dir;
  // A CR LF pair and a lone CR stand between the two runs, 515 bytes in all. Any translation of
  // line ends, or a stop at a zero byte, would change the result.
  const std::string bytes = AllByteValues() + "\r\n\r" + AllByteValues();
  WriteAll(dir.File("a.zra"), bytes);
  // Old contents in the output string show that a read replaces them and does not append.
  std::string read = "stale";
  std::string error;
  ASSERT_EQ(ReadFileBytes(dir.File("a.zra"), &read, &error), ReadStatus::kOk) << error;
  EXPECT_EQ(read, bytes);

  // `read` still holds the 515 bytes from above, so an empty result proves that reading an empty
  // file clears it.
  WriteAll(dir.File("empty"), "");
  ASSERT_EQ(ReadFileBytes(dir.File("empty"), &read, &error), ReadStatus::kOk) << error;
  EXPECT_EQ(read, "");
}

TEST(FileIoTest, ReadReportsMissingNames) {
  TempDir dir;
  WriteAll(dir.File("file"), "x");
#ifndef _WIN32
  // The target does not exist, so following the link finds no file. Without links the name itself
  // is absent, and the same expectation holds.
  ASSERT_EQ(::symlink("nowhere", dir.File("dangling").c_str()), 0);
#endif
  // A missing folder on the way, or a file used as a folder, is no file either.
  for (const char* name : {"missing.zra", "no-folder/a.zra", "file/a.zra", "dangling"}) {
    SCOPED_TRACE(name);
    std::string bytes, error;
    EXPECT_EQ(ReadFileBytes(dir.File(name), &bytes, &error), ReadStatus::kMissing);
  }
}

TEST(FileIoTest, ReadOfAFolderIsAnError) {
  TempDir dir;
  std::string bytes, error;
  // A folder exists, so the answer must be kError and not kMissing: a caller could take a missing
  // name for one that is free to use.
  EXPECT_EQ(ReadFileBytes(dir.path(), &bytes, &error), ReadStatus::kError);
  EXPECT_EQ(error, "Is a directory");
}

// The limit is inclusive: four bytes pass with a limit of 4 and are refused with a limit of 3.
TEST(FileIoTest, ReadRefusesFilesAboveTheLimit) {
  TempDir dir;
  WriteAll(dir.File("four"), "abcd");
  std::string bytes, error;
  EXPECT_EQ(ReadFileBytes(dir.File("four"), &bytes, &error, 4), ReadStatus::kOk) << error;
  EXPECT_EQ(bytes, "abcd");
  // Emptied so that the last check can show that a refused read hands over no part of the file.
  bytes.clear();
  EXPECT_EQ(ReadFileBytes(dir.File("four"), &bytes, &error, 3), ReadStatus::kError);
  EXPECT_EQ(error, "file is larger than 3 bytes");
  EXPECT_EQ(bytes, "");
}

TEST(FileIoTest, ReadOfADeviceEnds) {
  // /dev/zero never ends; a read must not run until memory is gone.
#ifdef _WIN32
  const char* device = "NUL";
#else
  // The device reports a size of 0, so comparing the reported size with the limit would not stop
  // this read; the bytes have to be counted as they arrive.
  const char* device = "/dev/zero";
#endif
  std::string bytes, error;
  EXPECT_EQ(ReadFileBytes(device, &bytes, &error), ReadStatus::kError);
  EXPECT_FALSE(error.empty());
}

// What a save compares with: each way another program can change a file
// gives another state, and only those do.
TEST(FileIoTest, AFilesStateChangesWithEveryChangeToItAndOnlyThen) {
#ifdef _WIN32
  const auto tick = std::chrono::seconds(1);  // the library sets whole seconds there
#else
  // A state that kept only whole seconds would miss a change this small.
  const auto tick = std::chrono::nanoseconds(1);
#endif
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything. What they need comes
    // in as the path and the time one tick after the file's first one.
    void (*change)(const std::string& path, fs::file_time_type tick_later);
  } kChanges[] = {
      {"other bytes of another size",
       [](const std::string& path, fs::file_time_type) { WriteAll(path, "abcdef"); }},
      {"the same size in place, one tick later",
       [](const std::string& path, fs::file_time_type later) {
         // Four bytes again, like "abcd", so the size gives nothing away. Writing sets the time to
         // the present, so it is set afterwards to exactly one tick past the old one.
         WriteAll(path, "wxyz");
         fs::last_write_time(path, later);
       }},
      // Size and time alike: only which file the name leads to tells.
      {"replaced by another file of the same size and time",
       [](const std::string& path, fs::file_time_type) {
         // The second file is made while the first still exists, so the two cannot share an
         // identity. The rename then puts it under the old name with size and time unchanged.
         const std::string other = path + ".new";
         WriteAll(other, "wxyz");
         fs::last_write_time(other, fs::last_write_time(path));
         fs::rename(other, path);
       }},
      {"removed", [](const std::string& path, fs::file_time_type) { fs::remove(path); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("a.zra");
    WriteAll(path, "abcd");
    // A whole second, which every system can keep.
    const fs::file_time_type base =
        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(path)) -
        std::chrono::seconds(100);
    // Set before the state is read, so that `read` holds this time and the one-tick case differs
    // from it by one tick and no more.
    fs::last_write_time(path, base);
    std::string bytes, error;
    FileState read;
    ASSERT_EQ(ReadFileBytesAndState(path, &bytes, &read, &error), ReadStatus::kOk) << error;
    EXPECT_EQ(bytes, "abcd");
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.size, 4u);
    FileState now;
    ASSERT_EQ(StateOfFile(path, &now, &error), ReadStatus::kOk) << error;
    EXPECT_EQ(now, read);  // nothing happened yet

    c.change(path, base + tick);
    const ReadStatus status = StateOfFile(path, &now, &error);
    // kMissing is a proper answer here, since the last case removes the file; only kError means
    // that the state could not be found out.
    ASSERT_NE(status, ReadStatus::kError) << error;
    EXPECT_NE(now, read);
    EXPECT_EQ(now.exists, status == ReadStatus::kOk);
  }
}

TEST(FileIoTest, AMissingFileHasAStateThatDoesNotExist) {
  TempDir dir;
  std::string bytes, error;
  FileState state;
  // Set to true beforehand, so the comparison fails if the call leaves the state untouched when
  // the file is missing.
  state.exists = true;
  EXPECT_EQ(ReadFileBytesAndState(dir.File("missing.zra"), &bytes, &state, &error),
            ReadStatus::kMissing);
  EXPECT_EQ(state, FileState());
  state.exists = true;
  EXPECT_EQ(StateOfFile(dir.File("no-folder/a.zra"), &state, &error), ReadStatus::kMissing);
  EXPECT_EQ(state, FileState());
}

#ifndef _WIN32
// The link's own size would be 10, the length of the text "target.zra", against 4 for the file.
// Equal states therefore show that the link was followed.
TEST(FileIoTest, TheStateOfALinkIsItsTargets) {
  TempDir dir;
  WriteAll(dir.File("target.zra"), "abcd");
  ASSERT_EQ(::symlink("target.zra", dir.File("link.zra").c_str()), 0);
  FileState target, link;
  std::string error;
  ASSERT_EQ(StateOfFile(dir.File("target.zra"), &target, &error), ReadStatus::kOk) << error;
  ASSERT_EQ(StateOfFile(dir.File("link.zra"), &link, &error), ReadStatus::kOk) << error;
  EXPECT_EQ(link, target);
}

// With masks 022, 027 and 077 the new file must get 0644, 0640 and 0600. A temporary file that is
// created private and then takes the name would keep too narrow a mode unless it were widened to
// this.
TEST(FileIoTest, WriteCreatesAFileWithTheUmaskApplied) {
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    const std::string path = dir.File("new.zra");
    std::string error;
    {
      // The guard covers just the write, so the checks and the folder's cleanup run under the
      // usual mask.
      ScopedUmask umask_guard(mask);
      ASSERT_TRUE(WriteFileBytes(path, AllByteValues(), &error)) << error;
    }
    EXPECT_EQ(ReadAll(path), AllByteValues());
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"new.zra"});
  }
}
#endif

// Empty input is still a write: the old text must go, and the file must stay.
TEST(FileIoTest, WriteOfNothingLeavesAnEmptyFile) {
  TempDir dir;
  WriteAll(dir.File("a.zra"), "old text");
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.File("a.zra"), "", &error)) << error;
  EXPECT_EQ(ReadAll(dir.File("a.zra")), "");
}

#ifndef _WIN32
// The replacement is a new file, so the old mode has to be carried over to it. Creating it with
// 0666 under a umask of 022 would give 0644, which matches none of these four modes.
TEST(FileIoTest, ReplaceKeepsTheOldMode) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0755}, mode_t{0600}, mode_t{0200}}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string path = dir.File("a.zra");
    WriteAll(path, "old text, longer than the new one");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const ino_t old_inode = InodeOf(path);
    std::string error;
    ASSERT_TRUE(WriteFileBytes(path, "new", &error)) << error;
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(ModeOf(path), mode);
    // A new file took the name: anyone holding the old one still sees it whole.
    EXPECT_NE(InodeOf(path), old_inode);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.zra"});
  }
}

// The path runs from links/outer over ../inner to real/a.zra. Each relative target counts from the
// folder of the link that holds it, so resolving it against the current folder, or against the
// first link's folder throughout, would miss the file.
TEST(FileIoTest, WriteThroughLinksRewritesTheFinalTarget) {
  TempDir dir;
  fs::create_directory(dir.File("real"));
  WriteAll(dir.File("real/a.zra"), "old");
  ASSERT_EQ(::chmod(dir.File("real/a.zra").c_str(), 0640), 0);
  // A relative link to a relative link in another folder.
  ASSERT_EQ(::symlink("real/a.zra", dir.File("inner").c_str()), 0);
  fs::create_directory(dir.File("links"));
  ASSERT_EQ(::symlink("../inner", dir.File("links/outer").c_str()), 0);

  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.File("links/outer"), "new", &error)) << error;
  // Renaming a new file onto the link's name would turn the link into a plain file and leave the
  // real target with its old text.
  EXPECT_TRUE(fs::is_symlink(dir.File("links/outer")));
  EXPECT_TRUE(fs::is_symlink(dir.File("inner")));
  EXPECT_EQ(fs::read_symlink(dir.File("links/outer")), "../inner");
  EXPECT_EQ(ReadAll(dir.File("real/a.zra")), "new");
  EXPECT_EQ(ModeOf(dir.File("real/a.zra")), 0640u);
  // The temporary file was made beside the target, and is gone.
  EXPECT_EQ(Entries(dir.File("real")), std::vector<std::string>{"a.zra"});
  EXPECT_EQ(Entries(dir.File("links")), std::vector<std::string>{"outer"});
}

// The link's target is missing, yet the write must create the file under the target's name and
// keep the link, just as it does when the target exists.
TEST(FileIoTest, WriteThroughADanglingLinkCreatesItsTarget) {
  TempDir dir;
  ASSERT_EQ(::symlink(dir.File("target.zra").c_str(), dir.File("link").c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.File("link"), "text", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.File("link")));
  EXPECT_EQ(ReadAll(dir.File("target.zra")), "text");
}

// The links lead to each other, so following them has to end with an error. Neither link may be
// replaced by a file, and no temporary file may stay behind.
TEST(FileIoTest, WriteFailsOnALinkLoop) {
  TempDir dir;
  ASSERT_EQ(::symlink("b", dir.File("a").c_str()), 0);
  ASSERT_EQ(::symlink("a", dir.File("b").c_str()), 0);
  std::string error;
  EXPECT_FALSE(WriteFileBytes(dir.File("a"), "text", &error));
  EXPECT_EQ(error, std::strerror(ELOOP));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "b"}));
}
#endif

// A write does not bring back a folder that is gone; the empty listing shows that "sub" was not
// recreated. Making folders is left to MakeFolders.
TEST(FileIoTest, WriteFailsWhenTheFolderVanished) {
  TempDir dir;
  fs::create_directory(dir.File("sub"));
  const std::string path = dir.File("sub/a.zra");
  WriteAll(path, "old");
  fs::remove_all(dir.File("sub"));
  std::string error;
  EXPECT_FALSE(WriteFileBytes(path, "new", &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_TRUE(Entries(dir.path()).empty());
}

// The folder must be neither replaced nor emptied, and the failed attempt must leave no temporary
// file beside it.
TEST(FileIoTest, WriteOverAFolderFails) {
  TempDir dir;
  fs::create_directory(dir.File("a.zra"));
  WriteAll(dir.File("a.zra/inside"), "kept");
  std::string error;
  EXPECT_FALSE(WriteFileBytes(dir.File("a.zra"), "new", &error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(ReadAll(dir.File("a.zra/inside")), "kept");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.zra"});
}

#ifndef _WIN32
// A tmpfs of 64 KiB mounted on a fresh folder, for writes that run out of
// space half-way. Needs root and a system that lets us mount.
class SmallFileSystem {
 public:
  // A constructor cannot skip a test, so a failure just leaves mounted_ false. Tests have to ask
  // mounted() first; without the mount, the paths lead to an ordinary folder with no 64 KiB limit.
  SmallFileSystem() {
    if (::geteuid() != 0) return;
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  // The destructor's body runs before the members are destroyed, so the file system is unmounted
  // before dir_ goes. An unmount is tried only if the mount succeeded.
  ~SmallFileSystem() {
    if (mounted_) ::umount(dir_.path().c_str());
  }
  bool mounted() const { return mounted_; }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

TEST(FileIoTest, WriteOnAFullFileSystemKeepsTheOldFile) {
  SmallFileSystem small;
  if (!small.mounted()) GTEST_SKIP() << "needs root and mount for a small tmpfs";
  const std::string path = small.File("a.zra");
  const std::string old_bytes = "PRINT 1\r\nPRINT 2\r\n";
  WriteAll(path, old_bytes);
  ASSERT_EQ(ReadAll(path), old_bytes);

  std::string error;
  // 200 KiB cannot fit into 64 KiB, so space runs out during the write. The old file survives
  // because the new bytes go to a separate file first. The 40 KiB written afterwards fit only if
  // that file's space is free again.
  EXPECT_FALSE(WriteFileBytes(path, std::string(200 * 1024, 'x'), &error));
  EXPECT_EQ(error, std::strerror(ENOSPC));
  EXPECT_EQ(ReadAll(path), old_bytes);
  EXPECT_EQ(Entries(small.path()), std::vector<std::string>{"a.zra"});

  // The space of the failed temporary file was given back.
  ASSERT_TRUE(WriteFileBytes(path, std::string(40 * 1024, 'y'), &error)) << error;
  EXPECT_EQ(ReadAll(path), std::string(40 * 1024, 'y'));
}
#endif

// A file with a second name has to be written in place: a rename would give a.zra a new file and
// leave b.zra with the old text. The new text is shorter, so the file must also be cut, or the old
// tail would show.
TEST(FileIoTest, HardLinksStayJoined) {
  TempDir dir;
  WriteAll(dir.File("a.zra"), "old text, longer than the new");
  fs::create_hard_link(dir.File("a.zra"), dir.File("b.zra"));
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.File("a.zra"), "new", &error)) << error;
  EXPECT_EQ(ReadAll(dir.File("a.zra")), "new");
  EXPECT_EQ(ReadAll(dir.File("b.zra")), "new");
  EXPECT_TRUE(fs::equivalent(dir.File("a.zra"), dir.File("b.zra")));
#ifndef _WIN32
  // (The C runtime on Windows always counts one link.)
  EXPECT_EQ(fs::hard_link_count(dir.File("b.zra")), 2u);
#endif
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.zra", "b.zra"}));
}

// 251 letters and ".zra" make 255 bytes, the usual limit for one name. A temporary name made by
// adding something to the target's name would be too long to create.
TEST(FileIoTest, TheLongestNameIsWrittenWithEitherKindOfTemporaryFile) {
  const std::string name = std::string(251, 'n') + ".zra";
  ASSERT_EQ(name.size(), 255u);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    // With -1 the writes go through; the tests below give 5000 to make them fail part of the way.
    // The second value chooses the named temporary file.
    ScopedFaults faults({-1, named});
    TempDir dir;
    std::string error;
    // The first write creates the name and the second replaces it, so both ways of putting the
    // temporary file in place are covered.
    ASSERT_TRUE(WriteFileBytes(dir.File(name), "first", &error)) << error;
    ASSERT_TRUE(WriteFileBytes(dir.File(name), "second", &error)) << error;
    EXPECT_EQ(ReadAll(dir.File(name)), "second");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{name});
  }
}

TEST(FileIoTest, AWriteThatFailsHalfWayLeavesTheOldFileOrSaysItMayBeIncomplete) {
  // The failure comes after 5000 bytes, which is less than either length, so a write in place
  // stops with the old contents partly overwritten.
  const std::string old_bytes(10000, 'o');
  const std::string new_bytes(100000, 'n');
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
    WriteAll(path, old_bytes);
    if (c.hard_link) {
      fs::create_hard_link(path, dir.File("link.zra"));
    }
    const std::vector<std::string> entries = Entries(dir.path());
    std::string error;
    {
      // The faults end with this block, before the file is read back for the checks.
      ScopedFaults faults({5000, c.named_temp});
      EXPECT_FALSE(WriteFileBytes(path, new_bytes, &error));
    }
    EXPECT_EQ(Entries(dir.path()), entries);
    if (c.hard_link) {
      // In place there is no old copy to return to, so the error carries the suffix that tells the
      // user. Only the first 5000 bytes are compared, the part known to have been written.
      EXPECT_EQ(error, std::string("Input/output error") + kMayBeIncomplete);
      EXPECT_EQ(ReadAll(path).substr(0, 5000), new_bytes.substr(0, 5000));
    } else {
      // The exact text matters: the suffix must be absent, because the old file is still whole.
      EXPECT_EQ(error, "Input/output error");
      EXPECT_EQ(ReadAll(path), old_bytes);
    }
  }
}

// Pieces made while they are written (an image decoded meanwhile) that give
// up half-way leave no trace, even where the file itself would be written;
// when they all come, every kind of target gets them.
TEST(FileIoTest, PiecesThatMayGiveUpChangeNothingUnlessAllOfThemCome) {
  const std::string chunk(64 * 1024, 'n');
  struct Case {
    const char* name;
    bool exists, hard_link, named_temp;
  };
  for (const Case& c : {Case{"new file", false, false, false},
                        Case{"replaced, unnamed temporary file", true, false, false},
                        Case{"replaced, named temporary file", true, false, true},
                        Case{"in place", true, true, false}}) {
    SCOPED_TRACE(c.name);
    ScopedFaults faults({-1, c.named_temp});
    TempDir dir;
    const std::string path = dir.File("out.mem");
    if (c.exists) WriteAll(path, "old");
    if (c.hard_link) fs::create_hard_link(path, dir.File("link.mem"));
    const std::vector<std::string> entries = Entries(dir.path());
    // Giving up has to come first: a successful run would replace "old" or create the new file,
    // and the comparison with the starting state would no longer mean anything.
    for (const bool give_up : {true, false}) {
      int given = 0;
      // The source returns true with a piece while there is more, true with an empty piece at the
      // end, and false to give up. The pieces are views of `chunk`, which outlives the call.
      const auto pieces = [&](std::string_view* piece) {
        // Both runs deliver five full pieces first, 327,680 bytes, so giving up happens when much
        // of the data has already been handed over.
        if (given == 5) {
          *piece = std::string_view();
          return !give_up;
        }
        ++given;
        *piece = chunk;
        return true;
      };
      std::string error;
      EXPECT_EQ(
          WriteFileInPieces(path, pieces, &error, NonRegularTarget::kRefuse, Pieces::kMayGiveUp),
          !give_up)
          << error;
      if (give_up) {
        // Nothing was changed, so the message must not warn of an incomplete file, not even for
        // the hard-linked target that is otherwise written in place.
        EXPECT_EQ(error.find(kMayBeIncomplete), std::string::npos) << error;
        EXPECT_EQ(Entries(dir.path()), entries);
        if (c.exists) {
          EXPECT_TRUE(ReadAll(path) == "old");
        }
      } else {
        EXPECT_EQ(ReadAll(path).size(), 5 * chunk.size());
        // Both names must show the new contents, so a source that may give up does not lead to a
        // replacement that would part the links.
        if (c.hard_link) {
          EXPECT_TRUE(ReadAll(dir.File("link.mem")) == ReadAll(path));
        }
      }
    }
  }
}

TEST(FileIoTest, FoldersAreMadeWithTheFoldersAboveThem) {
  TempDir dir;
  std::string error;
  // One call makes all three levels, and the slash at the end does no harm.
  ASSERT_TRUE(MakeFolders(dir.File("a/b/c/"), &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
  ASSERT_TRUE(MakeFolders(dir.File("a/b"), &error)) << error;  // already there
  WriteAll(dir.File("file"), "x");
  EXPECT_FALSE(MakeFolders(dir.File("file/sub"), &error));
  EXPECT_EQ(error, std::strerror(ENOTDIR));
  // A name that exists is a success only if it is a folder; a file of that name gives the same
  // error as a file further up the path.
  EXPECT_FALSE(MakeFolders(dir.File("file"), &error));
  EXPECT_EQ(error, std::strerror(ENOTDIR));

  ASSERT_TRUE(RemoveFile(dir.File("file"), &error)) << error;
  EXPECT_FALSE(fs::exists(dir.File("file")));
  EXPECT_TRUE(RemoveFile(dir.File("file"), &error)) << "a missing name is no failure";
  // RemoveFile is for files: "a" is a folder that still holds b/c, so the call must fail and not
  // clear the tree.
  EXPECT_FALSE(RemoveFile(dir.File("a"), &error));
}

TEST(FileIoTest, RangeWritePatchesInPlace) {
  TempDir dir;
  const std::string path = dir.File("game.exe");
  WriteAll(path, "0123456789");
#ifndef _WIN32
  const ino_t inode = InodeOf(path);
#endif
  std::string error;
  // The length is given because the zero byte would otherwise end the string after "ab". Offsets 3
  // to 5 change, and the "6789" after them stays.
  ASSERT_TRUE(WriteFileRange(path, 3, std::string("ab\0", 3), &error)) << error;
  // The literal is split because "\067" would be read as one octal escape, the character '7'. The
  // length is again needed to get past the zero byte.
  EXPECT_EQ(ReadAll(path), std::string("012ab\0"
                                       "6789",
                                       10));
#ifndef _WIN32
  EXPECT_EQ(InodeOf(path), inode);
#endif
  // Past the end the file grows; nothing before the range is touched.
  ASSERT_TRUE(WriteFileRange(path, 8, "XYZ", &error)) << error;
  // Three bytes from offset 8 overwrite the last two and add one, so the length goes from 10 to
  // 11.
  EXPECT_EQ(ReadAll(path), std::string("012ab\0"
                                       "67XYZ",
                                       11));
}

// A range write patches a file that is there. Creating a missing one would leave a file that holds
// nothing but the patch.
TEST(FileIoTest, RangeWriteNeedsAnExistingFile) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteFileRange(dir.File("missing.exe"), 0, "MZ", &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(fs::exists(dir.File("missing.exe")));
  EXPECT_FALSE(WriteFileRange(dir.path(), 0, "MZ", &error));
  EXPECT_EQ(error, "Is a directory");
}

TEST(FileIoTest, RangeReadStopsAtTheEnd) {
  TempDir dir;
  const std::string path = dir.File("data");
  const std::string content = AllByteValues();
  WriteAll(path, content);
  struct Case {
    std::uint64_t offset, count;
    std::string expected;
  };
  // The content is 256 bytes long, so offset 250 leaves six bytes, while 256 and 1000 leave none
  // and still succeed. The largest count must not be used as a buffer size, as no such buffer
  // could be allocated.
  const Case cases[] = {
      {0, 256, content},
      {10, 5, content.substr(10, 5)},
      {250, 100, content.substr(250)},  // short, not an error
      {256, 1, ""},
      {1000, 1, ""},
      {0, UINT64_MAX, content},  // a huge count reads what there is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
    // The old contents show that a range past the end empties the string and does not just leave
    // it alone.
    std::string bytes = "stale", error;
    ASSERT_TRUE(ReadFileRange(path, c.offset, c.count, &bytes, &error)) << error;
    EXPECT_EQ(bytes, c.expected);
  }
  std::string bytes, error;
  // A missing file is a failure, unlike a range past the end, so callers can tell the two apart.
  EXPECT_FALSE(ReadFileRange(dir.File("missing"), 0, 1, &bytes, &error));
  EXPECT_EQ(error, "No such file or directory");
}

// A name one holder has is taken for every other, a separate opening in
// the same process included; letting go removes the lock file and frees
// the name.
TEST(NameLockTest, ANameIsHeldByOneHolderAtATime) {
  TempDir dir;
  const std::string name = dir.File("default.tmp");
  std::string error;
  NameLock first, second;
  ASSERT_EQ(first.Lock(name, false, &error), LockResult::kHeld) << error;
  EXPECT_TRUE(PathExists(LockFileName(name)));
  // Locks that belong to the process, such as POSIX record locks, would let this second holder in;
  // the refusal has to work between two objects as well.
  EXPECT_EQ(second.Lock(name, false, &error), LockResult::kTaken);
  EXPECT_FALSE(second.held());
  // Moving hands over the lock without a gap: the name stays taken, and from here on `moved` is
  // the one to release it.
  NameLock moved = std::move(first);
  EXPECT_EQ(second.Lock(name, false, &error), LockResult::kTaken);
  moved.Release();
  EXPECT_FALSE(PathExists(LockFileName(name)));
  // An object that was refused earlier can try again and succeeds once the name is free.
  EXPECT_EQ(second.Lock(name, true, &error), LockResult::kHeld) << error;
  // No folder to hold the lock file: no lock, and why.
  EXPECT_EQ(first.Lock(dir.File("missing/default.tmp"), false, &error), LockResult::kFailed);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zorbic
