/*
 * Runs the forward text search and the two line classifiers over small tables of cases. The search
 * cases all go through one helper, which serves a vector of strings as the line callback that
 * FindForward reads. Lines count from 0 and columns from 1, and a miss comes back as an empty
 * optional.
 */
#include "editor/text_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorbic {
namespace {

std::optional<FindHit> Find(const std::vector<std::string>& lines, int line, int column,
                            const std::string& text, bool ignore_case = false) {
  return FindForward([&](int i) { return lines[i]; }, static_cast<int>(lines.size()), line, column,
                     text, ignore_case);
}

TEST(TextSearchTest, FindsForwardWithoutWrapping) {
  const std::vector<std::string> lines = {"aaaa", "xyz", "Print x", "end"};
  const struct {
    const char* name;
    int line, column;
    std::string text;
    bool ignore_case;
    int hit_line, hit_column;  // -1: no hit
  } kCases[] = {
      {"at the caret column", 0, 1, "aa", false, 0, 1},
      {"after the last hit", 0, 3, "aa", false, 0, 3},
      {"hits never overlap", 0, 5, "aa", false, -1, 0},
      {"no wrap to the top", 1, 1, "aa", false, -1, 0},
      {"next lines from column 1", 0, 2, "x", false, 1, 1},
      {"case counts", 0, 1, "print", false, -1, 0},
      {"case ignored", 0, 1, "pRINT", true, 2, 1},
      {"start column below 1", 1, -4, "x", false, 1, 1},
      {"one past the end still searches its line", 3, 4, "", false, 3, 4},
      {"two past the end goes on to the next line", 1, 5, "Print", false, 2, 1},
      {"empty text at the start column", 2, 3, "", false, 2, 3},
      {"last character of the last line", 3, 1, "nd", false, 3, 2},
      {"after it nothing", 3, 4, "nd", false, -1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto hit = Find(lines, c.line, c.column, c.text, c.ignore_case);
    if (c.hit_line < 0) {
      EXPECT_FALSE(hit.has_value());
    } else {
      // Fatal, because the lines below dereference the optional.
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(hit->line, c.hit_line);
      EXPECT_EQ(hit->column, c.hit_column);
      EXPECT_EQ(hit->length, static_cast<int>(c.text.size()));
    }
  }
}

// In Windows-1252 a capital É is 0xC9 and a small é is 0xE9, so folding only A to Z would miss
// this hit.
TEST(TextSearchTest, IgnoringCaseLowerCasesTheEightBitLettersToo) {
  const std::vector<std::string> lines = {"\xC9T\xC9"};  // ÉTÉ
  const auto hit = Find(lines, 0, 1, "\xE9t\xE9", true);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->column, 1);
}

// Only the last character decides: a comment ending in a colon counts, while one blank after the
// colon rules the line out.
TEST(TextSearchTest, LabelLinesEndWithAColon) {
  const struct {
    const char* line;
    bool label;
  } kCases[] = {
      {"main:", true},      {"  indented:", true},    {"main: ", false},       {"", false},
      {"x=1 : y=2:", true}, {"rem see below:", true}, {"print \"a:\"", false}, {":", true}};
  for (const auto& c : kCases) EXPECT_EQ(IsLabelLine(c.line), c.label) << c.line;
}

// The word counts anywhere in the line and in any letter case, but an endfunction on the same line
// overrides it, as in "function a : endfunction".
TEST(TextSearchTest, FunctionLinesMentionFunctionButNotEndfunction) {
  const struct {
    const char* line;
    bool function;
  } kCases[] = {{"FUNCTION Move(x)", true},
                {"function move(x)", true},
                {"  Function Move(X)", true},
                {"x = myfunction(1)", true},
                {"rem this function draws", true},
                {"EXITFUNCTION", true},
                {"ENDFUNCTION", false},
                {"EndFunction", false},
                {"function a : endfunction", false},
                {"print 1", false},
                {"func tion", false}};
  for (const auto& c : kCases) EXPECT_EQ(IsFunctionLine(c.line), c.function) << c.line;
}

}  // namespace
}  // namespace zorbic
