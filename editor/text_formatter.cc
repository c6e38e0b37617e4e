#include "editor/text_formatter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "editor/byte_classes.h"
#include "editor/byte_lanes.h"
#include "editor/case_map.h"
#include "editor/word_trie.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

// Words are copied from their fields 8 bytes at a time.
static_assert(kKeywordFieldSize % 8 == 0);

// Where a line has got to: words are matched in code only.
enum class Mode { kCode, kString, kComment };

// Writes the word of `slot` over the text's bytes from `at`; says whether
// they differ.
bool WriteWord(int slot, const unsigned char* at, const unsigned char* end, unsigned char* to) {
  // The words are upper case: copying one upper-cases the letters.
  const size_t length = WordLength(slot);
  const char* word = WordText(slot);
  bool differs = false;
  for (size_t i = 0; i < length; i += 8) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, word + i, 8);
    const int past_end = static_cast<int>(8 * (8 - std::min<size_t>(length - i, 8)));
    differs |= ((lanes::Load(at + i, end) ^ bytes) << past_end) != 0;
  }
  std::memcpy(to, word, length);
  return differs;
}

// Writes the bytes [from, to) lower-cased; says whether any changed.
bool WriteComment(const unsigned char* from, const unsigned char* to, unsigned char* out) {
  bool differs = false;
  for (; from < to; ++from, ++out) {
    *out = LowerByte(*from);
    differs |= *out != *from;
  }
  return differs;
}

}  // namespace

// The text goes in blocks of 64 bytes, each first sorted into bit masks of
// the bytes that matter (quotes, line ends, bytes that may begin a word) and
// copied to the output as it is. Then only those places are visited: a word
// is matched and written over its copy, a comment lower-cased, a line end
// written as CR LF. Most bytes are never looked at one by one.
FormattedLines FormatLines(std::string_view text, bool final, char* out_chars) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const unsigned char* const end = in + n;
  auto* out = reinterpret_cast<unsigned char*>(out_chars);
  // The output runs ahead of the input by one byte for each line end that
  // is not CR LF.
  size_t grown = 0;
  size_t line = 0;  // where the line being formatted starts
  bool changed = false, line_changed = false;
  Mode mode = Mode::kCode;
  size_t p = 0;  // the next byte to deal with
  for (size_t block = 0; block < n; block += kBlockBytes) {
    const size_t block_end = std::min(n, block + kBlockBytes);
    const ByteClasses classes = ClassifyBlock(in + block, block_end - block);
    // A word may begin at 0x41-0x7A after a byte below 0x41 (so also at the
    // start of a line, after its line end).
    const bool high_before = block > 0 && in[block - 1] >= 0x41;
    const std::uint64_t starts = classes.letters & ~(classes.highs << 1 | high_before);
    if (p < block_end) {
      const size_t from = std::max(p, block);
      std::memcpy(out + from + grown, in + from, block_end - from);
    }
    while (p < block_end) {
      std::uint64_t events = classes.ends;
      if (mode != Mode::kComment) events |= classes.quotes;
      if (mode == Mode::kCode) events |= starts;
      if (p > block) events &= ~std::uint64_t{0} << (p - block);
      if (events == 0) {
        if (mode == Mode::kComment)
          line_changed |= WriteComment(in + p, in + block_end, out + p + grown);
        p = block_end;
        break;
      }
      const size_t at = block + static_cast<size_t>(std::countr_zero(events));
      const unsigned char c = in[at];
      if (c == '"') {
        // Nothing inside a string is matched.
        mode = mode == Mode::kCode ? Mode::kString : Mode::kCode;
        p = at + 1;
        continue;
      }
      if (c <= '\r') {  // a line end: NUL, LF or CR
        // A CR at the end may be the start of a CR LF.
        if (c == '\r' && at + 1 == n && !final) return {line, line + grown, changed};
        if (mode == Mode::kComment) line_changed |= WriteComment(in + p, in + at, out + p + grown);
        // CR LF is one line end; LF CR is two. Any other end becomes CR LF.
        const bool cr_lf = c == '\r' && at + 1 < n && in[at + 1] == '\n';
        out[at + grown] = '\r';
        out[at + grown + 1] = '\n';
        changed |= line_changed || !cr_lf;
        line_changed = false;
        mode = Mode::kCode;
        p = line = at + (cr_lf ? 2 : 1);
        if (!cr_lf) {
          // The rest of the block one byte further on.
          ++grown;
          if (p < block_end) std::memcpy(out + p + grown, in + p, block_end - p);
        }
        continue;
      }
      const int slot = MatchWord(in + at, end);
      if (slot < 0) {
        p = at + 1;
        continue;
      }
      line_changed |= WriteWord(slot, in + at, end, out + at + grown);
      p = at + WordLength(slot);
      if (IsCommentWord(slot)) mode = Mode::kComment;
    }
  }
  if (!final || line == n) return {line, line + grown, changed};
  // The last line has no line end of its own.
  out[n + grown] = '\r';
  out[n + grown + 1] = '\n';
  return {n, n + grown + 2, true};
}

}  // namespace zorbic
