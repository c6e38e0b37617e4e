/*
 * Tries the possible word starts near the end of the line from left to right, so the longest
 * stretch that begins a table word wins.
 */
#include "editor/completion.h"

#include <string>

#include "editor/case_map.h"
#include "tools/keyword_table.h"

namespace zorbic {

CommandWordChoice ChooseCommandWords(std::string_view before) {
  CommandWordChoice choice;
  constexpr size_t kLongest = kKeywordFieldSize;
  const size_t size = before.size();
  for (size_t from = size > kLongest ? size - kLongest : 0; from < size; ++from) {
    const unsigned char c = static_cast<unsigned char>(before[from]);
    const unsigned char prev = from == 0 ? 0 : static_cast<unsigned char>(before[from - 1]);
    // In "x=go" the g qualifies, as = is 0x3D, but the o after it does not.
    if (c < 0x41 || c > 0x7A || prev >= 0x41) continue;
    const std::string typed = UpperText(before.substr(from));
    for (int slot = 0; slot < kKeywordSlots; ++slot) {
      const std::string_view word = KeywordAt(slot);
      // An empty table word never matches, since typed holds at least one byte.
      if (word.size() >= typed.size() && word.substr(0, typed.size()) == typed) {
        choice.matches.push_back(slot);
      }
    }
    if (!choice.matches.empty()) {
      choice.start = from;
      return choice;
    }
  }
  return choice;
}

}  // namespace zorbic
