// zorbic-format run as a program, the way scripts and save hooks use it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

std::string Tool() { return "'" + test::BuildDir() + "zorbic-format'"; }

TEST(ZorbicFormatTest, FormatsFilesInPlaceAsTheEditorSavesThem) {
  TempDir dir;
  const std::string a = dir.File("a game.zra"), b = dir.File("b.zra");
  WriteAll(a, "sync on\nprint \"hi\"\r\nrem Done");
  WriteAll(b, "");
  EXPECT_EQ(RunCommand(Tool() + " '" + a + "' '" + b + "'"), 0);
  EXPECT_EQ(ReadAll(a), "SYNC ON\r\nPRINT \"hi\"\r\nREM done\r\n");
  EXPECT_EQ(ReadAll(b), "\r\n");  // an empty file comes back as one line end
}

TEST(ZorbicFormatTest, StandardInputToStandardOutput) {
  TempDir dir;
  WriteAll(dir.File("in"), std::string("wait key\0if", 11));
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " < '" + dir.File("in") + "'", &out), 0);
  EXPECT_EQ(out, "WAIT KEY\r\nIF\r\n");
  EXPECT_EQ(RunCommand(Tool() + " - < '" + dir.File("in") + "'", &out), 0);
  EXPECT_EQ(out, "WAIT KEY\r\nIF\r\n");
}

// The tool reads line ends as the editor's loader does and writes each line
// with CR LF, in one pass of its own: the same bytes as a load and a save.
TEST(ZorbicFormatTest, LineEndsAsTheEditorReadsThem) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", "\r\n"},
      {"print", "PRINT\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\n\rb", "a\r\n\r\nb\r\n"},  // LF CR is two line ends
      {"a\r\r\nb\r", "a\r\n\r\nb\r\n"},
      {std::string("if\0\0end", 8), "IF\r\n\r\nEND\r\n"},
      {"\n", "\r\n"},
      {"rem A \"B\"\nprint \"C", "REM a \"b\"\r\nPRINT \"C\r\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    WriteAll(dir.File("in"), c.in);
    std::string out;
    EXPECT_EQ(RunCommand(Tool() + " < '" + dir.File("in") + "'", &out), 0);
    EXPECT_EQ(out, c.out);
  }
}

TEST(ZorbicFormatTest, CheckWritesNothingAndTellsWhetherInputWouldChange) {
  TempDir dir;
  const std::string done = dir.File("done.zra"), todo = dir.File("todo.zra");
  WriteAll(done, "PRINT 1\r\n");
  WriteAll(todo, "print 1\r\n");
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " --check '" + done + "'", &out), 0);
  EXPECT_EQ(RunCommand(Tool() + " --check '" + done + "' '" + todo + "'", &out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadAll(todo), "print 1\r\n");
  // Line ends alone count as a change: the editor would write CR LF.
  WriteAll(done, "PRINT 1\n");
  EXPECT_EQ(RunCommand(Tool() + " --check '" + done + "'"), 1);
}

TEST(ZorbicFormatTest, UnreadableOrUnwritableFilesAreNamedAndLeftAsTheyWere) {
  TempDir dir;
  const std::string good = dir.File("good.zra");
  WriteAll(good, "print 1");
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " '" + dir.File("missing.zra") + "' '" + good + "' 2>&1", &out), 2);
  EXPECT_NE(out.find("missing.zra"), std::string::npos);
  EXPECT_EQ(ReadAll(good), "PRINT 1\r\n");  // the other files are still formatted

  EXPECT_EQ(RunCommand(Tool() + " '" + dir.path() + "' 2>&1", &out), 2);
  EXPECT_NE(out.find("Is a directory"), std::string::npos);
}

// A disk that fills up half-way through the write must leave the file whole.
TEST(ZorbicFormatTest, AFailedWriteLeavesTheFileAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  TempDir dir;
  const std::string mount_point = dir.path() + "small";
  ASSERT_EQ(mkdir(mount_point.c_str(), 0755), 0);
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

TEST(ZorbicFormatTest, HelpAndUnknownOptions) {
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " --help", &out), 0);
  EXPECT_NE(out.find("usage: zorbic-format"), std::string::npos);
  EXPECT_EQ(RunCommand(Tool() + " --frobnicate 2>/dev/null"), 2);
}

}  // namespace
}  // namespace zorbic
