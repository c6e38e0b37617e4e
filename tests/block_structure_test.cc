// The block structure read for the editor's marks and folds. The first
// fault, which the stand-in compiler reports, is covered by its own cases.
#include "editor/block_structure.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zorbic
