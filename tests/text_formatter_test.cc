#include "editor/text_formatter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/reference_formatter.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

class TextFormatterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadKeywordTable(); }
};

struct Result {
  std::string text;
  bool changed = false;
};

// The text handed over in pieces of the given sizes (at least 1), as
// zorbic-format hands over what each read brings: what was not taken comes
// again in front of the next piece.
Result FormatInPieces(const std::string& text, const std::vector<size_t>& sizes) {
  Result result;
  std::string pending;
  size_t next = 0;
  for (size_t i = 0;; ++i) {
    const bool final = next == text.size();
    std::string out(FormattedRoom(pending.size()), '\0');
    const FormattedLines done = FormatLines(pending, final, out.data());
    EXPECT_LE(done.written, 2 * pending.size() + 2);
    result.text.append(out, 0, done.written);
    result.changed |= done.changed;
    pending.erase(0, done.read);
    if (final) break;
    const size_t size = std::min(sizes[i % sizes.size()], text.size() - next);
    pending.append(text, next, size);
    next += size;
  }
  EXPECT_EQ(pending, "");
  return result;
}

Result FormatWhole(const std::string& text) {
  std::string out(FormattedRoom(text.size()), '\0');
  const FormattedLines done = FormatLines(text, true, out.data());
  EXPECT_EQ(done.read, text.size());
  out.resize(done.written);
  return {out, done.changed};
}

// Texts of table words, fragments, strings, comments, awkward bytes and
// every kind of line end: the whole-text formatter, handed the text at once
// or in pieces, must write what the literal scan writes line by line, and
// say whether that differs.
TEST_F(TextFormatterTest, AgreesWithTheLiteralScanLineByLine) {
  std::mt19937 random(20261221);
  std::vector<std::string> pieces = test::TableWordPieces(random);
  const std::string kExtras[] = {" ",
                                 "  ",
                                 "\"",
                                 ":",
                                 "=",
                                 "(",
                                 "1",
                                 "x",
                                 "_",
                                 "\t",
                                 "rem",
                                 "REM ",
                                 "$",
                                 "\xC4",
                                 "\xE4",
                                 "\x7F",
                                 "\x80",
                                 "\xFF",
                                 "a",
                                 "\r\n",
                                 "\r",
                                 "\n",
                                 "\n\r",
                                 "\r\r\n",
                                 "Rem \xC9T\xC9",
                                 std::string(1, '\0')};
  for (const std::string& extra : kExtras) {
    for (int i = 0; i < 60; ++i) pieces.push_back(extra);
  }
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    SCOPED_TRACE(testing::PrintToString(text));
    const std::string expected = test::ReferenceFormatText(text);
    // An empty text is one empty line to the editor; the caller writes it.
    const Result whole = FormatWhole(text);
    ASSERT_EQ(text.empty() ? "\r\n" : whole.text, expected);
    ASSERT_EQ(whole.changed, !text.empty() && expected != text);
    const Result pieced = FormatInPieces(text, {1 + random() % 3, 1 + random() % 17, 64});
    ASSERT_EQ(pieced.text, whole.text);
    ASSERT_EQ(pieced.changed, whole.changed);
  }
}

// Where a piece ends: inside a word, between CR and LF, after a lone CR,
// within a string or a comment, or with a line longer than the piece.
TEST_F(TextFormatterTest, PiecesMayEndAnywhere) {
  const std::string kTexts[] = {
      "sync on\r\nwait key\r\n",
      "print \"a\r\nb\" : rem X\r\nif\r",
      "cls\rcls\r\rcls\n\rend",
      std::string(200, 'x') + " print " + std::string(100, ' ') + "print\r\n",
      "rem " + std::string(100, 'A') + "\r\nPRINT",
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(testing::PrintToString(text));
    const Result whole = FormatWhole(text);
    EXPECT_EQ(whole.text, test::ReferenceFormatText(text));
    for (size_t size = 1; size <= text.size(); ++size) {
      const Result pieced = FormatInPieces(text, {size});
      ASSERT_EQ(pieced.text, whole.text) << size;
      ASSERT_EQ(pieced.changed, whole.changed) << size;
    }
  }
  EXPECT_FALSE(FormatWhole("PRINT 1\r\nREM done\r\n").changed);
  EXPECT_TRUE(FormatWhole("PRINT 1\r\nREM Done\r\n").changed);
  EXPECT_TRUE(FormatWhole("PRINT 1\nREM done\r\n").changed);
  EXPECT_TRUE(FormatWhole("PRINT 1\r\nREM done").changed);
}

}  // namespace
}  // namespace zorbic
