// The command words as a trie built when the program is compiled: the
// formatter's and the colouring's question "which word matches here?" in a
// few steps, and nothing to build when a program starts.
#ifndef ZORBIC_EDITOR_WORD_TRIE_H_
#define ZORBIC_EDITOR_WORD_TRIE_H_

#include <array>
#include <cstdint>

#include "tools/keyword_fields.h"
#include "tools/keyword_table.h"

namespace zorbic {

// The highest table slot whose word matches the bytes from `p` (case of
// letters ignored), or -1; the same answer as trying every slot from the top
// down. Reads no byte from `end` on.
int MatchWord(const unsigned char* p, const unsigned char* end);

namespace word_trie_internal {

struct WordFacts {
  std::array<std::uint8_t, kKeywordSlots> length{};
  std::array<bool, kKeywordSlots> comment{};
};

constexpr WordFacts MakeWordFacts() {
  WordFacts facts;
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    const char* field = kKeywordFields[slot];
    int n = 0;
    while (n < kKeywordFieldSize && field[n] != '\0') ++n;
    facts.length[slot] = static_cast<std::uint8_t>(n);
    facts.comment[slot] =
        n == 3 && (field[0] | 0x20) == 'r' && (field[1] | 0x20) == 'e' && (field[2] | 0x20) == 'm';
  }
  return facts;
}

inline constexpr WordFacts kWordFacts = MakeWordFacts();

}  // namespace word_trie_internal

// The word of a slot MatchWord returned, as the table writes it (upper case),
// and its length.
inline const char* WordText(int slot) { return kKeywordFields[slot]; }
inline int WordLength(int slot) { return word_trie_internal::kWordFacts.length[slot]; }
// Whether the word comments out the rest of its line (REM).
inline bool IsCommentWord(int slot) { return word_trie_internal::kWordFacts.comment[slot]; }

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_WORD_TRIE_H_
