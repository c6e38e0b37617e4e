// The formatter written the slow, literal way: at every candidate position
// all slots are tried from the top down, comparing lower-cased slices. The
// real formatter must give the same bytes for every line; the benchmark
// measures it against this.
#ifndef ZORBIC_TESTS_REFERENCE_FORMATTER_H_
#define ZORBIC_TESTS_REFERENCE_FORMATTER_H_

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/case_map.h"
#include "tools/keyword_table.h"

namespace zorbic::test {

// `words`, when given, receives each match as (start from 0, length).
inline std::string ReferenceFormatLine(std::string_view t,
                                       std::vector<std::pair<int, int>>* words = nullptr) {
  std::string u;
  bool in_string = false;
  bool in_comment = false;
  size_t p = 1;  // 1-based, as the rule is written
  do {
    const unsigned char c = t.empty() ? 0 : static_cast<unsigned char>(t[p - 1]);
    const unsigned char prev = p == 1 ? 0 : static_cast<unsigned char>(t[p - 2]);
    if (c == 0x22) in_string = !in_string;
    bool matched = false;
    if (!in_string && !in_comment && c >= 0x41 && c <= 0x7A) {
      for (int k = kKeywordSlots - 1; k >= 0; --k) {
        const std::string_view w = KeywordAt(k);
        if (w.empty()) continue;
        if (t.size() - (p - 1) < w.size()) continue;
        bool same = true;
        for (size_t i = 0; i < w.size() && same; ++i) {
          same = LowerByte(static_cast<unsigned char>(t[p - 1 + i])) ==
                 LowerByte(static_cast<unsigned char>(w[i]));
        }
        if (!same) continue;
        if (prev >= 0x41) continue;
        u += UpperText(w);
        if (words != nullptr)
          words->emplace_back(static_cast<int>(p - 1), static_cast<int>(w.size()));
        p += w.size() - 1;
        if (LowerText(w) == "rem") in_comment = true;
        matched = true;
        break;
      }
    }
    if (!matched && !t.empty()) {
      u += static_cast<char>(in_comment ? LowerByte(c) : c);
    }
    ++p;
  } while (p <= t.size());
  return u;
}

// A whole file as the editor reads it (lines end at CR LF, CR, LF or NUL;
// an empty file is one empty line), each line through the literal scan and
// written with CR LF, as the editor saves it.
inline std::string ReferenceFormatText(std::string_view text) {
  std::string out;
  size_t start = 0;
  do {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text[end] != '\0') ++end;
    out += ReferenceFormatLine(text.substr(start, end - start)) + "\r\n";
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  } while (start < text.size());
  return out;
}

// Pieces to build test lines from: every table word as written, the same
// with a random mix of cases, and the first half of that.
inline std::vector<std::string> TableWordPieces(std::mt19937& random) {
  std::vector<std::string> pieces;
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    std::string word(KeywordAt(slot));
    if (word.empty()) continue;
    pieces.push_back(word);
    std::string mixed = word;
    for (char& ch : mixed)
      if (random() % 2 && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    pieces.push_back(mixed);
    pieces.push_back(mixed.substr(0, mixed.size() / 2));
  }
  return pieces;
}

}  // namespace zorbic::test

#endif  // ZORBIC_TESTS_REFERENCE_FORMATTER_H_
