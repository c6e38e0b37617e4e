// Path rules and the system's answers about paths, on each platform with
// its own separator.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::Native;
using test::TempDir;

// The directory part keeps its trailing separator, so the two parts joined give the path back. A
// path ending in a separator has an empty file part, and a bare name has an empty directory part.
TEST(PathsTest, DirectoryAndFileParts) {
  const struct {
    std::string path, directory, file;
  } kCases[] = {
      {Native("/games/space/run.zra"), Native("/games/space/"), "run.zra"},
      {Native("/games/space/"), Native("/games/space/"), ""},
      {"run.zra", "", "run.zra"},
      {"", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
    EXPECT_EQ(FileNamePart(c.path), c.file);
  }
  // Windows reads '/' as a separator too; elsewhere '\\' is a letter of the name.
  EXPECT_EQ(DirectoryPart("games/run.zra"), "games/");
  EXPECT_EQ(DirectoryPart("games\\run.zra"), kDirSeparator == '\\' ? "games\\" : "");
  EXPECT_EQ(FileNamePart("games\\run.zra"), kDirSeparator == '\\' ? "run.zra" : "games\\run.zra");
}

TEST(PathsTest, AbsoluteNames) {
#ifdef _WIN32
  const char* absolute[] = {"C:\\a", "c:/a", "\\\\server\\share\\a", "//server/share/a"};
  // "C:a.zra" depends on the current folder of drive C and "\\a" on the current drive, so neither
  // names one fixed place.
  const char* relative[] = {"a.zra", "games\\a.zra", "C:a.zra", "\\a", "/a", ""};
#else
  const char* absolute[] = {"/a", "/", "//a"};
  const char* relative[] = {"a.zra", "games/a.zra", "./a", "C:\\a", ""};
#endif
  for (const char* path : absolute) EXPECT_TRUE(IsAbsolutePath(path)) << path;
  for (const char* path : relative) EXPECT_FALSE(IsAbsolutePath(path)) << path;
}

TEST(PathsTest, WorkingDirectoryEndsInTheSeparator) {
  TempDir dir;
  ASSERT_TRUE(SetWorkingDirectory(dir.path()));
  EXPECT_EQ(WorkingDirectory(), dir.path());
  EXPECT_EQ(WorkingDirectory().back(), kDirSeparator);
  EXPECT_TRUE(PathExists("."));
  EXPECT_FALSE(SetWorkingDirectory(dir.File("missing")));
  EXPECT_FALSE(SetWorkingDirectory(""));
  // The working directory belongs to the whole process, so it is moved out of the temporary folder
  // before dir is destroyed and before other tests resolve relative names.
  ASSERT_TRUE(SetWorkingDirectory(test::BuildDir()));
}

TEST(PathsTest, ExistenceAndFolders) {
  TempDir dir;
  test::WriteAll(dir.File("a.zra"), "x");
  EXPECT_TRUE(PathExists(dir.File("a.zra")));
  EXPECT_TRUE(PathExists(dir.path()));
  EXPECT_FALSE(PathExists(dir.File("missing")));
  EXPECT_FALSE(PathExists(""));
  EXPECT_TRUE(IsDirectory(dir.path()));
  EXPECT_FALSE(IsDirectory(dir.File("a.zra")));
  EXPECT_TRUE(IsWritableDirectory(dir.path()));
  // The file itself can be written, but the answer must be no because it is not a folder.
  EXPECT_FALSE(IsWritableDirectory(dir.File("a.zra")));
  EXPECT_FALSE(IsWritableDirectory(dir.File("missing")));
  // Asking leaves nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(PathsTest, TheProgramKnowsItsOwnFile) {
  const std::string self = ExecutablePath();
  EXPECT_TRUE(IsAbsolutePath(self)) << self;
  // The separator in front makes the whole file name match, not just the end of a longer one.
  EXPECT_TRUE(EndsWithIgnoreCase(self, std::string(1, kDirSeparator) + "zorbic_core_tests" +
                                           (kDirSeparator == '\\' ? ".exe" : "")))
      << self;
  EXPECT_TRUE(PathExists(self));
  // Compares the files themselves rather than the spelling of their paths, so a symbolic link in
  // either path does no harm.
  EXPECT_TRUE(std::filesystem::equivalent(self, test::BuildDir() + FileNamePart(self)));
}

}  // namespace
}  // namespace zorbic
