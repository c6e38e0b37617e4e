#include "app/config.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif
#include <filesystem>

#include "platform/file_io.h"
#include "platform/name_lookup.h"
#include "platform/paths.h"
#include "tests/scripted_platform.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedPlatform;
using test::TempDir;
using test::WriteAll;

TEST(ConfigTest, ProgramDirectoryIsTheExecutablesFolder) {
  EXPECT_EQ(FindProgramDirectory(test::Native("/opt/zorbic/zorbicide")),
            test::Native("/opt/zorbic/"));
  EXPECT_EQ(FindProgramDirectory("zorbicide"), "");
}

#ifndef _WIN32
TEST(ConfigTest, AnInstalledCopyIsKnownByWhereItLies) {
  TempDir root;
  const auto make = [&](const std::string& folder) {
    std::string error;
    ASSERT_TRUE(MakeFolders(root.File(test::Native(folder)), &error)) << error;
  };
  make("build");
  WriteAll(root.File("build/CMakeCache.txt"), "");
  make("usr/bin");
  make("usr/share/zorbicide");
  make("inst/bin");
  WriteAll(root.File("inst/bin/CMakeCache.txt"), "");
  make("inst/share/zorbicide");
  make("copy");
  const struct {
    const char* folder;
    bool installed;
  } kCases[] = {
      {"build/", false},    // a build tree
      {"usr/bin/", true},   // a prefix that holds share/zorbicide
      {"inst/bin/", true},  // even with a build's cache beside it
      {"copy/", true},      // anywhere else: not a build tree
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsInstalledCopy(root.File(test::Native(c.folder))), c.installed) << c.folder;
  }
}
#endif

TEST(ConfigTest, WindowsCommandLineSplitsAtBlanksAndQuotes) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } kCases[] = {
      {"ide.exe", {"ide.exe"}},
      {"ide.exe C:\\my games\\a.zra", {"ide.exe", "C:\\my", "games\\a.zra"}},
      {"ide.exe \"C:\\my games\\a.zra\"", {"ide.exe", "C:\\my games\\a.zra"}},
      {"  ide.exe   a    b  ", {"ide.exe", "a", "b"}},
      {"\"C:\\Program Files\\ide.exe\" x", {"C:\\Program Files\\ide.exe", "x"}},
      {"ide.exe \"unterminated quote", {"ide.exe", "unterminated quote"}},
      {"ide.exe \"\"", {"ide.exe", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitWindowsCommandLine(c.line), c.words);
  }
}

TEST(ConfigTest, StartWordsJoinBackIntoOnePath) {
  AppState state;
  state.program_directory = "/opt/z/";
  state.scratch_directory = "/opt/z/";
  const struct {
    std::vector<std::string> words;
    const char* path;
  } kCases[] = {
      {{"ide"}, "/opt/z/default.tmp"},
      {{"ide", "my", "game.zra"}, "my game.zra"},
      {SplitWindowsCommandLine("ide C:\\my game.zra"), "C:\\my game.zra"},
      {SplitWindowsCommandLine("ide \"C:\\my game.zra\""), "C:\\my game.zra"},
      // Runs of blanks collapse to one.
      {SplitWindowsCommandLine("ide a  b"), "a b"},
      {{"ide", "a", "", "b"}, "a b"},
      // Words after the twelfth are ignored.
      {{"ide", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"},
       "1 2 3 4 5 6 7 8 9 10 11 12"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    DetermineStartFile(state, c.words);
    EXPECT_EQ(state.current_source_path, c.path);
  }
}

// A run whose user folders could not be had has no scratch file: the text
// is tied to no file until it is saved.
TEST(ConfigTest, WithoutAScratchFolderNoWordsMeanNoFile) {
  AppState state;
  state.program_directory = "/opt/z/";
  DetermineStartFile(state, {"ide"});
  EXPECT_EQ(state.current_source_path, "");
  DetermineStartFile(state, {"ide", "my", "game.zra"});
  EXPECT_EQ(state.current_source_path, "my game.zra");
}

TEST(ConfigTest, FirstLineEndsAtCrLfOrNul) {
  EXPECT_EQ(FirstLineOf("/a/zr.exe\r\n/b/zr.exe"), "/a/zr.exe");
  EXPECT_EQ(FirstLineOf("/a/zr.exe\n"), "/a/zr.exe");
  EXPECT_EQ(FirstLineOf(std::string("/a/zr.exe\0x", 11)), "/a/zr.exe");
  EXPECT_EQ(FirstLineOf("/a/zr.exe"), "/a/zr.exe");
  EXPECT_EQ(FirstLineOf(""), "");
}

class LocateCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.program_directory = program_.path();
    state_.settings_directory = program_.path();
    state_.scratch_directory = program_.path();
    ASSERT_TRUE(SetWorkingDirectory(program_.path()));
  }
  // Out of the folder before it goes: Windows keeps a working directory.
  void TearDown() override { SetWorkingDirectory(test::BuildDir()); }
  std::string Settings() const { return program_.File("ide.ini"); }

  TempDir program_;
  TempDir elsewhere_;
  AppState state_;
  ScriptedPlatform platform_;
};

TEST_F(LocateCompilerTest, CompilerBesideTheProgramWinsAndLeavesIdeIniAlone) {
  WriteAll(program_.File("zr.exe"), "x");
  WriteAll(elsewhere_.File("zr.exe"), "x");
  WriteAll(Settings(), elsewhere_.File("zr.exe"));
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(state_.compiler_path, program_.File("zr.exe"));
  EXPECT_EQ(ReadAll(Settings()), elsewhere_.File("zr.exe"));
  EXPECT_TRUE(platform_.folder_asks.empty());
}

TEST_F(LocateCompilerTest, IdeIniNamingAnExistingCompilerIsUsedAsItIs) {
  WriteAll(elsewhere_.File("zr.exe"), "x");
  // Only the first line counts.
  WriteAll(Settings(), elsewhere_.File("zr.exe") + "\r\nsecond line");
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(state_.compiler_path, elsewhere_.File("zr.exe"));
  EXPECT_EQ(ReadAll(Settings()), elsewhere_.File("zr.exe") + "\r\nsecond line");
  EXPECT_TRUE(platform_.folder_asks.empty());
}

TEST_F(LocateCompilerTest, BadIdeIniAsksForTheFolderAndRewritesIt) {
  WriteAll(elsewhere_.File("zr.exe"), "x");
  WriteAll(Settings(), "/nowhere/zr.exe\r\nmore\r\n");
  platform_.folder_answers.push_back(elsewhere_.path());
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(platform_.folder_asks, std::vector<std::string>{"Please select ZORBIC directory."});
  EXPECT_EQ(state_.compiler_path, elsewhere_.File("zr.exe"));
  EXPECT_EQ(ReadAll(Settings()), elsewhere_.File("zr.exe"));  // no line break
}

TEST_F(LocateCompilerTest, AFolderWithoutTheCompilerIsWrittenButNotFound) {
  platform_.folder_answers.push_back(elsewhere_.path());
  EXPECT_FALSE(LocateCompiler(state_, platform_));
  EXPECT_EQ(ReadAll(Settings()), elsewhere_.File("zr.exe"));
}

// Cancelled, nothing is written: no ide.ini appears, and a line edited by
// hand stays as the user wrote it.
TEST_F(LocateCompilerTest, CancelledRequesterLeavesIdeIniAsItWas) {
  EXPECT_FALSE(LocateCompiler(state_, platform_));
  EXPECT_EQ(platform_.folder_asks.size(), 1u);
  EXPECT_EQ(state_.compiler_path, "zr.exe");
  EXPECT_FALSE(PathExists(Settings()));

  WriteAll(Settings(), "zc/zr.exe\r\n# typed by hand\r\n");
  EXPECT_FALSE(LocateCompiler(state_, platform_));
  EXPECT_EQ(platform_.folder_asks.size(), 2u);
  EXPECT_EQ(state_.compiler_path, "zr.exe");
  EXPECT_EQ(ReadAll(Settings()), "zc/zr.exe\r\n# typed by hand\r\n");
}

// A path written by hand is taken from the folder that holds ide.ini, not
// the working folder; "~/" is the home folder.
TEST_F(LocateCompilerTest, AHandWrittenPathIsTakenFromIdeIniFolderOrTheHome) {
  fs::create_directories(program_.File("zc"));
  WriteAll(program_.File("zc/zr.exe"), "x");
  fs::create_directories(elsewhere_.File("zc"));
  WriteAll(elsewhere_.File("zc/zr.exe"), "x");  // where the working folder would point
  ASSERT_TRUE(SetWorkingDirectory(elsewhere_.path()));
  const struct {
    std::string line;
    std::string expected;
  } kCases[] = {
      {"zc/zr.exe", program_.File("zc/zr.exe")},
      {"./zc/zr.exe", program_.File("./zc/zr.exe")},
      {"zc/../zc/zr.exe", program_.File("zc/../zc/zr.exe")},
#ifndef _WIN32
      {"~/zc-locate-test/zr.exe", HomeFolder() + "zc-locate-test/zr.exe"},
#endif
  };
#ifndef _WIN32
  ASSERT_FALSE(HomeFolder().empty());
  fs::create_directories(HomeFolder() + "zc-locate-test");
  WriteAll(HomeFolder() + "zc-locate-test/zr.exe", "x");
#endif
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    WriteAll(Settings(), c.line + "\r\n");
    EXPECT_TRUE(LocateCompiler(state_, platform_));
    EXPECT_EQ(state_.compiler_path, c.expected);
    EXPECT_EQ(ReadAll(Settings()), c.line + "\r\n");
  }
  EXPECT_TRUE(platform_.folder_asks.empty());
#ifndef _WIN32
  fs::remove_all(HomeFolder() + "zc-locate-test");
#endif
}

// Without a settings folder there is no ide.ini: none is read from the
// working folder nor written there.
TEST_F(LocateCompilerTest, WithoutASettingsFolderIdeIniIsNeitherReadNorWritten) {
  state_.settings_directory.clear();
  WriteAll(elsewhere_.File("zr.exe"), "x");
  WriteAll(Settings(), elsewhere_.File("zr.exe"));  // in the working folder
  platform_.folder_answers.push_back(elsewhere_.path());
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(platform_.folder_asks.size(), 1u);
  EXPECT_EQ(state_.compiler_path, elsewhere_.File("zr.exe"));
  EXPECT_EQ(test::Entries(program_.path()), std::vector<std::string>{"ide.ini"});
  EXPECT_EQ(ReadAll(Settings()), elsewhere_.File("zr.exe"));
  std::string error;
  ASSERT_TRUE(RemoveFile(Settings(), &error)) << error;
  platform_.folder_answers.push_back(elsewhere_.path());
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_TRUE(test::Entries(program_.path()).empty());
}

#ifndef _WIN32
// Reading it whole would need more memory than any machine has (it ended
// the start with std::bad_alloc); only its first line is read. Sparse, so
// it takes no room on disk.
TEST_F(LocateCompilerTest, AHugeIdeIniIsReadOnlyToItsFirstLine) {
  constexpr std::uintmax_t kHuge = std::uintmax_t{1} << 40;  // 1 TiB
  WriteAll(elsewhere_.File("zr.exe"), "x");
  WriteAll(Settings(), elsewhere_.File("zr.exe") + "\r\n");
  if (truncate(Settings().c_str(), static_cast<off_t>(kHuge)) != 0) {
    GTEST_SKIP() << "no sparse file of 1 TiB here: " << std::strerror(errno);
  }
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(state_.compiler_path, elsewhere_.File("zr.exe"));
  EXPECT_TRUE(platform_.folder_asks.empty());
  struct stat info;
  ASSERT_EQ(stat(Settings().c_str(), &info), 0);
  EXPECT_EQ(static_cast<std::uintmax_t>(info.st_size), kHuge);
}

// A Windows installation copied here keeps its names in any case. (Windows
// itself finds a name in any case, and answers in the case asked for.)
TEST_F(LocateCompilerTest, TheCompilerIsFoundInAnyCase) {
  WriteAll(program_.File("ZR.EXE"), "x");
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(state_.compiler_path, program_.File("ZR.EXE"));
  EXPECT_TRUE(platform_.folder_asks.empty());
  EXPECT_FALSE(test::PathExistsForTest(Settings()));

  // In the chosen folder, ide.ini keeps the name as it is on disk.
  ASSERT_EQ(unlink(program_.File("ZR.EXE").c_str()), 0);
  WriteAll(elsewhere_.File("Zr.Exe"), "x");
  platform_.folder_answers.push_back(elsewhere_.path());
  EXPECT_TRUE(LocateCompiler(state_, platform_));
  EXPECT_EQ(state_.compiler_path, elsewhere_.File("Zr.Exe"));
  EXPECT_EQ(ReadAll(Settings()), elsewhere_.File("Zr.Exe"));
}

TEST(FindIgnoringCaseTest, SpellsEachPartAsOnDisk) {
  TempDir dir;
  ASSERT_TRUE(test::MakeFolder(dir.File("Help")));
  WriteAll(dir.File("Help/Main.htm"), "x");
  WriteAll(dir.File("both"), "x");
  WriteAll(dir.File("BOTH"), "x");
  const struct {
    std::string directory;
    const char* relative;
    std::string found;
  } kCases[] = {
      {dir.path(), "help/main.htm", dir.File("Help/Main.htm")},
      {dir.path(), "HELP/MAIN.HTM", dir.File("Help/Main.htm")},
      {dir.path(), "both", dir.File("both")},  // the exact name wins
      {dir.path(), "help/none.htm", dir.File("Help/none.htm")},
      {dir.path(), "none/main.htm", dir.File("none/main.htm")},
      {"", "help/main.htm", "help/main.htm"},  // nothing to look in
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(FindIgnoringCase(c.directory, c.relative), c.found);
  }
}
#endif

}  // namespace
}  // namespace zorbic
