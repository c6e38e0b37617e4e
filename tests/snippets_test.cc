/*
 * Pins down the exact text the snippet functions produce for a colour, a font and a file path. The
 * expected strings are compared whole, so a change in spacing, quoting or the order of the pieces
 * fails here.
 */
#include "editor/snippets.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace zorbic {
namespace {

// Red sits in the lowest byte: MakeRgb(255, 128, 0) is 255 + 128 * 256 = 33023. Each part must be
// 0 to 255, or it spills into the next one.
constexpr Rgb MakeRgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST(SnippetsTest, ColoursInRgbNotation) {
  EXPECT_EQ(ColourSnippet(MakeRgb(255, 128, 0)), "rgb(255,128,0)");
  EXPECT_EQ(ColourSnippet(MakeRgb(0, 0, 0)), "rgb(0,0,0)");
  EXPECT_EQ(ColourSnippet(MakeRgb(1, 20, 255)), "rgb(1,20,255)");
}

TEST(SnippetsTest, FontsWithEveryStyle) {
  const struct {
    bool bold, italic, underline, strike_out;
    const char* piece;
  } kCases[] = {
      {false, false, false, false, ":set text to normal:"},
      {false, true, false, false, ":set text to italic:"},
      {true, false, false, false, ":set text to bold:"},
      {true, true, false, false, ":set text to bolditalic:"},
      // Underline and strike-out have no piece of their own.
      {false, false, true, false, ":set text to normal:"},
      {true, false, false, true, ":set text to bold:"},
      {true, true, true, true, ":set text to bolditalic:"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.piece);
    const FontChoice font{"Arial", 120, c.bold, c.italic, c.underline, c.strike_out, 0};
    EXPECT_EQ(FontStylePiece(font), c.piece);
    // The piece brings its own colons at both ends, which join the size to the ink part.
    EXPECT_EQ(FontSnippet(font), std::string("set text font \"Arial\":set text size 12") + c.piece +
                                     "ink rgb(0,0,0),0");
  }
}

TEST(SnippetsTest, FontSizeDropsTheRemainderAndInkTakesTheColour) {
  // Sizes come in tenths: 105 gives 10, not 11.
  const FontChoice font{"Courier New", 105, false, false, false, false, MakeRgb(255, 0, 16)};
  EXPECT_EQ(
      FontSnippet(font),
      "set text font \"Courier New\":set text size 10:set text to normal:ink rgb(255,0,16),0");
}

TEST(SnippetsTest, FileNamesPathsAndIncludes) {
  const std::string path = test::Native("/home/me/my games/title.bmp");
  EXPECT_EQ(FileNameSnippet(path), "\"title.bmp\"");
  EXPECT_EQ(AbsolutePathSnippet(path), "\"" + path + "\"");
  // An include keeps only the file part and, unlike the other two, has no quotes.
  EXPECT_EQ(IncludeSnippet(test::Native("/src/lib.zra")), "#include lib.zra");
  // Without a separator the whole answer is the file part.
  EXPECT_EQ(FileNameSnippet("title.bmp"), "\"title.bmp\"");
  EXPECT_EQ(IncludeSnippet("lib.zra"), "#include lib.zra");
}

}  // namespace
}  // namespace zorbic
