/*
 * Fetches lines one at a time through a callback and searches each as plain bytes, stopping at the
 * first hit; the two line tests keep no state.
 */
#include "editor/text_search.h"

#include <algorithm>

#include "editor/case_map.h"

namespace zorbic {

std::optional<FindHit> FindForward(const std::function<std::string(int)>& line_text, int line_count,
                                   int first_line, int first_column, std::string_view text,
                                   bool ignore_case) {
  const std::string wanted = ignore_case ? LowerText(text) : std::string(text);
  int column = std::max(first_column, 1);
  // The start column holds for the first line only; the loop step sets it back to 1.
  for (int line = std::max(first_line, 0); line < line_count; ++line, column = 1) {
    std::string haystack = line_text(line);
    if (ignore_case) haystack = LowerText(haystack);
    // On a 4-byte line column 5 still passes, so an empty text is found there; column 6 moves on
    // to the next line.
    if (static_cast<size_t>(column) > haystack.size() + 1) continue;
    const size_t at = haystack.find(wanted, static_cast<size_t>(column - 1));
    if (at != std::string::npos) {
      return FindHit{line, static_cast<int>(at) + 1, static_cast<int>(wanted.size())};
    }
  }
  return std::nullopt;
}

bool IsLabelLine(std::string_view line) { return !line.empty() && line.back() == ':'; }

bool IsFunctionLine(std::string_view line) {
  const std::string lower = LowerText(line);
  return lower.find("function") != std::string::npos &&
         lower.find("endfunction") == std::string::npos;
}

}  // namespace zorbic
