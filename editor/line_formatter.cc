#include "editor/line_formatter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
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
//
// The trie is built from the sorted words, so the children of a node lie
// side by side: a few thousand nodes of 8 bytes, little to build when a
// program starts. Bytes are looked up by a small code; the nodes with more
// than two children also get a row indexed by code, so that no step of a
// walk searches.
class WordTrie {
 public:
  WordTrie() {
    // The words as they stand, ordered by their lower-cased bytes: no copies.
    std::vector<std::pair<std::string_view, int>> words;
    words.reserve(kKeywordSlots);
    std::array<bool, 256> present{};  // lower-cased bytes that occur in words
    for (int slot = 0; slot < kKeywordSlots; ++slot) {
      const std::string_view word = KeywordAt(slot);
      length_[slot] = static_cast<std::uint8_t>(word.size());
      text_[slot] = word.data();
      if (word.empty()) continue;
      words.emplace_back(word, slot);
      rem_[slot] = word.size() == 3 && Lower(word[0]) == 'r' && Lower(word[1]) == 'e' &&
                   Lower(word[2]) == 'm';
      for (const char c : word) present[Lower(c)] = true;
    }
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
      const size_t common = std::min(a.first.size(), b.first.size());
      for (size_t i = 0; i < common; ++i) {
        if (Lower(a.first[i]) != Lower(b.first[i])) return Lower(a.first[i]) < Lower(b.first[i]);
      }
      return a.first.size() != b.first.size() ? a.first.size() < b.first.size()
                                              : a.second < b.second;
    });
    std::array<std::uint8_t, 256> code_of_lower{};
    for (int c = 0; c < 256; ++c) {
      if (present[c]) code_of_lower[c] = static_cast<std::uint8_t>(++width_);
    }
    ++width_;  // code 0: a byte that is in no word
    for (int c = 0; c < 256; ++c)
      code_[c] = code_of_lower[LowerByte(static_cast<unsigned char>(c))];
    // At most one node for each character of the words, and the root.
    size_t characters = 1;
    for (const auto& word : words) characters += word.first.size();
    nodes_.reserve(characters);
    nodes_.push_back({0, 0, 0, -1, -1, -1});
    Build(words, 0, words.size(), 0, 0);
    FillBestBelow(0);
    first_.assign(width_, 0);
    pairs_.assign(width_ * width_, 0);
    const Node& root = nodes_[0];
    for (std::int32_t a = root.first_child; a < root.first_child + root.child_count; ++a) {
      first_[nodes_[a].code] = a;
      for (std::int32_t b = nodes_[a].first_child;
           b < nodes_[a].first_child + nodes_[a].child_count; ++b) {
        pairs_[nodes_[a].code * width_ + nodes_[b].code] = b;
      }
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(nodes_.size()); ++i) {
      Node& node = nodes_[i];
      if (node.child_count <= 2) continue;
      node.row = static_cast<std::int32_t>(rows_.size() / width_);
      rows_.resize(rows_.size() + width_, 0);
      for (std::int32_t c = node.first_child; c < node.first_child + node.child_count; ++c) {
        rows_[node.row * width_ + nodes_[c].code] = c;
      }
    }
  }

  int LongestBestMatch(std::string_view line, size_t position) const {
    int best = -1;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data()) + position;
    const auto* end = reinterpret_cast<const unsigned char*>(line.data()) + line.size();
    // The first two bytes pick their node from a table; most walks end there.
    if (p >= end) return best;
    const std::uint8_t first = code_[*p];
    std::int32_t node = first_[first];
    if (node == 0) return best;
    best = nodes_[node].slot;
    if (++p == end || best >= nodes_[node].best_below) return best;
    const std::uint8_t second = code_[*p];
    if (second == 0 || (node = pairs_[first * width_ + second]) == 0) return best;
    if (nodes_[node].slot > best) best = nodes_[node].slot;
    if (best >= nodes_[node].best_below) return best;
    for (++p; p < end; ++p) {
      const std::uint8_t code = code_[*p];
      if (code == 0) break;
      const Node& parent = nodes_[node];
      std::int32_t next = 0;
      if (parent.row >= 0) {
        next = rows_[parent.row * width_ + code];
      } else if (parent.child_count > 0 && nodes_[parent.first_child].code == code) {
        next = parent.first_child;
      } else if (parent.child_count > 1 && nodes_[parent.first_child + 1].code == code) {
        next = parent.first_child + 1;
      }
      if (next == 0) break;
      node = next;
      if (nodes_[node].slot > best) best = nodes_[node].slot;
      // No word further along can beat the best one found.
      if (best >= nodes_[node].best_below) break;
    }
    return best;
  }

  size_t length(int slot) const { return length_[slot]; }
  const char* text(int slot) const { return text_[slot]; }
  bool rem(int slot) const { return rem_[slot]; }

 private:
  struct Node {
    std::int32_t first_child;
    std::uint8_t child_count;
    std::uint8_t code;
    std::int16_t slot;        // highest slot of the words ending here, or -1
    std::int32_t row;         // row of children by code, or -1
    std::int16_t best_below;  // highest slot here and further down
  };

  std::int16_t FillBestBelow(std::int32_t node) {
    std::int16_t best = nodes_[node].slot;
    for (std::int32_t c = nodes_[node].first_child;
         c < nodes_[node].first_child + nodes_[node].child_count; ++c) {
      best = std::max(best, FillBestBelow(c));
    }
    return nodes_[node].best_below = best;
  }

  // Words [lo, hi) share their first `depth` bytes, the path to `node`.
  static unsigned char Lower(char c) { return LowerByte(static_cast<unsigned char>(c)); }

  void Build(const std::vector<std::pair<std::string_view, int>>& words, size_t lo, size_t hi,
             size_t depth, std::int32_t node) {
    // Sorted, so the words that end here come first.
    while (lo < hi && words[lo].first.size() == depth) {
      nodes_[node].slot = std::max<std::int16_t>(nodes_[node].slot, words[lo].second);
      ++lo;
    }
    // One child for each run of words with the same next byte.
    const auto first_child = static_cast<std::int32_t>(nodes_.size());
    const auto byte_at = [&](size_t i) { return Lower(words[i].first[depth]); };
    for (size_t i = lo; i < hi; ++i) {
      if (i == lo || byte_at(i) != byte_at(i - 1)) {
        nodes_.push_back({0, 0, code_[byte_at(i)], -1, -1, -1});
      }
    }
    nodes_[node].first_child = first_child;
    nodes_[node].child_count = static_cast<std::uint8_t>(nodes_.size() - first_child);
    std::int32_t child = first_child;
    for (size_t start = lo; start < hi; ++child) {
      size_t end = start + 1;
      while (end < hi && byte_at(end) == byte_at(start)) ++end;
      Build(words, start, end, depth + 1, child);
      start = end;
    }
  }

  std::array<std::uint8_t, 256> code_{};  // a line's byte, case folded; 0 if in no word
  std::int32_t width_ = 0;                // codes, 0 included
  std::array<std::uint8_t, kKeywordSlots> length_{};
  std::array<const char*, kKeywordSlots> text_{};
  std::array<bool, kKeywordSlots> rem_{};
  std::vector<Node> nodes_;
  std::vector<std::int32_t> rows_;   // width_ entries a row; 0: no child
  std::vector<std::int32_t> first_;  // node of a one-byte path, by code
  std::vector<std::int32_t> pairs_;  // node of a two-byte path, by both codes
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
      const size_t close = line.find('"', p);
      p = close == std::string_view::npos ? line.size() : close;
      continue;
    }
    const unsigned char prev = p == 0 ? 0 : at(p - 1);
    if (CanStartWord(c) && prev < 0x41) {
      const int slot = trie.LongestBestMatch(line, p);
      if (slot >= 0) {
        const size_t length = trie.length(slot);
        spans.push_back(
            {SpanKind::kCommandWord, static_cast<int>(p), static_cast<int>(length), slot});
        p += length;
        // REM comments out the rest of the line: no word, no string after it.
        if (trie.rem(slot)) {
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
  const WordTrie& trie = Trie();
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
      const int slot = trie.LongestBestMatch(line, p);
      if (slot >= 0) {
        // The words are upper case: copying one upper-cases the letters.
        const size_t length = trie.length(slot);
        std::memcpy(out + p, trie.text(slot), length);
        p += length;
        if (trie.rem(slot)) {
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
