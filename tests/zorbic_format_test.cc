// zorbic-format run as a program, the way scripts and save hooks use it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <filesystem>
#endif

#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::kNoErrors;
using test::Quote;
using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

std::string Tool() { return Quote(test::Program("zorbic-format")); }

TEST(ZorbicFormatTest, FormatsFilesInPlaceAsTheEditorSavesThem) {
  TempDir dir;
  const std::string a = dir.File("a game.zra"), b = dir.File("b.zra");
  // A name of 8-bit letters, as Windows hands them on in its ANSI code page.
  const std::string c = dir.File("caf\xE9.zra");
  WriteAll(a, "sync on\nprint \"hi\"\r\nrem Done");
  WriteAll(b, "");
  WriteAll(c, "cls");
  EXPECT_EQ(RunCommand(Tool() + " " + Quote(a) + " " + Quote(b) + " " + Quote(c)), 0);
  EXPECT_EQ(ReadAll(a), "SYNC ON\r\nPRINT \"hi\"\r\nREM done\r\n");
  EXPECT_EQ(ReadAll(b), "\r\n");  // an empty file comes back as one line end
  EXPECT_EQ(ReadAll(c), "CLS\r\n");
}

TEST(ZorbicFormatTest, StandardInputToStandardOutput) {
  TempDir dir;
  WriteAll(dir.File("in"), std::string("wait key\0if", 11));
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " < " + Quote(dir.File("in")), &out), 0);
  EXPECT_EQ(out, "WAIT KEY\r\nIF\r\n");
  EXPECT_EQ(RunCommand(Tool() + " - < " + Quote(dir.File("in")), &out), 0);
  EXPECT_EQ(out, "WAIT KEY\r\nIF\r\n");
}

TEST(ZorbicFormatTest, CheckWritesNothingAndTellsWhetherInputWouldChange) {
  TempDir dir;
  const std::string done = dir.File("done.zra"), todo = dir.File("todo.zra");
  WriteAll(done, "PRINT 1\r\n");
  WriteAll(todo, "print 1\r\n");
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " --check " + Quote(done), &out), 0);
  EXPECT_EQ(RunCommand(Tool() + " --check " + Quote(done) + " " + Quote(todo), &out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadAll(todo), "print 1\r\n");
  // Line ends alone count as a change: the editor would write CR LF.
  WriteAll(done, "PRINT 1\n");
  EXPECT_EQ(RunCommand(Tool() + " --check " + Quote(done)), 1);
}

TEST(ZorbicFormatTest, UnreadableOrUnwritableFilesAreNamedAndLeftAsTheyWere) {
  TempDir dir;
  const std::string good = dir.File("good.zra");
  WriteAll(good, "print 1");
  std::string out;
  EXPECT_EQ(
      RunCommand(Tool() + " " + Quote(dir.File("missing.zra")) + " " + Quote(good) + " 2>&1", &out),
      2);
  EXPECT_NE(out.find("missing.zra"), std::string::npos);
  EXPECT_EQ(ReadAll(good), "PRINT 1\r\n");  // the other files are still formatted

  EXPECT_EQ(RunCommand(Tool() + " " + Quote(dir.path()) + " 2>&1", &out), 2);
  EXPECT_NE(out.find("Is a directory"), std::string::npos);
}

#ifndef _WIN32
// A disk that fills up half-way through the write must leave the file whole.
TEST(ZorbicFormatTest, AFailedWriteLeavesTheFileAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  TempDir dir;
  const std::string mount_point = dir.path() + "small";
  ASSERT_TRUE(std::filesystem::create_directory(mount_point));
  if (RunCommand("mount -t tmpfs -o size=64k tmpfs '" + mount_point + "' 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot mount tmpfs here";
  std::string source;
  while (source.size() < 40000) source += "print\n";
  const std::string file = mount_point + "/big.zra";
  WriteAll(file, source);
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " '" + file + "' 2>&1", &out), 2);
  EXPECT_NE(out.find("big.zra"), std::string::npos);
  EXPECT_EQ(ReadAll(file), source);
  RunCommand("umount '" + mount_point + "'");
}
#endif

TEST(ZorbicFormatTest, HelpAndUnknownOptions) {
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " --help", &out), 0);
  EXPECT_NE(out.find("usage: zorbic-format"), std::string::npos);
  EXPECT_EQ(RunCommand(Tool() + " --frobnicate" + kNoErrors), 2);
}

}  // namespace
}  // namespace zorbic
