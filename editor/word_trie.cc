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

// The trie with a node for each distinct prefix, from which the compact one
// is drawn; a child row per node keeps its building simple enough for the
// compiler's budget.
struct PlainNode {
  std::array<int, kCodes.width> child{};  // 0: none (the root is no child)
  int slot = -1;                          // highest slot of the words ending here
  int best_below = -1;                    // highest slot here and further down
};

constexpr std::vector<PlainNode> MakePlainTrie() {
  std::vector<PlainNode> nodes(1);
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    int node = 0;
    for (const char c : FieldWord(slot)) {
      const int code = kCodes.of[static_cast<unsigned char>(c)];
      if (nodes[node].child[code] == 0) {
        nodes[node].child[code] = static_cast<int>(nodes.size());
        nodes.emplace_back();
      }
      node = nodes[node].child[code];
    }
    if (node != 0) nodes[node].slot = std::max(nodes[node].slot, slot);
  }
  // Children come after their parent.
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    PlainNode& node = nodes[i];
    node.best_below = node.slot;
    for (const int c : node.child) {
      if (c != 0) node.best_below = std::max(node.best_below, nodes[c].best_below);
    }
  }
  return nodes;
}

// Room for any words: a node, a row and a label chunk at most for each byte.
constexpr size_t kRoom = [] {
  size_t bytes = 1;
  for (int slot = 0; slot < kKeywordSlots; ++slot) bytes += FieldWord(slot).size();
  return bytes;
}();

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
  const std::vector<PlainNode> plain = MakePlainTrie();
  Tables<kRoom, kRoom, kRoom> t;
  t.row_count = 1;   // row 0: no children
  t.node_count = 1;  // node 0: none
  // The one child of plain node `at` that can still raise the answer `best`,
  // or -1 when there are none or several.
  const auto only_child = [&plain](int at, int best) {
    int found = -1;
    for (const int c : plain[at].child) {
      if (c == 0 || plain[c].best_below <= best) continue;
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
    const int one = plain[0].child[first];
    const int best = one == 0 ? -1 : plain[one].slot;
    for (int second = 0; second < kCodes.width; ++second) {
      const int two = one == 0 ? 0 : plain[one].child[second];
      std::uint16_t& pair = t.pairs[first * kCodes.width + second];
      if (two == 0 || plain[two].best_below <= best) {
        int& ends_here = answer_nodes[best + 1];
        if (ends_here == 0) {
          ends_here = static_cast<int>(t.node_count);
          t.nodes[t.node_count++] = {{0, 0}, 0, 0, static_cast<std::int16_t>(best), 0, 0};
        }
        pair = static_cast<std::uint16_t>(ends_here);
        continue;
      }
      pair = static_cast<std::uint16_t>(t.node_count);
      t.nodes[t.node_count++] = {
          {0, 0}, 0, 0, static_cast<std::int16_t>(std::max(best, plain[two].slot)), 0, 0};
      todo.push_back({t.node_count - 1, two});
    }
  }
  while (!todo.empty()) {
    const auto [node, at] = todo.back();
    todo.pop_back();
    const int best = t.nodes[node].best;
    if (plain[at].best_below <= best) continue;  // nothing further down is worth a step
    const size_t row = t.row_count++ * kRowWidth;
    if (row > 0xFFFF) throw "the trie outgrew its fields";
    t.nodes[node].row = static_cast<std::uint16_t>(row);
    for (int code = 1; code < kCodes.width; ++code) {
      int child = plain[at].child[code];
      if (child == 0 || plain[child].best_below <= best) continue;
      // Down the one path on which the answer stays `best`.
      std::array<unsigned char, kKeywordFieldSize + 8> label{};
      size_t length = 0;
      for (int on = code;;) {
        label[length++] = kCodes.byte[on];
        if (plain[child].slot > best) break;
        const int next = only_child(child, best);
        if (next < 0) break;
        for (on = 1; plain[child].child[on] != next; ++on) {
        }
        child = next;
      }
      if (t.node_count >= 1 << (16 - kLengthBits) || length > 1 << kLengthBits ||
          t.tail_count > 0xFFFF) {
        throw "the trie outgrew its fields";
      }
      std::uint16_t& entry = t.rows[row + RowIndex(kCodes.byte[code])];
      if (entry != 0) throw "two children in one place of a row";
      entry = static_cast<std::uint16_t>(t.node_count << kLengthBits | (length - 1));
      t.nodes[t.node_count++] = {MakeChunk(label.data(), length),
                                 0,
                                 static_cast<std::uint16_t>(t.tail_count),
                                 static_cast<std::int16_t>(std::max(best, plain[child].slot)),
                                 static_cast<std::uint8_t>(length),
                                 static_cast<std::uint8_t>(8 * (8 - std::min<size_t>(length, 8)))};
      for (size_t i = 8; i < length; i += 8)
        t.tails[t.tail_count++] = MakeChunk(&label[i], length - i);
      todo.push_back({t.node_count - 1, child});
    }
  }
  return t;
}

// Worked out once, then copied into tables of the size it needed.
constexpr Tables<kRoom, kRoom, kRoom> kRoomy = MakeTables();

constexpr auto kTrie = [] {
  Tables<kRoomy.node_count, kRoomy.row_count, kRoomy.tail_count> trie;
  trie.pairs = kRoomy.pairs;
  std::copy_n(kRoomy.nodes.begin(), trie.nodes.size(), trie.nodes.begin());
  std::copy_n(kRoomy.rows.begin(), trie.rows.size(), trie.rows.begin());
  std::copy_n(kRoomy.tails.begin(), trie.tails.size(), trie.tails.begin());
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
