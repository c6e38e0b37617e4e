/*
 * Checks how an icon image is written into an executable on disk, by comparing the whole file
 * before and after. Each test builds a synthetic executable, writes it into a temporary folder and
 * patches it through the fixture, which hands back the resulting bytes and keeps the outcome code.
 * A successful patch may change the image's bytes and no others; a refused or failed one must
 * leave the file as it was.
 */
#include "compiler/icon_patcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "compiler/exe_layout.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// An executable laid out as the compiler writes them, with some bytes after
// the icon so that a patch which grows or cuts the file shows.
std::string Executable() {
  std::string exe(kExeIconOffset + kIconImageSize + 1000, '\0');
  // Neighbouring bytes differ (3, 10, 17, ...) and the pattern repeats only after 256, so an image
  // written at a slightly wrong offset shows up in the comparison.
  for (size_t i = 0; i < exe.size(); ++i) exe[i] = static_cast<char>(i * 7 + 3);
  exe.replace(kExeMarkerOffset, kExeMarker.size(), kExeMarker);
  return exe;
}

// The first 22 bytes are deliberately no valid header: a patcher that parsed them would reject the
// file. Tests cut them off with substr(22) to get the image.
std::string IconFile(char fill, size_t size = kIconFileSize) {
  std::string icon(size, fill);
  for (size_t i = 0; i < 22 && i < size; ++i) icon[i] = static_cast<char>(0xEE);  // any header
  return icon;
}

std::string Expected(const std::string& exe, std::string_view image) {
  std::string patched = exe;
  patched.replace(kExeIconOffset, kIconImageSize, image);
  return patched;
}

class IconPatcherTest : public ::testing::Test {
 protected:
  // Clearing the error first keeps a message from an earlier call from satisfying a later check.
  // The file is read back from disk, so the result is what was really written.
  std::string Patch(const std::string& icon_path) {
    error_.clear();
    last_ = PatchExeIconFile(exe_path_, icon_path, &error_);
    return ReadAll(exe_path_);
  }
  // Must stay declared before exe_path_, whose initialiser calls it.
  TempDir dir_;
  std::string exe_path_ = dir_.File("my game.exe");
  std::string error_;
  IconPatch last_ = IconPatch::kNothingToDo;
};

TEST_F(IconPatcherTest, NoIconChosenWritesTheBuiltInImage) {
  const std::string exe = Executable();
  WriteAll(exe_path_, exe);
  EXPECT_EQ(Patch(""), Expected(exe, DefaultExeIconImage()));
  EXPECT_EQ(last_, IconPatch::kPatched);
}

TEST_F(IconPatcherTest, AnyFileOf766BytesIsTakenAsItIs) {
  const std::string exe = Executable();
  WriteAll(exe_path_, exe);
  const std::string icon = IconFile('\x5A');
  WriteAll(dir_.File("my icon.ico"), icon);
  EXPECT_EQ(Patch(dir_.File("my icon.ico")), Expected(exe, icon.substr(22)));
  EXPECT_EQ(last_, IconPatch::kPatched);
  // The same again gives the same bytes.
  EXPECT_EQ(Patch(dir_.File("my icon.ico")), Expected(exe, icon.substr(22)));
}

TEST_F(IconPatcherTest, AnIconOfAnotherSizeGetsTheBuiltInImageAndAComplaint) {
  const std::string exe = Executable();
  WriteAll(dir_.File("256.ico"), IconFile('\x11', 2238));  // 32 x 32 in 256 colours
  ASSERT_TRUE(std::filesystem::create_directory(dir_.File("folder.ico")));
  for (const std::string& icon :
       {dir_.File("256.ico"), dir_.File("missing.ico"), dir_.File("folder.ico")}) {
    SCOPED_TRACE(icon);
    // Written afresh each round, since the round before has patched it.
    WriteAll(exe_path_, exe);
    EXPECT_EQ(Patch(icon), Expected(exe, DefaultExeIconImage()));
    EXPECT_EQ(last_, IconPatch::kWrongIcon);
  }
}

TEST_F(IconPatcherTest, WithoutTheMarkerNothingIsWritten) {
  std::string other = Executable();
  other[kExeMarkerOffset + 9] = 'b';
  // Only 9 bytes of the marker are left here, so the check must cope with a file shorter than what
  // it looks for.
  const std::string shorter = Executable().substr(0, kExeMarkerOffset + 9);  // ends inside it
  for (const std::string& exe : {other, shorter}) {
    WriteAll(exe_path_, exe);
    EXPECT_EQ(Patch(""), exe);
    EXPECT_EQ(last_, IconPatch::kNotPatchable);
  }
  // A missing executable must not be created by the attempt to patch it.
  std::filesystem::remove(exe_path_);
  Patch("");
  EXPECT_EQ(last_, IconPatch::kNotPatchable);
  EXPECT_FALSE(test::PathExistsForTest(exe_path_));
  EXPECT_EQ(PatchExeIconFile("", "", &error_), IconPatch::kNothingToDo);
}

TEST_F(IconPatcherTest, AnExecutableThatCannotBeWrittenIsReported) {
#ifdef _WIN32
  // The read-only attribute, which holds for every user.
  WriteAll(exe_path_, Executable());
  std::filesystem::permissions(exe_path_, std::filesystem::perms::all,
                               std::filesystem::perm_options::remove);
  // Append mode probes for write access without truncating the file.
  if (std::ofstream(exe_path_, std::ios::app)) {
    GTEST_SKIP() << "this user may write read-only files (Wine run as root)";
  }
  const bool mounted = false;
#else
  const bool mounted = geteuid() == 0;
  if (!mounted) {
    WriteAll(exe_path_, Executable());
    chmod(exe_path_.c_str(), 0444);
  } else {
    // Root writes through permission bits: use a read-only mount instead.
    const std::string mount_point = dir_.path() + "ro";
    ASSERT_TRUE(std::filesystem::create_directory(mount_point));
    if (test::RunCommand("mount -t tmpfs -o size=4m tmpfs '" + mount_point + "' 2>/dev/null") != 0)
      GTEST_SKIP() << "cannot mount tmpfs here";
    exe_path_ = mount_point + "/game.exe";
    WriteAll(exe_path_, Executable());
    // Read-only only now, as the executable had to be written first.
    ASSERT_EQ(test::RunCommand("mount -o remount,ro '" + mount_point + "'"), 0);
  }
#endif
  const std::string before = ReadAll(exe_path_);
  EXPECT_EQ(Patch(""), before);
  EXPECT_EQ(last_, IconPatch::kWriteFailed);
  EXPECT_FALSE(error_.empty());
  // The checks above are EXPECTs, so a failure there still reaches this unmount.
  if (mounted) test::RunCommand("umount '" + dir_.path() + "ro'");
}

}  // namespace
}  // namespace zorbic
