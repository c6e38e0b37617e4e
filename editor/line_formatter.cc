#include "editor/line_formatter.h"

#include <cstring>
#include <string>
#include <vector>

#include "editor/case_map.h"
#include "editor/word_trie.h"

namespace zorbic {
namespace {

bool CanStartWord(unsigned char c) { return c >= 0x41 && c <= 0x7A; }

}  // namespace

int MatchWordAt(std::string_view line, size_t position) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  return MatchWord(bytes + position, bytes + line.size());
}

void ScanLine(std::string_view line, std::vector<LineSpan>& spans) {
  spans.clear();
  const auto at = [&line](size_t i) { return static_cast<unsigned char>(line[i]); };
  bool in_string = false;
  size_t string_start = 0;
  size_t p = 0;
  while (p < line.size()) {
    const unsigned char c = at(p);
    if (c == '"') {
      if (in_string) {
        spans.push_back({SpanKind::kString, static_cast<int>(string_start),
                         static_cast<int>(p + 1 - string_start), -1});
      } else {
        string_start = p;
      }
      in_string = !in_string;
      ++p;
      continue;
    }
    if (in_string) {
      const size_t close = line.find('"', p);
      p = close == std::string_view::npos ? line.size() : close;
      continue;
    }
    const unsigned char prev = p == 0 ? 0 : at(p - 1);
    if (CanStartWord(c) && prev < 0x41) {
      const int slot = MatchWordAt(line, p);
      if (slot >= 0) {
        const size_t length = WordLength(slot);
        spans.push_back(
            {SpanKind::kCommandWord, static_cast<int>(p), static_cast<int>(length), slot});
        p += length;
        // REM comments out the rest of the line: no word, no string after it.
        if (IsCommentWord(slot)) {
          if (p < line.size()) {
            spans.push_back(
                {SpanKind::kComment, static_cast<int>(p), static_cast<int>(line.size() - p), -1});
          }
          return;
        }
        continue;
      }
    }
    // After a code from 0x41 up no word, number or string begins.
    if (c >= 0x41) {
      for (++p; p < line.size() && at(p) >= 0x41; ++p) {
      }
      continue;
    }
    // A number stands on its own: not inside a name such as x1 or a$2.
    const bool in_name =
        (prev >= '0' && prev <= '9') || prev >= 0x41 || prev == '$' || prev == '#' || prev == '.';
    if (c >= '0' && c <= '9' && !in_name) {
      size_t end = p;
      while (end < line.size() && ((at(end) >= '0' && at(end) <= '9') || at(end) == '.')) ++end;
      spans.push_back({SpanKind::kNumber, static_cast<int>(p), static_cast<int>(end - p), -1});
      p = end;
      continue;
    }
    ++p;
  }
  // A line may end inside a string; the next line starts outside.
  if (in_string) {
    spans.push_back({SpanKind::kString, static_cast<int>(string_start),
                     static_cast<int>(line.size() - string_start), -1});
  }
}

void FormatLineInto(std::string_view line, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  if (n == 0) return;  // an empty view may have no data at all
  std::memcpy(out, in, n);
  size_t p = 0;
  while (p < n) {
    // Codes below 0x41 other than the quote neither begin a word nor change
    // a flag.
    while (in[p] < 0x41 && in[p] != '"') {
      if (++p == n) return;
    }
    const unsigned char c = in[p];
    if (c == '"') {
      // Nothing inside a string is matched: on to its closing quote.
      const void* close = std::memchr(in + p + 1, '"', n - p - 1);
      if (close == nullptr) return;
      p = static_cast<size_t>(static_cast<const unsigned char*>(close) - in) + 1;
      continue;
    }
    // Here c is from 0x41 up.
    if (c <= 0x7A && (p == 0 || in[p - 1] < 0x41)) {
      const int slot = MatchWord(in + p, in + n);
      if (slot >= 0) {
        // The words are upper case: copying one upper-cases the letters.
        const size_t length = WordLength(slot);
        std::memcpy(out + p, WordText(slot), length);
        p += length;
        if (IsCommentWord(slot)) {
          for (; p < n; ++p) out[p] = static_cast<char>(LowerByte(in[p]));
          return;
        }
        continue;
      }
    }
    // After a code from 0x41 up no word begins, and none of those codes is
    // a quote: the rest of the run is copied as it is.
    for (++p; p < n && in[p] >= 0x41; ++p) {
    }
  }
}

std::string FormatLineText(std::string_view line) {
  std::string out(line.size(), '\0');
  FormatLineInto(line, out.data());
  return out;
}

}  // namespace zorbic
