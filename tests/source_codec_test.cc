// Reading and writing the source file format.
#include "editor/source_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zorbic {
namespace {

using Lines = std::vector<std::string>;

// String literals with NULs need their length spelled out.
std::string Bytes(std::string_view text) { return std::string(text); }

struct SplitCase {
  const char* name;
  std::string bytes;
  Lines lines;
  std::string normalized;  // what a load and a save write back
};

std::vector<SplitCase> SplitCases() {
  using namespace std::string_view_literals;
  return {
      {"empty file", "", {""}, "\r\n"},
      {"one line, no end", "A", {"A"}, "A\r\n"},
      {"CR LF lines", "A\r\nB\r\n", {"A", "B"}, "A\r\nB\r\n"},
      {"no final line end", "A\r\nB", {"A", "B"}, "A\r\nB\r\n"},
      {"CR as the last byte", "A\r", {"A"}, "A\r\n"},
      {"lone CR only", "\r", {""}, "\r\n"},
      {"lone LF only", "\n", {""}, "\r\n"},
      {"LF lines", "A\nB\n", {"A", "B"}, "A\r\nB\r\n"},
      {"empty line between LFs", "A\n\nB", {"A", "", "B"}, "A\r\n\r\nB\r\n"},
      {"two CRs", "A\r\rB", {"A", "", "B"}, "A\r\n\r\nB\r\n"},
      {"LF CR is two ends", "A\n\rB", {"A", "", "B"}, "A\r\n\r\nB\r\n"},
      {"trailing empty line", "A\r\n\r\n", {"A", ""}, "A\r\n\r\n"},
      {"mixed ends", "A\rB\nC\r\nD", {"A", "B", "C", "D"}, "A\r\nB\r\nC\r\nD\r\n"},
      {"NUL splits a line", Bytes("A\0B"sv), {"A", "B"}, "A\r\nB\r\n"},
      {"NUL at the end", Bytes("A\0"sv), {"A"}, "A\r\n"},
      {"NUL then CR LF", Bytes("A\0\r\nB"sv), {"A", "", "B"}, "A\r\n\r\nB\r\n"},
      {"NUL only", Bytes("\0"sv), {""}, "\r\n"},
      {"high bytes kept",
       "\x80\xA9\xFF\r\n\xE9t\xE9",
       {"\x80\xA9\xFF", "\xE9t\xE9"},
       "\x80\xA9\xFF\r\n\xE9t\xE9\r\n"},
  };
}

TEST(SourceCodecTest, SplitsAndNormalizesTable) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitSourceLines(c.bytes), c.lines);
    EXPECT_EQ(NormalizeSource(c.bytes), c.normalized);
    // The control's text is the same lines, each followed by CR.
    std::string control;
    for (const std::string& line : c.lines) control += line + "\r";
    EXPECT_EQ(ControlTextOf(c.bytes), control);
    // A load leaves the final empty line in the control; saving joins all.
    Lines in_control = c.lines;
    in_control.emplace_back();
    EXPECT_EQ(JoinSourceLines(in_control), c.normalized);
    // What the editor writes reads back as the same lines.
    EXPECT_EQ(SplitSourceLines(c.normalized), c.lines);
  }
}

TEST(SourceCodecTest, JoinPutsCrLfBetweenLinesOnly) {
  EXPECT_EQ(JoinSourceLines({}), "");
  EXPECT_EQ(JoinSourceLines({""}), "");  // one empty line saves as zero bytes
  EXPECT_EQ(JoinSourceLines({"A"}), "A");
  EXPECT_EQ(JoinSourceLines({"A", "B"}), "A\r\nB");
  EXPECT_EQ(JoinSourceLines({"", ""}), "\r\n");
  EXPECT_EQ(JoinSourceLines({"A", "", "B", ""}), "A\r\n\r\nB\r\n");
}

TEST(SourceCodecTest, EveryNonNulByteOtherThanLineEndsStaysInTheLine) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') all += static_cast<char>(b);
  }
  EXPECT_EQ(SplitSourceLines(all), Lines{all});
  EXPECT_EQ(NormalizeSource(all), all + "\r\n");
}

TEST(SourceCodecTest, LongLinesAreKeptWhole) {
  // Far beyond the 32,000 characters a line read used to be cut at.
  const std::string long_line(100 * 1024, 'x');
  const std::string other(40000, '\xE9');
  EXPECT_EQ(SplitSourceLines(long_line + "\r\n" + other), (Lines{long_line, other}));
  EXPECT_EQ(NormalizeSource(long_line), long_line + "\r\n");
}

TEST(SourceCodecTest, NormalizingTwiceChangesNothing) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeSource(c.normalized), c.normalized);
  }
}

}  // namespace
}  // namespace zorbic
