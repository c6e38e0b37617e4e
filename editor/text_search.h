// The scans behind Find and the Goto lists, on plain line texts.
#ifndef ZORBIC_EDITOR_TEXT_SEARCH_H_
#define ZORBIC_EDITOR_TEXT_SEARCH_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorbic {

struct FindHit {
  int line;    // from 0
  int column;  // from 1
  int length;
};

// The first occurrence of `text` that begins on line `first_line` at
// `first_column` or later, or on a later line; never wraps. With
// `ignore_case` both sides are lower-cased first. A start column below 1
// counts as 1; one more than a place past the end of the line finds nothing
// there. An empty text is found at the start column.
std::optional<FindHit> FindForward(const std::function<std::string(int)>& line_text, int line_count,
                                   int first_line, int first_column, std::string_view text,
                                   bool ignore_case);

// A label line ends with a colon; nothing is trimmed.
bool IsLabelLine(std::string_view line);
// A function line mentions "function" but not "endfunction", in any case,
// anywhere.
bool IsFunctionLine(std::string_view line);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_TEXT_SEARCH_H_
