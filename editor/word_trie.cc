#include "editor/word_trie.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/byte_lanes.h"
#include "editor/case_map.h"
#include "tools/keyword_fields.h"

namespace zorbic {
namespace {

// Every table word is a path over its lower-cased bytes; the answer at a
// place is the highest slot among the words whose whole path the text
// follows from there. Two things keep a walk short:
// - A branch is left out where no word further down beats the slots already
//   passed on the way to it: following it could not change the answer.
// - Only the places where the answer rises or paths part are nodes. The
//   bytes on the way to a node are its label, compared 8 at a time: a walk
//   takes a step per node, not per byte. Stopping inside a label leaves the
//   answer of the node above, as no word ends inside one. A letter's lane is
//   compared with its case bit set on both sides.
// A node's children are found in a row of the node indexed by a few bits of
// the next byte, taken so that a letter's case does not count and no two
// children of a node share a place (the compiler checks); the label check
// tells the rest. The
// row also says how long the child's label is, so the next step's bytes can
// be read before the child is. Everything is worked out by the compiler from
// the built-in fields.

// 8 bytes of a label, the first lowest, and 0x20 in the lanes of letters.
struct Chunk {
  std::uint64_t bytes;
  std::uint64_t fold;
};

struct Node {
  Chunk head;             // the label's first 8 bytes
  std::uint16_t row;      // the node's row in kTrie.rows; row 0 is empty
  std::uint16_t tail;     // the label's further bytes, 8 a chunk in kTrie.tails
  std::int16_t best;      // the answer when a walk ends here
  std::uint8_t length;    // label bytes, the one the row chose included
  std::uint8_t past_end;  // bits of `head` past the label
};

constexpr unsigned char Lower(char c) { return LowerByte(static_cast<unsigned char>(c)); }

constexpr std::string_view FieldWord(int slot) {
  return {kKeywordFields[slot], word_trie_internal::kWordFacts.length[slot]};
}

struct Codes {
  std::array<std::uint8_t, 256> of{};     // a text byte's code, case folded; 0: in no word
  std::array<unsigned char, 256> byte{};  // the lower-case byte of a code
  int width = 1;                          // codes, 0 included
};

constexpr Codes MakeCodes() {
  std::array<bool, 256> present{};
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    for (const char c : FieldWord(slot)) {
      // Labels are compared with the case bit set in the lanes of letters,
      // which is right for ASCII letters only.
      if (static_cast<unsigned char>(c) >= 0x80) throw "a word byte from 0x80 up";
      present[Lower(c)] = true;
    }
  }
  Codes codes;
  std::array<std::uint8_t, 256> of_lower{};
  for (int c = 0; c < 256; ++c) {
    if (!present[c]) continue;
    codes.byte[codes.width] = static_cast<unsigned char>(c);
    of_lower[c] = static_cast<std::uint8_t>(codes.width++);
  }
  for (int c = 0; c < 256; ++c) codes.of[c] = of_lower[LowerByte(static_cast<unsigned char>(c))];
  return codes;
}

constexpr Codes kCodes = MakeCodes();

constexpr int kRowWidth = 32;
constexpr int RowIndex(unsigned char c) { return (c ^ (c >> 6 & 1) * 2) & (kRowWidth - 1); }

// A row entry: the child node, and its label length less one.
constexpr int kLengthBits = 5;

// Room for any words: a node, a row and a label chunk at most for each byte.
constexpr size_t kRoom = [] {
  size_t bytes = 1;
  for (int slot = 0; slot < kKeywordSlots; ++slot) bytes += FieldWord(slot).size();
  return bytes;
}();

// The trie with a node for each distinct prefix, from which the compact one
// is drawn. A child row per node finds a child in one look; the children are
// also listed, by code, so that going over them takes a step per child, not
// one per code. Clang gives constant evaluation about a million steps, and
// each call and statement is one: the building goes over plain arrays
// through pointers, which a call to operator[] would cost steps for.
struct PlainNode {
  std::array<int, kCodes.width> child{};  // 0: none (the root is no child)
  int first = 0;                          // the child of the lowest code
  int next = 0;                           // the sibling of the next code
  int code = 0;                           // of the byte that leads here
  int slot = -1;                          // highest slot of the words ending here
  int best_below = -1;                    // highest slot here and further down
};

struct PlainTrie {
  std::array<PlainNode, kRoom> nodes{};
  int count = 1;  // the root
};

constexpr PlainTrie MakePlainTrie() {
  PlainTrie trie;
  PlainNode* const nodes = trie.nodes.data();
  const std::uint8_t* const codes = kCodes.of.data();
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    int node = 0;
    for (const char c : FieldWord(slot)) {
      const int code = codes[static_cast<unsigned char>(c)];
      int* const child = nodes[node].child.data() + code;
      if (*child == 0) {
        const int added = trie.count++;
        nodes[added].code = code;
        *child = added;
        int* link = &nodes[node].first;
        while (*link != 0 && nodes[*link].code < code) link = &nodes[*link].next;
        nodes[added].next = *link;
        *link = added;
      }
      node = *child;
    }
    if (node != 0) nodes[node].slot = std::max(nodes[node].slot, slot);
  }
  // Children come after their parent.
  for (int i = trie.count - 1; i >= 0; --i) {
    PlainNode& node = nodes[i];
    node.best_below = node.slot;
    for (int c = node.first; c != 0; c = nodes[c].next) {
      node.best_below = std::max(node.best_below, nodes[c].best_below);
    }
  }
  return trie;
}

template <size_t kNodes, size_t kRows, size_t kTails>
struct Tables {
  // By the codes of the first two bytes: the node there; a node without
  // children that gives the answer when the walk ends within them.
  std::array<std::uint16_t, kCodes.width * kCodes.width> pairs{};
  std::array<Node, kNodes> nodes{};
  std::array<std::uint16_t, kRows * kRowWidth> rows{};  // 0: no child
  std::array<Chunk, kTails> tails{};
  size_t node_count = 0, row_count = 0, tail_count = 0;
};

// Up to 8 label bytes from `bytes` as a little-endian load sees them.
constexpr Chunk MakeChunk(const unsigned char* bytes, size_t count) {
  Chunk chunk = {0, 0};
  for (size_t i = 0; i < count && i < 8; ++i) {
    chunk.bytes |= std::uint64_t{bytes[i]} << (8 * i);
    if (bytes[i] >= 'a' && bytes[i] <= 'z') chunk.fold |= std::uint64_t{0x20} << (8 * i);
  }
  return chunk;
}

constexpr Tables<kRoom, kRoom, kRoom> MakeTables() {
  const PlainTrie plain_trie = MakePlainTrie();
  const PlainNode* const plain = plain_trie.nodes.data();
  const unsigned char* const bytes = kCodes.byte.data();
  Tables<kRoom, kRoom, kRoom> t;
  Node* const nodes = t.nodes.data();
  std::uint16_t* const rows = t.rows.data();
  t.row_count = 1;   // row 0: no children
  t.node_count = 1;  // node 0: none
  // The one child of plain node `at` that can still raise the answer `best`,
  // or -1 when there are none or several.
  const auto only_child = [plain](int at, int best) {
    int found = -1;
    for (int c = plain[at].first; c != 0; c = plain[c].next) {
      if (plain[c].best_below <= best) continue;
      if (found >= 0) return -1;
      found = c;
    }
    return found;
  };
  // Compact nodes with the plain node each stands for, still to be given
  // their children.
  std::vector<std::pair<size_t, int>> todo;
  std::array<int, kKeywordSlots + 1> answer_nodes{};  // by answer + 1; 0: none yet
  // Many walks end within two bytes: those take one look at the pairs.
  for (int first = 0; first < kCodes.width; ++first) {
    const int one = plain[0].child.data()[first];
    const int best = one == 0 ? -1 : plain[one].slot;
    for (int second = 0; second < kCodes.width; ++second) {
      const int two = one == 0 ? 0 : plain[one].child.data()[second];
      std::uint16_t& pair = t.pairs.data()[first * kCodes.width + second];
      if (two == 0 || plain[two].best_below <= best) {
        int& ends_here = answer_nodes.data()[best + 1];
        if (ends_here == 0) {
          ends_here = static_cast<int>(t.node_count);
          nodes[t.node_count++] = {{0, 0}, 0, 0, static_cast<std::int16_t>(best), 0, 0};
        }
        pair = static_cast<std::uint16_t>(ends_here);
        continue;
      }
      pair = static_cast<std::uint16_t>(t.node_count);
      nodes[t.node_count++] = {
          {0, 0}, 0, 0, static_cast<std::int16_t>(std::max(best, plain[two].slot)), 0, 0};
      todo.push_back({t.node_count - 1, two});
    }
  }
  while (!todo.empty()) {
    const auto [node, at] = todo.back();
    todo.pop_back();
    const int best = nodes[node].best;
    if (plain[at].best_below <= best) continue;  // nothing further down is worth a step
    const size_t row = t.row_count++ * kRowWidth;
    if (row > 0xFFFF) throw "the trie outgrew its fields";
    nodes[node].row = static_cast<std::uint16_t>(row);
    for (int first = plain[at].first; first != 0; first = plain[first].next) {
      if (plain[first].best_below <= best) continue;
      // Down the one path on which the answer stays `best`.
      unsigned char label[kKeywordFieldSize + 8] = {};
      size_t length = 0;
      int child = first;
      for (;;) {
        label[length++] = bytes[plain[child].code];
        if (plain[child].slot > best) break;
        const int next = only_child(child, best);
        if (next < 0) break;
        child = next;
      }
      if (t.node_count >= 1 << (16 - kLengthBits) || length > 1 << kLengthBits ||
          t.tail_count > 0xFFFF) {
        throw "the trie outgrew its fields";
      }
      std::uint16_t& entry = rows[row + RowIndex(label[0])];
      if (entry != 0) throw "two children in one place of a row";
      entry = static_cast<std::uint16_t>(t.node_count << kLengthBits | (length - 1));
      nodes[t.node_count++] = {MakeChunk(label, length),
                               0,
                               static_cast<std::uint16_t>(t.tail_count),
                               static_cast<std::int16_t>(std::max(best, plain[child].slot)),
                               static_cast<std::uint8_t>(length),
                               static_cast<std::uint8_t>(8 * (8 - std::min<size_t>(length, 8)))};
      for (size_t i = 8; i < length; i += 8)
        t.tails.data()[t.tail_count++] = MakeChunk(label + i, length - i);
      todo.push_back({t.node_count - 1, child});
    }
  }
  return t;
}

// Worked out once, then copied into tables of the size it needed (by hand:
// std::copy_n would cost steps of its own per element).
constexpr Tables<kRoom, kRoom, kRoom> kRoomy = MakeTables();

constexpr auto kTrie = [] {
  Tables<kRoomy.node_count, kRoomy.row_count, kRoomy.tail_count> trie;
  trie.pairs = kRoomy.pairs;
  const auto copy = [](const auto* from, size_t count, auto* to) {
    for (const auto* end = from + count; from != end;) *to++ = *from++;
  };
  copy(kRoomy.nodes.data(), trie.nodes.size(), trie.nodes.data());
  copy(kRoomy.rows.data(), trie.rows.size(), trie.rows.data());
  copy(kRoomy.tails.data(), trie.tails.size(), trie.tails.data());
  return trie;
}();

// Whether the 8 bytes `x` begin with those of `chunk`, of which the lanes
// from bit `past_end` on are none.
bool Matches(std::uint64_t x, const Chunk& chunk, int past_end) {
  return ((x | chunk.fold) ^ chunk.bytes) << past_end == 0;
}

// Whether the label of `node` goes on after its first 8 bytes from `p`.
bool TailMatches(const Node& node, const unsigned char* p, const unsigned char* end) {
  for (size_t i = 8, chunk = node.tail; i < node.length; i += 8, ++chunk) {
    const int past_end = static_cast<int>(8 * (8 - std::min<size_t>(node.length - i, 8)));
    if (!Matches(lanes::Load(p + i, end), kTrie.tails[chunk], past_end)) return false;
  }
  return true;
}

}  // namespace

int MatchWord(const unsigned char* p, const unsigned char* end) {
  if (p >= end) return -1;
  const bool two = end - p >= 2;
  const Node* node =
      &kTrie.nodes[kTrie.pairs[kCodes.of[p[0]] * kCodes.width + (two ? kCodes.of[p[1]] : 0)]];
  for (p += two ? 2 : 1; p < end;) {
    const std::uint64_t x = lanes::Load(p, end);
    const unsigned entry = kTrie.rows[node->row + RowIndex(x & 0xFF)];
    if (entry == 0) break;
    const Node& child = kTrie.nodes[entry >> kLengthBits];
    if (!Matches(x, child.head, child.past_end)) break;
    if (child.length > 8 && !TailMatches(child, p, end)) break;
    node = &child;
    p += (entry & ((1 << kLengthBits) - 1)) + 1;
  }
  return node->best;
}

}  // namespace zorbic
