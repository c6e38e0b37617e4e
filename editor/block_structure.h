// The block structure of a ZORBIC source: which block words pair up
// (IF/ENDIF, FOR/NEXT, DO/LOOP, WHILE/ENDWHILE, REPEAT/UNTIL,
// FUNCTION/ENDFUNCTION, REMSTART/REMEND), which have no partner and why,
// read the way the compiler reads them: only the first word of a statement
// counts, strings, REM comments and REMSTART blocks are no code, and a
// one-line IF ... THEN opens nothing. The stand-in compiler's check and the
// editor's margin marks and folds both come from here.
#ifndef ZORBIC_EDITOR_BLOCK_STRUCTURE_H_
#define ZORBIC_EDITOR_BLOCK_STRUCTURE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

// A block word without a partner.
struct BlockFault {
  int line = 0;        // index from 0
  std::string reason;  // in the compiler's words: "NEXT without FOR"

  bool operator==(const BlockFault&) const = default;
};

// A pair of block words; both lines may be the same.
struct Block {
  int first_line = 0;  // the opener's line, from 0
  int last_line = 0;   // the closer's line

  bool operator==(const Block&) const = default;
};

struct BlockStructure {
  int line_count = 0;  // lines as the text control counts them: line breaks + 1
  // Every unmatched block word, by line. A closer that fits no open block is
  // one fault; one that fits a block further out leaves the blocks inside
  // that one unclosed.
  std::vector<BlockFault> faults;
  std::vector<Block> blocks;  // in the order they close
  // The fault the compiler reports: it stops at the first closer that does
  // not fit and then names the innermost open block (or the closer itself
  // when none is open); at the end, an open REMSTART before any open block.
  std::optional<BlockFault> first_fault;
};

// Reads source bytes whose lines end in CR LF, CR or LF.
BlockStructure ReadBlockStructure(std::string_view bytes);

// The block structure of a text kept up to date as the text is edited.
// The reading of each line depends only on the lines above it through the
// blocks still open at its start; after an edit the lines are read again
// from the edit's first line only until a line starts with the same blocks
// open as before, so typing costs what the lines it touches cost, not what
// the text does.
class BlockReading {
 public:
  BlockReading();
  ~BlockReading();
  BlockReading(const BlockReading&) = delete;
  BlockReading& operator=(const BlockReading&) = delete;

  // Reads `bytes` whole.
  void ReadAll(std::string_view bytes);
  // `bytes` is the text after an edit that replaced the bytes [start,
  // old_end) of the text last read by those now at [start, new_end). An
  // edit that does not fit the text last read makes it read all.
  void Update(std::string_view bytes, size_t start, size_t old_end, size_t new_end);
  // The structure of the text last read; the same as ReadBlockStructure's.
  BlockStructure Structure() const;
  // The text's size as last read, and the lines read by the last call.
  size_t size() const { return size_; }
  int lines_read() const { return lines_read_; }

 private:
  struct Lines;
  size_t size_ = 0;
  int lines_read_ = 0;
  std::unique_ptr<Lines> lines_;
};

// How a line folds: `depth` counts the blocks that hide it when folded, and
// a header line starts at least one block that reaches a later line. A
// block's closing line folds away with it unless it opens the next block.
struct FoldLine {
  int depth = 0;
  bool header = false;

  bool operator==(const FoldLine&) const = default;
};

// One entry per line of `structure`.
std::vector<FoldLine> FoldLines(const BlockStructure& structure);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_BLOCK_STRUCTURE_H_
