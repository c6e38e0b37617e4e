// The memblock converter: pixel words, the file layout, and zorbic-memblock
// run as a program.
#include "tools/memblock.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "tests/test_images.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::Bmp24;
using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

// Red keeps its top 4 bits at 15 to 12, green its top 5 at 10 to 6, blue its top 5 at 4 to 0. So
// 200, 100, 50 gives 12, 12 and 6, which is 0xC000 + 0x0300 + 0x0006 = 0xC306. Lower bits are cut
// off, not rounded, which is why 15, 7, 7 still comes out as 0.
TEST(MemblockTest, PixelWordsKeepTheirFields) {
  const struct {
    int r, g, b;
    std::uint16_t word;
  } kCases[] = {{255, 255, 255, 0xF7DF}, {255, 0, 0, 0xF000}, {0, 255, 0, 0x07C0},
                {0, 0, 255, 0x001F},     {0, 0, 0, 0},        {128, 128, 128, 0x8410},
                {200, 100, 50, 0xC306},  {15, 7, 7, 0}};
  for (const auto& c : kCases) EXPECT_EQ(MemblockWord(c.r, c.g, c.b), c.word) << c.r << "," << c.g;
  for (int v = 0; v < 256; ++v) {
    // The grey word moves the three channels together; the second lets green fall while red and
    // blue rise, so a bit spilling from one field into its neighbour is seen.
    for (std::uint16_t w : {MemblockWord(v, v, v), MemblockWord(v, 255 - v, v / 2)}) {
      EXPECT_EQ(w & 0x0820, 0) << v;  // bits 11 and 5 never set
      // White has all 14 usable bits set, so its word is the largest there can be.
      EXPECT_LE(w, 0xF7DF);
    }
  }
}

// The header is three little-endian 32-bit numbers, here 2, 1 and 16, and the pixel words follow
// low byte first: 12 + 2 * 2 = 16 bytes. The explicit length in the expected string is needed
// because the literal contains zero bytes.
TEST(MemblockTest, TwoPixelsWhiteAndRedGiveSixteenBytes) {
  Image image;
  image.width = 2;
  image.height = 1;
  image.rgb = {255, 255, 255, 255, 0, 0};
  EXPECT_EQ(MemblockBytes(image),
            std::string("\x02\0\0\0\x01\0\0\0\x10\0\0\0\xDF\xF7\x00\xF0", 16));
}

TEST(MemblockTest, RowsRunFromTheTopDown) {
  Image image;
  image.width = 1;
  image.height = 2;
  image.rgb = {0, 0, 255, 0, 255, 0};  // blue above green
  const std::string bytes = MemblockBytes(image);
  // Stops the test here on a wrong size, since substr(12) throws on a string shorter than 12
  // bytes.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(12), std::string("\x1F\x00\xC0\x07", 4));
}

using test::kNoErrors;
using test::Quote;

std::string Tool() { return Quote(test::Program("zorbic-memblock")); }

TEST(MemblockProgramTest, ConvertsAnImageAndReplacesAnOlderFile) {
  TempDir dir;
  WriteAll(dir.File("two pixels.bmp"), Bmp24(2, 1, {255, 255, 255, 255, 0, 0}));
  // The old file is much longer than the 16 bytes to be written, so a converter that overwrote
  // without truncating would leave a tail of x and fail the comparison. The space in the input's
  // name checks that a quoted path arrives as one argument.
  WriteAll(dir.File("out.mem"), std::string(1000, 'x'));
  EXPECT_EQ(RunCommand(Tool() + " " + Quote(dir.File("two pixels.bmp")) + " " +
                       Quote(dir.File("out.mem"))),
            0);
  EXPECT_EQ(ReadAll(dir.File("out.mem")),
            std::string("\x02\0\0\0\x01\0\0\0\x10\0\0\0\xDF\xF7\x00\xF0", 16));
}

TEST(MemblockProgramTest, FailuresNameTheFileAndWriteNothing) {
  TempDir dir;
  WriteAll(dir.File("broken.png"), "\x89PNG\r\n\x1A\n\0\0");
  WriteAll(dir.File("kept.mem"), "old");
  // This input is readable, so the last case below can fail only on its output, whose folder was
  // never made.
  WriteAll(dir.File("good.bmp"), Bmp24(1, 1, {1, 2, 3}));
  std::string out;
  for (const std::string& input : {dir.File("missing.bmp"), dir.File("broken.png"), dir.path()}) {
    SCOPED_TRACE(input);
    // 2>&1 sends the error text into out, where the input's name is looked for.
    EXPECT_EQ(
        RunCommand(Tool() + " " + Quote(input) + " " + Quote(dir.File("new.mem")) + " 2>&1", &out),
        2);
    EXPECT_NE(out.find(input), std::string::npos) << out;
    EXPECT_FALSE(test::PathExistsForTest(dir.File("new.mem")));
    EXPECT_EQ(
        RunCommand(Tool() + " " + Quote(input) + " " + Quote(dir.File("kept.mem")) + kNoErrors), 2);
    // A failed read must leave an existing output as it was, so the output may not be truncated
    // before the image has been decoded.
    EXPECT_EQ(ReadAll(dir.File("kept.mem")), "old");
  }
  // An output that cannot be written.
  EXPECT_EQ(RunCommand(Tool() + " " + Quote(dir.File("good.bmp")) + " " +
                           Quote(dir.path() + test::Native("gone/x.mem")) + " 2>&1",
                       &out),
            2);
  EXPECT_NE(out.find(test::Native("gone/x.mem")), std::string::npos);
}

// "-" is standard input or output, as in other image tools; nothing else
// is written, and a file named "-" is not made.
TEST(MemblockProgramTest, DashReadsStandardInputAndWritesStandardOutput) {
  TempDir dir;
  const std::string memblock("\x02\0\0\0\x01\0\0\0\x10\0\0\0\xDF\xF7\x00\xF0", 16);
  WriteAll(dir.File("in.bmp"), Bmp24(2, 1, {255, 255, 255, 255, 0, 0}));
  const std::string in = " < " + Quote(dir.File("in.bmp"));
  // The commands run inside the temporary folder, so a tool that took "-" for a file name would
  // create it there, where the last check looks.
  const std::string here = test::InFolder(dir.path());
  std::string out;
  EXPECT_EQ(RunCommand(here + Tool() + " - out.mem" + in), 0);
  EXPECT_EQ(ReadAll(dir.File("out.mem")), memblock);
  EXPECT_EQ(RunCommand(here + Tool() + " in.bmp -", &out), 0);
  // Whole equality shows that no message or line end is mixed into the binary output.
  EXPECT_EQ(out, memblock);
  EXPECT_EQ(RunCommand(here + Tool() + " - -" + in, &out), 0);
  EXPECT_EQ(out, memblock);
  EXPECT_FALSE(test::PathExistsForTest(dir.File("-")));
  // A broken image on standard input writes nothing to standard output.
  WriteAll(dir.File("broken.bmp"), "BM12");
  EXPECT_EQ(RunCommand(Tool() + " - - < " + Quote(dir.File("broken.bmp")) + " 2>&1", &out), 2);
  // Both streams are joined in out, and rfind with position 0 matches only at the start, so any
  // pixel data written before the message would fail this.
  EXPECT_EQ(out.rfind("zorbic-memblock: standard input: ", 0), 0u) << out;
}

// The exit scheme of both tools: 0 done, 2 an error.
TEST(MemblockProgramTest, HelpVersionAndWrongCommandLines) {
  std::string out;
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(RunCommand(Tool() + " " + help, &out), 0) << help;
    EXPECT_EQ(out.rfind("usage: zorbic-memblock", 0), 0u) << help;
    EXPECT_NE(out.find("Exit status: 0 done, 2 an error."), std::string::npos);
  }
  EXPECT_EQ(RunCommand(Tool() + " --version", &out), 0);
  EXPECT_EQ(out, std::string("zorbic-memblock " ZORBIC_VERSION) + test::kTextLineEnd);
  // No argument, too few, too many, and an unknown option followed by two names that would
  // otherwise make a valid command line.
  for (const char* args : {"", "one", "one two three", "--frobnicate a b"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunCommand(Tool() + " " + args + " 2>&1", &out), 2);
    EXPECT_NE(out.find("usage: zorbic-memblock"), std::string::npos);
  }
}

TEST(MemblockProgramTest, WritesIntoDevicesAndPipesAndNeverOverAProtectedFile) {
  TempDir dir;
  WriteAll(dir.File("in.bmp"), Bmp24(2, 1, {255, 255, 255, 255, 0, 0}));
  const std::string in = Quote(dir.File("in.bmp"));
  const std::string expected("\x02\0\0\0\x01\0\0\0\x10\0\0\0\xDF\xF7\x00\xF0", 16);
  std::string out;
#ifdef _WIN32
  // Standard output is the pipe to this test; NUL is the null device.
  EXPECT_EQ(RunCommand(Tool() + " " + in + " /dev/stdout", &out), 0);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(RunCommand(Tool() + " " + in + " NUL"), 0);
#else
  // The shell reports the status of cat, the last command of the pipe, so the comparison of the
  // bytes is what checks the tool here.
  EXPECT_EQ(RunCommand(Tool() + " " + in + " /dev/stdout | cat", &out), 0);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(RunCommand(Tool() + " " + in + " /dev/null"), 0);
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  // A tool that replaced its output by renaming a new file over it would have turned the device
  // into a regular file.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
  // Opening a pipe for writing blocks until someone reads, so cat is started in the background
  // first. The final wait lets cat finish before its copy is compared.
  EXPECT_EQ(RunCommand("cat '" + dir.File("pipe") + "' > '" + dir.File("got") + "' & " + Tool() +
                       " " + in + " '" + dir.File("pipe") + "'; wait"),
            0);
  EXPECT_EQ(ReadAll(dir.File("got")), expected);
#endif

  // Read-only for everyone: on Windows the read-only attribute.
  WriteAll(dir.File("kept.mem"), "old");
  std::filesystem::permissions(dir.File("kept.mem"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
  EXPECT_EQ(RunCommand(Tool() + " " + in + " " + Quote(dir.File("kept.mem")) + " 2>&1", &out),
            2);  // the tools' error status
  EXPECT_NE(out.find("Permission denied"), std::string::npos) << out;
  EXPECT_EQ(ReadAll(dir.File("kept.mem")), "old");
}

}  // namespace
}  // namespace zorbic
