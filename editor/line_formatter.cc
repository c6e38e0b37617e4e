#include "editor/line_formatter.h"

#include <array>
#include <cstdint>
#include <vector>

#include "editor/case_map.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

// Every table word is a path in a trie over the lower-cased bytes; a node
// keeps the highest slot of the words that end there. Walking the line from
// a position visits every word that matches there, so the best match is the
// highest slot seen on the way: the same answer as trying all slots from the
// top down, without the 768 comparisons per letter.
class WordTrie {
 public:
  WordTrie() {
    // The words use few distinct bytes; a small alphabet and 16-bit links keep
    // the nodes compact (768 words of at most 40 bytes make fewer than 65536).
    for (int slot = 0; slot < kKeywordSlots; ++slot) {
      for (char c : KeywordAt(slot)) {
        unsigned char key = LowerByte(static_cast<unsigned char>(c));
        if (code_[key] == 0) code_[key] = static_cast<std::uint8_t>(++alphabet_size_);
      }
    }
    width_ = alphabet_size_ + 1;
    NewNode();
    for (int slot = 0; slot < kKeywordSlots; ++slot) Add(KeywordAt(slot), slot);
  }

  int LongestBestMatch(std::string_view line, size_t position) const {
    int best = -1;
    std::int32_t node = 0;
    for (size_t i = position; i < line.size(); ++i) {
      const std::uint8_t key = code_[LowerByte(static_cast<unsigned char>(line[i]))];
      if (key == 0) break;
      const std::int32_t next = child_[node * width_ + key];
      if (next == 0) break;
      node = next;
      if (slot_[node] > best) best = slot_[node];
    }
    return best;
  }

 private:
  std::uint16_t NewNode() {
    child_.resize(child_.size() + width_, 0);
    slot_.push_back(-1);
    return static_cast<std::uint16_t>(slot_.size() - 1);
  }

  void Add(std::string_view word, int slot) {
    if (word.empty()) return;
    std::int32_t node = 0;
    for (char c : word) {
      const std::uint8_t key = code_[LowerByte(static_cast<unsigned char>(c))];
      if (child_[node * width_ + key] == 0) {
        const std::uint16_t fresh = NewNode();
        child_[node * width_ + key] = fresh;
      }
      node = child_[node * width_ + key];
    }
    if (slot > slot_[node]) slot_[node] = static_cast<std::int16_t>(slot);
  }

  std::array<std::uint8_t, 256> code_{};
  int alphabet_size_ = 0;
  int width_ = 0;
  std::vector<std::uint16_t> child_;  // width_ entries a node; 0: no child
  std::vector<std::int16_t> slot_;    // highest slot ending at the node, or -1
};

const WordTrie& Trie() {
  static const WordTrie trie;
  return trie;
}

bool CanStartWord(unsigned char c) { return c >= 0x41 && c <= 0x7A; }

}  // namespace

int MatchWordAt(std::string_view line, size_t position) {
  return Trie().LongestBestMatch(line, position);
}

void ScanLine(std::string_view line, std::vector<LineSpan>& spans) {
  spans.clear();
  const WordTrie& trie = Trie();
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
      ++p;
      continue;
    }
    const unsigned char prev = p == 0 ? 0 : at(p - 1);
    if (CanStartWord(c) && prev < 0x41) {
      const int slot = trie.LongestBestMatch(line, p);
      if (slot >= 0) {
        const size_t length = KeywordAt(slot).size();
        spans.push_back(
            {SpanKind::kCommandWord, static_cast<int>(p), static_cast<int>(length), slot});
        p += length;
        // REM comments out the rest of the line: no word, no string after it.
        if (KeywordAt(slot) == "REM") {
          if (p < line.size()) {
            spans.push_back(
                {SpanKind::kComment, static_cast<int>(p), static_cast<int>(line.size() - p), -1});
          }
          return;
        }
        continue;
      }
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

std::string FormatLineText(std::string_view line) {
  thread_local std::vector<LineSpan> spans;
  ScanLine(line, spans);
  std::string out(line);
  for (const LineSpan& span : spans) {
    if (span.kind == SpanKind::kCommandWord) {
      // A match covers exactly the word's letters in some case; the word
      // itself is upper case, so copying it is upper-casing the line.
      out.replace(span.start, span.length, KeywordAt(span.slot));
    } else if (span.kind == SpanKind::kComment) {
      for (int i = span.start; i < span.start + span.length; ++i)
        out[i] = static_cast<char>(LowerByte(static_cast<unsigned char>(out[i])));
    }
  }
  return out;
}

}  // namespace zorbic
