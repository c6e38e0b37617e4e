#include "editor/text_formatter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "editor/byte_classes.h"
#include "editor/byte_lanes.h"
#include "editor/case_map.h"
#include "editor/word_trie.h"

namespace zorbic {
namespace {

// Bit i set where an odd number of bits 0 to i of `bits` are.
constexpr std::uint64_t PrefixParity(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

// The bits from `bit` up.
constexpr std::uint64_t From(size_t bit) { return bit < 64 ? ~std::uint64_t{0} << bit : 0; }

// Writes the `length` bytes of a word matched at `at` in upper case to `to`,
// and 8 - length % 8 bytes after it as they are; says whether any changed.
// A match means those bytes are the word's, letters in either case.
bool WriteWord(size_t length, const unsigned char* at, const unsigned char* end,
               unsigned char* to) {
  std::uint64_t lower_case = 0;
  for (size_t i = 0; i < length; i += 8) {
    const std::uint64_t bytes = lanes::Load(at + i, end);
    const std::uint64_t mask =
        length - i >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (length - i))) - 1;
    const std::uint64_t letters = lanes::LowerCaseLetters(bytes) & mask;
    const std::uint64_t upper = bytes ^ (letters >> 2);
    std::memcpy(to + i, &upper, 8);
    lower_case |= letters;
  }
  return lower_case != 0;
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
// copied to the output as it is. The strings of a line follow from its
// quotes by a running parity. Then only the line ends and the places where
// a word may begin are visited: a word is matched and written over its copy,
// a comment lower-cased, a line end written as CR LF. Most bytes are never
// looked at one by one.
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
  bool comment = false;    // the rest of the line is after REM
  bool in_string = false;  // at the start of the block, unless `comment`
  size_t p = 0;            // the next byte to deal with
  for (size_t block = 0; block < n; block += kBlockBytes) {
    const size_t block_end = std::min(n, block + kBlockBytes);
    const ByteClasses classes = ClassifyBlock(in + block, block_end - block);
    // A word may begin at 0x41-0x7A after a byte below 0x41 (so also at the
    // start of a line, after its line end).
    const bool high_before = block > 0 && in[block - 1] >= 0x41;
    const std::uint64_t starts = classes.letters & ~(classes.highs << 1 | high_before);
    if (p == block && block_end - block == kBlockBytes) {
      std::memcpy(out + block + grown, in + block, kBlockBytes);
    } else if (p < block_end) {
      const size_t from = std::max(p, block);
      std::memcpy(out + from + grown, in + from, block_end - from);
    }
    // Where a word may begin, and the line ends, from bit `first` on; in a
    // string from there when `string` says so.
    std::uint64_t strings = 0;
    const auto places = [&](size_t first, bool string) {
      strings = PrefixParity(classes.quotes & From(first)) ^ (string ? ~std::uint64_t{0} : 0);
      return ((starts & ~strings) | classes.ends) & From(first);
    };
    std::uint64_t visit = places(p - block, in_string);
    while (p < block_end) {
      std::uint64_t events = (comment ? classes.ends : visit) & From(p - block);
      if (events == 0) {
        if (comment) line_changed |= WriteComment(in + p, in + block_end, out + p + grown);
        p = block_end;
        break;
      }
      const auto bit = static_cast<size_t>(std::countr_zero(events));
      const size_t at = block + bit;
      if (classes.ends >> bit & 1) {  // a line end: NUL, LF or CR
        const unsigned char c = in[at];
        // A CR at the end may be the start of a CR LF.
        if (c == '\r' && at + 1 == n && !final) return {line, line + grown, changed};
        if (comment) line_changed |= WriteComment(in + p, in + at, out + p + grown);
        // CR LF is one line end; LF CR is two. Any other end becomes CR LF.
        const bool cr_lf = c == '\r' && at + 1 < n && in[at + 1] == '\n';
        out[at + grown] = '\r';
        out[at + grown + 1] = '\n';
        changed |= line_changed || !cr_lf;
        line_changed = comment = false;
        p = line = at + (cr_lf ? 2 : 1);
        if (!cr_lf) {
          // The rest of the block one byte further on.
          ++grown;
          if (p < block_end) std::memcpy(out + p + grown, in + p, block_end - p);
        }
        visit = places(p - block, false);
        continue;
      }
      const int slot = MatchWord(in + at, end);
      if (slot < 0) {
        p = at + 1;
        continue;
      }
      const size_t length = WordLength(slot);
      line_changed |= WriteWord(length, in + at, end, out + at + grown);
      p = at + length;
      comment = IsCommentWord(slot);
    }
    // A string goes on into the next block when the parity of its quotes
    // says so at the block's last byte.
    in_string = !comment && (strings >> 63 & 1);
  }
  if (!final || line == n) return {line, line + grown, changed};
  // The last line has no line end of its own.
  out[n + grown] = '\r';
  out[n + grown + 1] = '\n';
  return {n, n + grown + 2, true};
}

}  // namespace zorbic
