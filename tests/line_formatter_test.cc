/*
 * Tests the line formatter, which puts table words into capitals and comment text into lower case.
 * Fixed pairs of lines run through both the formatter and a plain reference version, so the
 * reference is itself tied to known results. Generated lines then only need the two to agree. A
 * last test formats its own output again, which must change nothing.
 */
#include "editor/line_formatter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/reference_formatter.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

class LineFormatterTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite; matching has no words to find until the table is
  // loaded.
  static void SetUpTestSuite() { LoadKeywordTable(); }
};

TEST_F(LineFormatterTest, FormatsTheHouseStyleCases) {
  const struct {
    const char* before;
    const char* after;
  } kCases[] = {
      {"if a=1 then print \"hello\" else gosub jump",
       "IF a=1 THEN PRINT \"hello\" ELSE GOSUB jump"},
      {"Sync On : sync rate 60", "SYNC ON : SYNC RATE 60"},
      {"   wait key", "   WAIT KEY"},
      {"printer=1", "PRINTer=1"},
      {"ending=1", "ENDing=1"},
      {"endif", "ENDIF"},
      {"myprint x", "myprint x"},
      {"my_print x", "my_print x"},
      {"x=[print]", "x=[print]"},
      {"x1print", "x1PRINT"},
      {"a$print", "a$PRINT"},
      {"print\"a\"print", "PRINT\"a\"PRINT"},
      {"print \"unterminated then", "PRINT \"unterminated then"},
      {"print \"if a then\" : rem Check THIS Print", "PRINT \"if a then\" : REM check this print"},
      {"REM Hello \"World\" IF", "REM hello \"world\" if"},
      {"x=Remainder(A)", "x=REMainder(a)"},
      {"remstart Old Code", "REMSTART Old Code"},
      {"' print it", "' PRINT it"},
      {"  #include \"lib.zra\"", "  #INClude \"lib.zra\""},
      {"set  text font \"arial\"", "set  TEXT font \"arial\""},
      {"Set Text Font \"arial\"", "SET TEXT FONT \"arial\""},
      {"x=rgb (1,2,3)", "x=RGB (1,2,3)"},
      {"write memblock byte 1,0,255", "WRITE MEMBLOCK byte 1,0,255"},
      {"make memblock from bitmap 1,1", "MAKE MEMBLOCK FROM BITMAP 1,1"},
      {"", ""},
      // The trailing blank belongs to the word and must stand in the line.
      {"joystick fire x (1)", "JOYSTICK FIRE X (1)"},
      {"joystick fire x", "joystick fire x"},
      // Bytes from 0x80 up never start a word and block the next one; in a
      // comment 0xC0-0xDF lower-case like the letters.
      {"\xE9print rem \xC9T\xC9", "\xE9print REM \xE9t\xE9"},
      {"\tprint\x7Fprint", "\tPRINT\x7Fprint"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(FormatLineText(c.before), c.after);
    EXPECT_EQ(test::ReferenceFormatLine(c.before), c.after);
  }
}

TEST_F(LineFormatterTest, HighestSlotWinsAmongWordsMatchingAtOnePlace) {
  EXPECT_EQ(KeywordAt(MatchWordAt("sync on", 0)), "SYNC ON");
  // WRITE MEMBLOCK BYTE in slot 719 matches here too, but WRITE MEMBLOCK in slot 743 wins. That is
  // why the case above leaves "byte" in lower case.
  EXPECT_EQ(KeywordAt(MatchWordAt("write memblock byte", 0)), "WRITE MEMBLOCK");
  EXPECT_EQ(MatchWordAt("zzz", 0), -1);
  // Words that begin outside A..z are never matched.
  EXPECT_EQ(FormatLineText("| & #include"), "| & #INClude");
}

// Lines built from table words, fragments and awkward bytes: the fast
// formatter and the literal scan must agree byte for byte.
TEST_F(LineFormatterTest, AgreesWithTheLiteralScanOnGeneratedLines) {
  // A fixed seed gives the same lines in each run, so a failure can be repeated. The table pieces
  // draw from the same generator, and changing how they draw changes the lines too.
  std::mt19937 random(20261220);
  std::vector<std::string> pieces = test::TableWordPieces(random);
  for (const char* extra :
       {" ", "  ", "\"",  ":",    "=", "(",    ")",    "1",    "x",    "_",    "[",
        "`", "\t", "rem", "REM ", "$", "\xC4", "\xE4", "\x7F", "\x80", "\xFF", "a"}) {
    // Each fragment goes in 40 times, so that blanks, quotes and 8-bit bytes turn up often among
    // the many table words.
    for (int i = 0; i < 40; ++i) pieces.push_back(extra);
  }
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    // From 0 to 11 pieces, the empty line included.
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) line += pieces[random() % pieces.size()];
    ASSERT_EQ(FormatLineText(line), test::ReferenceFormatLine(line)) << "line: " << line;
  }
}

TEST_F(LineFormatterTest, FormattingTwiceChangesNothingMore) {
  for (const char* line :
       {"if a then print \"x\" : rem Z", "Set Text Font \"arial\"", "x=Remainder(A)"}) {
    const std::string once = FormatLineText(line);
    EXPECT_EQ(FormatLineText(once), once) << line;
    // Only the case of letters may change, so the length must stay the same.
    EXPECT_EQ(once.size(), std::string(line).size());
  }
}

}  // namespace
}  // namespace zorbic
