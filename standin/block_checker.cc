#include "standin/block_checker.h"

#include <array>
#include <vector>

namespace zorbic {
namespace {

struct BlockKind {
  std::string_view opener;
  std::string_view closer;
};

enum Kind { kIf, kFor, kDo, kWhile, kRepeat, kFunction };

constexpr std::array<BlockKind, 6> kKinds = {{
    {"IF", "ENDIF"},
    {"FOR", "NEXT"},
    {"DO", "LOOP"},
    {"WHILE", "ENDWHILE"},
    {"REPEAT", "UNTIL"},
    {"FUNCTION", "ENDFUNCTION"},
}};

// One statement as far as blocks care: its first word, upper-cased ("" when
// it starts with anything but a word), and whether more follows it.
struct Statement {
  std::string first_word;
  bool has_more = false;
};

struct Line {
  std::vector<Statement> statements;
  bool has_then = false;
};

// Variable suffixes and 8-bit letters belong to names, so "NEXT$" or "FORé"
// are names, not keywords.
bool IsNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c >= 0x80;
}

// Reads the name starting at `*at`, upper-cased, and moves past it.
std::string ReadWord(std::string_view text, size_t* at) {
  std::string word;
  while (*at < text.size() && IsNameByte(static_cast<unsigned char>(text[*at]))) {
    const unsigned char c = static_cast<unsigned char>(text[*at]);
    word.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    ++*at;
  }
  return word;
}

// Splits one line into statements at ':' and after THEN (so the statements of
// a one-line IF count too), skipping strings, REM comments and REMSTART
// blocks. `in_rem_block` carries a REMSTART block from line to line.
Line ScanLine(std::string_view text, int line_number, bool* in_rem_block, int* rem_block_line) {
  Line line;
  bool at_start = true;
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (*in_rem_block) {
      // Nothing in a block is code: it runs to the word REMEND, wherever it stands.
      if (IsNameByte(c)) {
        if (ReadWord(text, &at) == "REMEND") {
          *in_rem_block = false;
          at_start = true;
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
    if (IsNameByte(c)) {
      std::string word = ReadWord(text, &at);
      if (at_start) {
        if (word == "REM") break;
        if (word == "REMSTART") {
          *in_rem_block = true;
          *rem_block_line = line_number;
          continue;
        }
        line.statements.push_back({word, false});
        at_start = false;
      } else {
        line.statements.back().has_more = true;
      }
      if (word == "THEN") {
        line.has_then = true;
        at_start = true;
      }
      continue;
    }
    if (at_start) {
      line.statements.push_back({"", false});
      at_start = false;
    } else {
      line.statements.back().has_more = true;
    }
    if (c == '"') {
      // No escapes; an unclosed string ends with its line.
      const size_t close = text.find('"', at + 1);
      at = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      ++at;
    }
  }
  return line;
}

std::string Fault(std::string_view what, std::string_view missing, int line_number) {
  std::string message(what);
  message += " without ";
  message += missing;
  message += " at line ";
  message += std::to_string(line_number);
  return message;
}

struct OpenBlock {
  int kind;
  int line_number;
};

// Applies one statement to the stack of open blocks; returns a fault or "".
std::string Apply(const Statement& statement, const Line& line, int line_number,
                  std::vector<OpenBlock>* open) {
  const std::string& word = statement.first_word;
  if (word.empty()) return "";
  if (word == "REMEND") return Fault("REMEND", "REMSTART", line_number);
  for (int kind = 0; kind < static_cast<int>(kKinds.size()); ++kind) {
    const BlockKind& block = kKinds[kind];
    if (word == block.opener) {
      // A THEN anywhere on the line makes the IF a one-line IF.
      if (kind == kIf && line.has_then) return "";
      open->push_back({kind, line_number});
      return "";
    }
    if (word == block.closer) {
      // LOOP SOUND, LOOP MUSIC and their kin are commands, not loop ends.
      if (kind == kDo && statement.has_more) return "";
      if (open->empty()) return Fault(block.closer, block.opener, line_number);
      const OpenBlock innermost = open->back();
      if (innermost.kind != kind) {
        return Fault(kKinds[innermost.kind].opener, kKinds[innermost.kind].closer,
                     innermost.line_number);
      }
      open->pop_back();
      return "";
    }
  }
  return "";
}

}  // namespace

std::string CheckSource(std::string_view bytes) {
  std::vector<OpenBlock> open;
  bool in_rem_block = false;
  int rem_block_line = 0;
  int line_number = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    ++line_number;
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const Line line =
        ScanLine(bytes.substr(start, end - start), line_number, &in_rem_block, &rem_block_line);
    for (const Statement& statement : line.statements) {
      std::string fault = Apply(statement, line, line_number, &open);
      if (!fault.empty()) return fault;
    }
    start = end;
    if (start < bytes.size()) {
      const bool crlf =
          bytes[start] == '\r' && start + 1 < bytes.size() && bytes[start + 1] == '\n';
      start += crlf ? 2 : 1;
    }
  }
  // An open REMSTART swallows whatever would have closed the other blocks.
  if (in_rem_block) return Fault("REMSTART", "REMEND", rem_block_line);
  if (!open.empty()) {
    const OpenBlock& innermost = open.back();
    return Fault(kKinds[innermost.kind].opener, kKinds[innermost.kind].closer,
                 innermost.line_number);
  }
  return "";
}

}  // namespace zorbic
