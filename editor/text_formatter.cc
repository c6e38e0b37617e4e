#include "editor/text_formatter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "editor/byte_lanes.h"
#include "editor/word_trie.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

using lanes::AtLeast;
using lanes::Equal;

// Words are copied from their fields 8 bytes at a time.
static_assert(kKeywordFieldSize % 8 == 0);

// Where a line has got to: words are matched in code only.
enum class Mode { kCode, kString, kComment };

std::uint64_t LineEnds(std::uint64_t x) { return Equal(x, '\r') | Equal(x, '\n') | Equal(x, 0); }

// As LowerByte: A-Z and 0xC0-0xDF lower-cased.
std::uint64_t LowerLanes(std::uint64_t x) {
  const std::uint64_t upper =
      (AtLeast(x, 'A') & ~AtLeast(x, 'Z' + 1)) | Equal(x & (0xE0 * lanes::kOnes), 0xC0);
  return x | (upper >> 2);
}

void Store(unsigned char* to, std::uint64_t x) { std::memcpy(to, &x, 8); }

}  // namespace

// The text is looked at 8 bytes at a time for the next place where
// something happens: a quote, a line end, or (in code) a byte that may
// begin a word. The 8 bytes go to the output as they are (lower-cased in a
// comment) before that place is dealt with, so most bytes are copied without
// being looked at one by one. Later writes overwrite what an earlier one put
// past its place, which is why the output has a little room to spare.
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
  for (size_t p = 0;;) {
    if (p == n) {
      if (!final || line == n) return {line, line + grown, changed};
      // The last line has no line end of its own.
      out[n + grown] = '\r';
      out[n + grown + 1] = '\n';
      return {n, n + grown + 2, true};
    }
    const std::uint64_t x = lanes::Load(in + p, end);
    // Lanes past the end of the text are none of the text's.
    const std::uint64_t valid =
        n - p >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (n - p))) - 1;
    std::uint64_t events = LineEnds(x);
    if (mode == Mode::kComment) {
      const std::uint64_t lowered = LowerLanes(x);
      Store(out + p + grown, lowered);
      events &= valid;
      line_changed |= ((lowered ^ x) & lanes::Before(events) & valid) != 0;
    } else {
      Store(out + p + grown, x);
      events |= Equal(x, '"');
      if (mode == Mode::kCode) {
        // A word may begin at 0x41-0x7A, at the start of the line or after
        // a byte below 0x41.
        const std::uint64_t high = AtLeast(x, 0x41);
        const std::uint64_t high_before = (high << 8) | (p > line && in[p - 1] >= 0x41 ? 0x80 : 0);
        events |= high & ~AtLeast(x, 0x7B) & ~high_before;
      }
      events &= valid;
    }
    if (events == 0) {
      p += std::min<size_t>(8, n - p);
      continue;
    }
    const size_t at = p + (std::countr_zero(events) >> 3);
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
      // CR LF is one line end; LF CR is two. Any other end becomes CR LF.
      const bool cr_lf = c == '\r' && at + 1 < n && in[at + 1] == '\n';
      out[at + grown] = '\r';
      out[at + grown + 1] = '\n';
      changed |= line_changed || !cr_lf;
      line_changed = false;
      p = line = at + (cr_lf ? 2 : 1);
      if (!cr_lf) ++grown;
      mode = Mode::kCode;
      continue;
    }
    const int slot = MatchWord(in + at, end);
    if (slot < 0) {
      p = at + 1;
      continue;
    }
    // The words are upper case: copying one upper-cases the letters.
    const size_t length = WordLength(slot);
    const char* word = WordText(slot);
    for (size_t i = 0; i < length; i += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, word + i, 8);
      Store(out + at + grown + i, bytes);
      const int past_end = static_cast<int>(8 * (8 - std::min<size_t>(length - i, 8)));
      line_changed |= ((lanes::Load(in + at + i, end) ^ bytes) << past_end) != 0;
    }
    p = at + length;
    if (IsCommentWord(slot)) mode = Mode::kComment;
  }
}

}  // namespace zorbic
