// The block structure read for the editor's marks and folds. The first
// fault, which the stand-in compiler reports, is covered by its own cases.
#include "editor/block_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zorbic {
namespace {

// "line:reason" with lines from 1, as a user reads them.
std::vector<std::string> Faults(const BlockStructure& structure) {
  std::vector<std::string> faults;
  for (const BlockFault& fault : structure.faults) {
    faults.push_back(std::to_string(fault.line + 1) + ":" + fault.reason);
  }
  return faults;
}

// "first-last" with lines from 1.
std::vector<std::string> Blocks(const BlockStructure& structure) {
  std::vector<std::string> blocks;
  for (const Block& block : structure.blocks) {
    blocks.push_back(std::to_string(block.first_line + 1) + "-" +
                     std::to_string(block.last_line + 1));
  }
  return blocks;
}

TEST(BlockStructureTest, EveryUnmatchedWordWithItsLineAndReason) {
  const struct {
    const char* name;
    const char* source;
    std::vector<std::string> faults;
    std::vector<std::string> blocks;
  } kCases[] = {
      {"sound and nested",
       "FUNCTION f(a)\rFOR i=1 TO a\rIF i=2\rDO : LOOP\rENDIF\rNEXT i\rENDFUNCTION 0",
       {},
       {"4-4", "3-5", "2-6", "1-7"}},
      {"a stray NEXT", "x=1\rPRINT x\rWAIT KEY\rNEXT i\rEND", {"4:NEXT without FOR"}, {}},
      {"every fault, not just the first",
       "NEXT\rENDIF\rWHILE x\rREPEAT",
       {"1:NEXT without FOR", "2:ENDIF without IF", "3:WHILE without ENDWHILE",
        "4:REPEAT without UNTIL"},
       {}},
      {"two on one line", "LOOP : UNTIL x", {"1:LOOP without DO", "1:UNTIL without REPEAT"}, {}},
      // The closer fits the block further out: the one inside is unclosed,
      // and the closer that then finds nothing open is stray.
      {"closer of an outer block",
       "FOR i\rIF a\rNEXT i\rENDIF",
       {"2:IF without ENDIF", "4:ENDIF without IF"},
       {"1-3"}},
      // The closer fits no open block: it alone is at fault.
      {"closer of no open block", "IF a\rx=1\rNEXT\rENDIF", {"3:NEXT without FOR"}, {"1-4"}},
      {"one-line IF opens nothing",
       "IF a THEN b=1\rIF a THEN FOR i=1 TO 2 : NEXT i\rENDIF",
       {"3:ENDIF without IF"},
       {"2-2"}},
      {"strings, REM and REMSTART are no code",
       "REMSTART\rNEXT\rENDIF\rremend\rPRINT \"NEXT\" : REM NEXT\rx=1 : rem ENDIF",
       {},
       {"1-4"}},
      {"open REMSTART and the block before it",
       "FOR i\rREMSTART\rNEXT",
       {"1:FOR without NEXT", "2:REMSTART without REMEND"},
       {}},
      {"REMEND alone", "x=1\rREMEND", {"2:REMEND without REMSTART"}, {}},
      {"LOOP commands close nothing", "LOOP SOUND 1\rDO\rLOOP MUSIC 2\rLOOP", {}, {"2-4"}},
      {"CR LF and LF end lines too",
       "FOR i\r\nDO\nLOOP\r\n\r\nNEXT\r\nNEXT",
       {"6:NEXT without FOR"},
       {"2-3", "1-5"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const BlockStructure structure = ReadBlockStructure(c.source);
    EXPECT_EQ(Faults(structure), c.faults);
    EXPECT_EQ(Blocks(structure), c.blocks);
  }
}

TEST(BlockStructureTest, TheCompilersFaultMayDifferFromTheMarks) {
  // The compiler stops at the stray NEXT and names the IF; the marks name
  // the NEXT, and the IF, closed later, is sound.
  const BlockStructure structure = ReadBlockStructure("IF a\rx=1\rNEXT\rENDIF");
  ASSERT_TRUE(structure.first_fault.has_value());
  EXPECT_EQ(*structure.first_fault, (BlockFault{0, "IF without ENDIF"}));
  EXPECT_EQ(structure.faults, (std::vector<BlockFault>{{2, "NEXT without FOR"}}));
  EXPECT_FALSE(ReadBlockStructure("FOR i\rNEXT").first_fault.has_value());
}

TEST(BlockStructureTest, LinesCountAsTheTextControlCountsThem) {
  EXPECT_EQ(ReadBlockStructure("").line_count, 1);
  EXPECT_EQ(ReadBlockStructure("a").line_count, 1);
  EXPECT_EQ(ReadBlockStructure("a\r").line_count, 2);
  EXPECT_EQ(ReadBlockStructure("a\r\nb\r\n").line_count, 3);
  EXPECT_EQ(ReadBlockStructure("a\n\rb").line_count, 3);
}

// Each line as its depth, with 'h' for a header.
std::string Folds(const char* source) {
  std::string out;
  for (const FoldLine& line : FoldLines(ReadBlockStructure(source))) {
    if (!out.empty()) out += ' ';
    out += std::to_string(line.depth);
    if (line.header) out += 'h';
  }
  return out;
}

TEST(BlockStructureTest, FoldsHideTheBodyAndTheClosingLine) {
  const struct {
    const char* source;
    const char* folds;
  } kCases[] = {
      {"FOR i\rPRINT i\rNEXT i\rEND", "0h 1 1 0"},
      {"DO\rLOOP", "0h 1"},
      {"DO : LOOP\rx", "0 0"},  // a block on one line folds nothing
      {"FOR i\rDO\rx\rLOOP\rNEXT", "0h 1h 2 2 1"},
      // A line that closes one block and opens the next stays in sight.
      {"DO\rx\rLOOP : DO\ry\rLOOP", "0h 1 0h 1 1"},
      {"IF a : FOR i\rx\rNEXT\rENDIF", "0h 2 2 1"},
      {"REMSTART\rFOR i\rREMEND\rx", "0h 1 1 0"},
      {"IF a\rx=1\rNEXT\rENDIF", "0h 1 1 1"},  // the stray NEXT sits inside the IF
      {"FOR i\rx\rIF a THEN y", "0 0 0"},      // unclosed: nothing folds
      {"x\r", "0 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Folds(c.source), c.folds);
  }
}

// After each edit of the table, and of a long run of random ones, the
// reading kept up to date says what reading the whole new text says.
void ExpectSameAsAFreshReading(const BlockReading& reading, const std::string& text) {
  const BlockStructure kept = reading.Structure();
  const BlockStructure fresh = ReadBlockStructure(text);
  EXPECT_EQ(kept.line_count, fresh.line_count);
  EXPECT_EQ(Faults(kept), Faults(fresh));
  EXPECT_EQ(Blocks(kept), Blocks(fresh));
  EXPECT_EQ(kept.first_fault, fresh.first_fault);
}

struct Edit {
  size_t start, removed;
  std::string inserted;
};

std::string Apply(const std::string& text, const Edit& edit) {
  return text.substr(0, edit.start) + edit.inserted + text.substr(edit.start + edit.removed);
}

TEST(BlockReadingTest, EditsAnywhereGiveWhatAFreshReadingGives) {
  const std::string source =
      "FOR i\r  IF a\r    x=1\r  ENDIF\rNEXT i\rDO\r  y\rLOOP\rREMSTART\rnote\rREMEND\r"
      "WHILE b\r  FUNCTION f()\r  ENDFUNCTION\rENDWHILE";
  const struct {
    const char* what;
    Edit edit;
  } kEdits[] = {
      {"a letter inside a block", {16, 0, "b"}},
      {"an opener's word broken", {1, 1, ""}},
      {"an opener typed into an empty text's first line", {0, 0, "REPEAT\r"}},
      {"a closer taken away", {39, 6, ""}},
      {"two blocks joined by a removed line end", {28, 7, ""}},
      {"a block broken by a line end", {3, 0, "\r"}},
      {"REMSTART opened that swallows the rest", {0, 0, "REMSTART\r"}},
      {"REMEND removed", {68, 6, ""}},
      {"LF put after a CR", {6, 0, "\n"}},
      {"a line added at the end", {std::string::npos, 0, "\rUNTIL x"}},
      {"everything replaced", {0, std::string::npos, "DO\rLOOP"}},
      {"the text emptied", {0, std::string::npos, ""}},
      {"lines pasted in the middle", {20, 0, "FOR j\rNEXT j\rIF q THEN w\rIF r\r"}},
      {"a one-line IF made a block", {22, 0, "IF z\r"}},
  };
  for (const auto& e : kEdits) {
    SCOPED_TRACE(e.what);
    BlockReading reading;
    reading.ReadAll(source);
    Edit edit = e.edit;
    edit.start = std::min(edit.start, source.size());
    edit.removed = std::min(edit.removed, source.size() - edit.start);
    const std::string text = Apply(source, edit);
    reading.Update(text, edit.start, edit.start + edit.removed, edit.start + edit.inserted.size());
    ExpectSameAsAFreshReading(reading, text);
  }
}

TEST(BlockReadingTest, ARunOfRandomEditsStaysRight) {
  const char* kPieces[] = {
      "FOR i",        "NEXT",         "IF a",     "IF a THEN b", "ENDIF",   "DO",
      "LOOP",         "LOOP SOUND 1", "WHILE x",  "ENDWHILE",    "REPEAT",  "UNTIL y",
      "FUNCTION f()", "ENDFUNCTION",  "REMSTART", "REMEND",      "rem for", "\"next\"",
      "x=1",          " : ",          "\r",       "\n",          "\r\n",    "a"};
  std::string text;
  std::mt19937 random(11);
  for (int i = 0; i < 200; ++i) text += std::string(kPieces[random() % 24]) + "\r";
  BlockReading reading;
  reading.ReadAll(text);
  for (int round = 0; round < 600; ++round) {
    Edit edit;
    edit.start = random() % (text.size() + 1);
    edit.removed = std::min<size_t>(random() % 4 == 0 ? random() % 40 : random() % 3,
                                    text.size() - edit.start);
    for (int n = random() % 3; n > 0; --n) edit.inserted += kPieces[random() % 24];
    text = Apply(text, edit);
    reading.Update(text, edit.start, edit.start + edit.removed, edit.start + edit.inserted.size());
    SCOPED_TRACE(round);
    ExpectSameAsAFreshReading(reading, text);
    if (HasFailure()) return;
  }
}

// Typing in a line reads that line, the one before and the next, not the
// text; breaking a block reads on to where it ended.
TEST(BlockReadingTest, AnEditReadsOnlyTheLinesItCanChange) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += i % 10 == 0 ? "FOR i\r" : i % 10 == 9 ? "NEXT\r" : "x=1\r";
  BlockReading reading;
  reading.ReadAll(text);
  EXPECT_EQ(reading.lines_read(), 1001);
  const size_t middle = text.find("x=1", text.size() / 2) + 1;
  text.insert(middle, "a");
  reading.Update(text, middle, middle, middle + 1);
  EXPECT_LE(reading.lines_read(), 3);
  ExpectSameAsAFreshReading(reading, text);
  const size_t opener = text.find("FOR i", text.size() / 2) + 1;
  text.insert(opener, "a");  // FaOR: the NEXT nine lines on is alone now
  reading.Update(text, opener, opener, opener + 1);
  EXPECT_LE(reading.lines_read(), 12);
  ExpectSameAsAFreshReading(reading, text);
  // A block opened at the top moves every block below: all of it is read.
  text.insert(0, "DO\r");
  reading.Update(text, 0, 0, 3);
  EXPECT_EQ(reading.lines_read(), 1002);
  ExpectSameAsAFreshReading(reading, text);
}

}  // namespace
}  // namespace zorbic
