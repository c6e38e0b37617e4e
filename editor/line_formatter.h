// The keyword case formatter on one line's bytes: command words outside
// strings and comments become upper case, the text after REM lower case,
// everything else keeps its case. The result always has the line's length.
#ifndef ZORBIC_EDITOR_LINE_FORMATTER_H_
#define ZORBIC_EDITOR_LINE_FORMATTER_H_

#include <string>
#include <string_view>

namespace zorbic {

// A word match found by the scan: `length` bytes at `position` (from 0)
// stand for the table word of `slot`.
struct WordMatch {
  int position;
  int length;
  int slot;
};

// Formats one line. Needs the keyword table loaded.
std::string FormatLineText(std::string_view line);

// The highest table slot whose word matches `line` at `position` (case of
// letters ignored), or -1. Does not apply the character-before rule.
int MatchWordAt(std::string_view line, size_t position);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_LINE_FORMATTER_H_
