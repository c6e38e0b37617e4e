// The command words offered to complete what is typed before the caret:
// the editor's completion list and the language server's both come from
// here.
#ifndef ZORBIC_EDITOR_COMPLETION_H_
#define ZORBIC_EDITOR_COMPLETION_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorbic {

struct CommandWordChoice {
  size_t start = 0;          // where the typed part begins in the text before the caret
  std::vector<int> matches;  // the table slots whose words begin with it, in slot order
};

// The longest stretch at the end of `before` (the line up to the caret)
// that could begin a command word (where the formatter would start one)
// and begins some word of the table, at most a table field long; no matches
// when there is none.
CommandWordChoice ChooseCommandWords(std::string_view before);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_COMPLETION_H_
