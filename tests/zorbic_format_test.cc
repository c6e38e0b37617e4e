// zorbic-format run as a program, the way scripts and save hooks use it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <random>

#include "tests/reference_formatter.h"
#include "tests/test_util.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

using test::kNoErrors;
using test::Quote;
using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

std::string Tool() { return Quote(test::Program("zorbic-format")); }

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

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
  WriteAll(dir.File("in"), "wait key\nif");
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " < " + Quote(dir.File("in")), &out), 0);
  EXPECT_EQ(out, "WAIT KEY\r\nIF\r\n");
  // Standard input holds one text: a second "-" finds it used up and adds
  // no empty source's line end.
  EXPECT_EQ(RunCommand(Tool() + " - - < " + Quote(dir.File("in")), &out), 0);
  EXPECT_EQ(out, "WAIT KEY\r\nIF\r\n");
  EXPECT_EQ(RunCommand(Tool() + " - < " + kNullDevice, &out), 0);
  EXPECT_EQ(out, "\r\n");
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
    // --force: the NUL case is read as the editor reads it.
    EXPECT_EQ(RunCommand(Tool() + " --force < " + Quote(dir.File("in")), &out), 0);
    EXPECT_EQ(out, c.out);
  }
}

// Standard input is read a block of 64 KiB at a time: lines that cross a
// block's end, a CR at the end of the first block with its LF in the next,
// and a line longer than a block come out as from a file read whole, and as
// the literal scan writes them.
TEST(ZorbicFormatTest, StandardInputAcrossBlocks) {
  LoadKeywordTable();
  std::mt19937 random(16);
  const char* kPieces[] = {"print ",     "Wait Key", "  ", "x=1 : ", "\"if a\" ", "rem Note IF ",
                           "gosub jump", "\r\n",     "\n", "\r",     "endif",     "ab"};
  std::string text;
  const auto add_until = [&](size_t size) {
    while (text.size() < size) text += kPieces[random() % std::size(kPieces)];
    text.resize(size);
  };
  add_until(65535);
  text += "\r\nsync on";  // the CR ends the first block
  add_until(100000);
  text += "\r\n";
  while (text.size() < 100000 + 150000) text += "print x : ";  // a line of two blocks and more
  text += "\n";
  add_until(300000);
  const std::string expected = test::ReferenceFormatText(text);
  ASSERT_NE(expected, text);
  TempDir dir;
  const std::string in = dir.File("in.zra"), done = dir.File("done.zra");
  WriteAll(in, text);
  WriteAll(done, expected);
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " - < " + Quote(in), &out), 0);
  EXPECT_TRUE(out == expected);  // not EXPECT_EQ: no 300 KB in the log
  EXPECT_EQ(RunCommand(Tool() + " --check - < " + Quote(in), &out), 1);
  EXPECT_EQ(RunCommand(Tool() + " --check - < " + Quote(done), &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunCommand(Tool() + " " + Quote(in)), 0);
  EXPECT_TRUE(ReadAll(in) == expected);
}

#ifndef _WIN32
// From a pipe, reads bring what was written so far: a CR at the end of one
// read, a line whose end comes several reads later.
TEST(ZorbicFormatTest, StandardInputFromAPipeInPieces) {
  std::string out;
  EXPECT_EQ(RunCommand("{ printf 'print\\r'; sleep 0.1; printf 'wait'; sleep 0.1; printf ' key'; "
                       "sleep 0.1; printf '\\nif'; } | " +
                           Tool() + " -",
                       &out),
            0);
  EXPECT_EQ(out, "PRINT\r\nWAIT KEY\r\nIF\r\n");
}
#endif

// --check writes nothing and names each input that would change, one a
// line, as gofmt -l does; standard input is named "-".
TEST(ZorbicFormatTest, CheckWritesNothingAndNamesWhatWouldChange) {
  TempDir dir;
  const std::string done = dir.File("done.zra"), todo = dir.File("todo.zra");
  WriteAll(done, "PRINT 1\r\n");
  WriteAll(todo, "print 1\r\n");
  std::string out;
  EXPECT_EQ(RunCommand(Tool() + " --check " + Quote(done), &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunCommand(Tool() + " --check " + Quote(done) + " " + Quote(todo), &out), 1);
  EXPECT_EQ(out, todo + "\n");
  EXPECT_EQ(ReadAll(todo), "print 1\r\n");
  EXPECT_EQ(RunCommand(Tool() + " --check - < " + Quote(todo), &out), 1);
  EXPECT_EQ(out, "-\n");
  // Line ends alone count as a change: the editor would write CR LF.
  WriteAll(done, "PRINT 1\n");
  EXPECT_EQ(RunCommand(Tool() + " --check " + Quote(done), &out), 1);
  EXPECT_EQ(ReadAll(done), "PRINT 1\n");
}

// A picture or program handed over by mistake would lose its NUL bytes to
// line breaks.
TEST(ZorbicFormatTest, FilesWithNulBytesAreRefusedUnlessForced) {
  TempDir dir;
  const std::string binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR print", 22);
  const std::string picture = dir.File("picture.zra"), other = dir.File("other.zra");
  WriteAll(picture, binary);
  WriteAll(other, "print 1");
  WriteAll(dir.File("in"), binary);
  std::string out;
  for (const std::string& args :
       {Quote(picture) + " " + Quote(other), "--check " + Quote(picture) + " " + Quote(other),
        "- < " + Quote(dir.File("in"))}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunCommand(Tool() + " " + args + " 2>&1", &out), 2);
    EXPECT_NE(out.find("NUL"), std::string::npos) << out;
    EXPECT_NE(out.find(args[0] == '-' && args[1] == ' ' ? "standard input" : picture),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("\x89PNG"), std::string::npos);  // nothing of it on standard output
    EXPECT_EQ(ReadAll(picture), binary);
  }
  EXPECT_EQ(ReadAll(other), "PRINT 1\r\n");  // the other files are still formatted
  EXPECT_EQ(RunCommand(Tool() + " --force " + Quote(picture)), 0);
  EXPECT_EQ(ReadAll(picture), "\x89PNG\r\n\x1A\r\n\r\n\r\n\r\n\r\nIHDR PRINT\r\n");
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

// One exit scheme for both tools: 0 done, 1 would change (--check), 2 error.
TEST(ZorbicFormatTest, HelpVersionAndUnknownOptions) {
  std::string out;
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(RunCommand(Tool() + " " + help, &out), 0) << help;
    EXPECT_EQ(out.rfind("usage: zorbic-format", 0), 0u) << help;
    EXPECT_NE(out.find("0 done, 1 (with --check) some input would change, 2 an error"),
              std::string::npos);
  }
  EXPECT_EQ(RunCommand(Tool() + " --version", &out), 0);
  EXPECT_EQ(out, std::string("zorbic-format " ZORBIC_VERSION) + test::kTextLineEnd);
  EXPECT_EQ(RunCommand(Tool() + " --frobnicate 2>&1", &out), 2);
  EXPECT_NE(out.find("unknown option --frobnicate"), std::string::npos);
  // After "--" a name that looks like an option is a file.
  TempDir dir;
  WriteAll(dir.File("-h"), "print");
  EXPECT_EQ(RunCommand(test::InFolder(dir.path()) + Tool() + " -- -h"), 0);
  EXPECT_EQ(ReadAll(dir.File("-h")), "PRINT\r\n");
}

}  // namespace
}  // namespace zorbic
