#include "editor/block_structure.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zorbic {
namespace {

// The words that matter to blocks. Openers and closers run in parallel, so
// kind k opens with kIf + k and closes with kEndif + k.
enum Word : std::uint8_t {
  kOtherWord,
  kIf,
  kFor,
  kDo,
  kWhile,
  kRepeat,
  kFunction,
  kEndif,
  kNext,
  kLoop,
  kEndwhile,
  kUntil,
  kEndfunction,
  kThen,
  kRem,
  kRemstart,
  kRemend,
};

constexpr int kKindCount = 6;
constexpr int kDoKind = kDo - kIf;

struct BlockKind {
  std::string_view opener;
  std::string_view closer;
};

constexpr std::array<BlockKind, kKindCount> kKinds = {{
    {"IF", "ENDIF"},
    {"FOR", "NEXT"},
    {"DO", "LOOP"},
    {"WHILE", "ENDWHILE"},
    {"REPEAT", "UNTIL"},
    {"FUNCTION", "ENDFUNCTION"},
}};

// Variable suffixes and 8-bit letters belong to names, so "NEXT$" or "FORé"
// are names, not keywords.
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || c == '#' || c >= 0x80;
  }
  return table;
}();

bool IsNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

// Where the rest of a statement can hold something that matters: its end,
// a string, or the first letter of THEN.
constexpr std::array<bool, 256> kStopBytes = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {':', '"', 'T', 't'}) table[c] = true;
  return table;
}();

// Whether `name` spells the upper-case `word` in any case. Among name bytes
// only letters meet a letter once both have bit 5 set.
bool Spells(std::string_view name, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if ((name[i] | 0x20) != (word[i] | 0x20)) return false;
  }
  return true;
}

// The block word a name spells in any case, without building a string: the
// scan meets every name of the text.
Word Classify(std::string_view n) {
  switch (n.size()) {
    case 2:
      return Spells(n, "IF") ? kIf : Spells(n, "DO") ? kDo : kOtherWord;
    case 3:
      return Spells(n, "FOR") ? kFor : Spells(n, "REM") ? kRem : kOtherWord;
    case 4:
      return Spells(n, "NEXT")   ? kNext
             : Spells(n, "LOOP") ? kLoop
             : Spells(n, "THEN") ? kThen
                                 : kOtherWord;
    case 5:
      return Spells(n, "ENDIF")   ? kEndif
             : Spells(n, "WHILE") ? kWhile
             : Spells(n, "UNTIL") ? kUntil
                                  : kOtherWord;
    case 6:
      return Spells(n, "REPEAT") ? kRepeat : Spells(n, "REMEND") ? kRemend : kOtherWord;
    case 8:
      return Spells(n, "FUNCTION")   ? kFunction
             : Spells(n, "REMSTART") ? kRemstart
             : Spells(n, "ENDWHILE") ? kEndwhile
                                     : kOtherWord;
    case 11:
      return Spells(n, "ENDFUNCTION") ? kEndfunction : kOtherWord;
    default:
      return kOtherWord;
  }
}

std::string Without(std::string_view what, std::string_view missing) {
  std::string reason(what);
  reason += " without ";
  reason += missing;
  return reason;
}

// One statement as far as blocks care: its first word (kOtherWord also when
// it starts with anything but a name) and whether more follows it.
struct Statement {
  Word first_word;
  bool has_more;
};

struct OpenBlock {
  int kind;
  int line;
};

class Reader {
 public:
  BlockStructure Read(std::string_view bytes) {
    // Where the next CR and the next LF stand, each looked for only once
    // passed: most texts hold just one of the two.
    size_t next_cr = bytes.find('\r');
    size_t next_lf = bytes.find('\n');
    int line = 0;
    size_t start = 0;
    while (true) {
      if (next_cr < start) next_cr = bytes.find('\r', start);
      if (next_lf < start) next_lf = bytes.find('\n', start);
      const size_t end = std::min({next_cr, next_lf, bytes.size()});
      ScanLine(bytes.substr(start, end - start), line);
      for (const Statement& statement : statements_) Apply(statement, line);
      if (end >= bytes.size()) break;
      const bool crlf = end == next_cr && next_lf == end + 1;
      start = end + (crlf ? 2 : 1);
      ++line;
    }
    result_.line_count = line + 1;
    Finish();
    return std::move(result_);
  }

 private:
  // Splits one line into statements at ':' and after THEN (so the
  // statements of a one-line IF count too), skipping strings, REM comments
  // and REMSTART blocks, which run from line to line.
  void ScanLine(std::string_view text, int line) {
    statements_.clear();
    has_then_ = false;
    bool at_start = true;
    size_t at = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (in_rem_block_) {
        // Nothing in a block is code: it runs to the word REMEND, wherever it stands.
        if (IsNameByte(c)) {
          const std::string_view name = ReadName(text, &at);
          if (name.size() == 6 && Spells(name, "REMEND")) {
            in_rem_block_ = false;
            at_start = true;
            result_.blocks.push_back({rem_block_line_, line});
          }
        } else {
          ++at;
        }
        continue;
      }
      if (c == ' ' || c == '\t') {
        ++at;
        continue;
      }
      if (c == ':') {
        at_start = true;
        ++at;
        continue;
      }
      if (!at_start) {
        statements_.back().has_more = true;
        at = SkipRestOfStatement(text, at, &at_start);
        continue;
      }
      at_start = false;
      if (!IsNameByte(c)) {
        statements_.push_back({kOtherWord, false});
        at = c == '"' ? SkipString(text, at) : at + 1;
        continue;
      }
      const Word word = Classify(ReadName(text, &at));
      if (word == kRem) break;
      if (word == kRemstart) {
        in_rem_block_ = true;
        rem_block_line_ = line;
        at_start = true;
        continue;
      }
      statements_.push_back({word, false});
      if (word == kThen) {
        has_then_ = true;
        at_start = true;
      }
    }
  }

  // Past a statement's first word only a ':', a string and the word THEN
  // matter; the scan runs over everything else without looking at names.
  // Returns where the next ':' or the end of the line is, or just past THEN.
  size_t SkipRestOfStatement(std::string_view text, size_t at, bool* at_start) {
    while (at < text.size()) {
      const char c = text[at];
      if (!kStopBytes[static_cast<unsigned char>(c)]) {
        ++at;
      } else if (c == ':') {
        return at;
      } else if (c == '"') {
        at = SkipString(text, at);
      } else if (at > 0 && IsNameByte(text[at - 1])) {
        ++at;  // a T inside a name
      } else {
        const std::string_view name = ReadName(text, &at);
        if (name.size() == 4 && Spells(name, "THEN")) {
          has_then_ = true;
          *at_start = true;
          return at;
        }
      }
    }
    return at;
  }

  // No escapes; an unclosed string ends with its line.
  static size_t SkipString(std::string_view text, size_t quote) {
    const size_t close = text.find('"', quote + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
  }

  static std::string_view ReadName(std::string_view text, size_t* at) {
    const size_t from = *at;
    while (*at < text.size() && IsNameByte(text[*at])) ++*at;
    return text.substr(from, *at - from);
  }

  void Fault(int line, std::string reason) {
    if (!result_.first_fault) result_.first_fault = BlockFault{line, reason};
    result_.faults.push_back({line, std::move(reason)});
  }

  // A fault the compiler would not report first, since it stops earlier.
  void LaterFault(int line, std::string reason) {
    result_.faults.push_back({line, std::move(reason)});
  }

  static std::string Unclosed(const OpenBlock& block) {
    return Without(kKinds[block.kind].opener, kKinds[block.kind].closer);
  }

  void Apply(const Statement& statement, int line) {
    const Word word = statement.first_word;
    if (word == kRemend) {
      Fault(line, Without("REMEND", "REMSTART"));
      return;
    }
    if (word >= kIf && word < kIf + kKindCount) {
      // A THEN anywhere on the line makes the IF a one-line IF.
      if (word == kIf && has_then_) return;
      open_.push_back({word - kIf, line});
      return;
    }
    if (word < kEndif || word >= kEndif + kKindCount) return;
    const int kind = word - kEndif;
    // LOOP SOUND, LOOP MUSIC and their kin are commands, not loop ends.
    if (kind == kDoKind && statement.has_more) return;
    if (open_.empty()) {
      Fault(line, Without(kKinds[kind].closer, kKinds[kind].opener));
      return;
    }
    if (open_.back().kind != kind) {
      // The compiler blames the innermost block; the marks blame what a
      // reader would: the blocks inside the one this closer fits, or the
      // closer itself when it fits none.
      if (!result_.first_fault)
        result_.first_fault = BlockFault{open_.back().line, Unclosed(open_.back())};
      auto fits = std::find_if(open_.rbegin(), open_.rend(),
                               [kind](const OpenBlock& block) { return block.kind == kind; });
      if (fits == open_.rend()) {
        LaterFault(line, Without(kKinds[kind].closer, kKinds[kind].opener));
        return;
      }
      while (open_.back().kind != kind) {
        LaterFault(open_.back().line, Unclosed(open_.back()));
        open_.pop_back();
      }
    }
    result_.blocks.push_back({open_.back().line, line});
    open_.pop_back();
  }

  void Finish() {
    // An open REMSTART swallows whatever would have closed the other blocks.
    if (in_rem_block_) Fault(rem_block_line_, Without("REMSTART", "REMEND"));
    for (auto block = open_.rbegin(); block != open_.rend(); ++block) {
      Fault(block->line, Unclosed(*block));
    }
    std::stable_sort(result_.faults.begin(), result_.faults.end(),
                     [](const BlockFault& a, const BlockFault& b) { return a.line < b.line; });
  }

  BlockStructure result_;
  std::vector<Statement> statements_;
  std::vector<OpenBlock> open_;
  bool has_then_ = false;
  bool in_rem_block_ = false;
  int rem_block_line_ = 0;
};

}  // namespace

BlockStructure ReadBlockStructure(std::string_view bytes) { return Reader().Read(bytes); }

std::vector<FoldLine> FoldLines(const BlockStructure& structure) {
  const int count = structure.line_count;
  std::vector<FoldLine> lines(static_cast<size_t>(count));
  // Depth changes where blocks' hidden ranges begin and end, and the blocks
  // that close on each line.
  std::vector<int> change(static_cast<size_t>(count) + 1, 0);
  std::vector<int> closing(static_cast<size_t>(count), 0);
  for (const Block& block : structure.blocks) {
    if (block.last_line <= block.first_line || block.first_line < 0 || block.last_line >= count) {
      continue;
    }
    lines[block.first_line].header = true;
    ++change[block.first_line + 1];
    --change[block.last_line + 1];
    ++closing[block.last_line];
  }
  int depth = 0;
  for (int line = 0; line < count; ++line) {
    depth += change[line];
    // A header stays visible beside the block it closes, so the block it
    // opens can fold below it.
    lines[line].depth = lines[line].header ? depth - closing[line] : depth;
  }
  return lines;
}

}  // namespace zorbic
