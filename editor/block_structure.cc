#include "editor/block_structure.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zorbic {
namespace {

// The words that matter to blocks. Openers and closers run in parallel, so
// kind k opens with kIf + k and closes with kEndif + k.
enum Word : std::uint8_t {
  kOtherWord,
  kIf,
  kFor,
  kDo,
  kWhile,
  kRepeat,
  kFunction,
  kEndif,
  kNext,
  kLoop,
  kEndwhile,
  kUntil,
  kEndfunction,
  kThen,
  kRem,
  kRemstart,
  kRemend,
};

constexpr int kKindCount = 6;
constexpr int kDoKind = kDo - kIf;

struct BlockKind {
  std::string_view opener;
  std::string_view closer;
};

constexpr std::array<BlockKind, kKindCount> kKinds = {{
    {"IF", "ENDIF"},
    {"FOR", "NEXT"},
    {"DO", "LOOP"},
    {"WHILE", "ENDWHILE"},
    {"REPEAT", "UNTIL"},
    {"FUNCTION", "ENDFUNCTION"},
}};

// Variable suffixes and 8-bit letters belong to names, so "NEXT$" or "FORé"
// are names, not keywords.
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || c == '#' || c >= 0x80;
  }
  return table;
}();

bool IsNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

// Where the rest of a statement can hold something that matters: its end,
// a string, or the first letter of THEN.
constexpr std::array<bool, 256> kStopBytes = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {':', '"', 'T', 't'}) table[c] = true;
  return table;
}();

// Whether `name` spells the upper-case `word` in any case. Among name bytes
// only letters meet a letter once both have bit 5 set.
bool Spells(std::string_view name, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if ((name[i] | 0x20) != (word[i] | 0x20)) return false;
  }
  return true;
}

// The block word a name spells in any case, without building a string: the
// scan meets every name of the text.
Word Classify(std::string_view n) {
  switch (n.size()) {
    case 2:
      return Spells(n, "IF") ? kIf : Spells(n, "DO") ? kDo : kOtherWord;
    case 3:
      return Spells(n, "FOR") ? kFor : Spells(n, "REM") ? kRem : kOtherWord;
    case 4:
      return Spells(n, "NEXT")   ? kNext
             : Spells(n, "LOOP") ? kLoop
             : Spells(n, "THEN") ? kThen
                                 : kOtherWord;
    case 5:
      return Spells(n, "ENDIF")   ? kEndif
             : Spells(n, "WHILE") ? kWhile
             : Spells(n, "UNTIL") ? kUntil
                                  : kOtherWord;
    case 6:
      return Spells(n, "REPEAT") ? kRepeat : Spells(n, "REMEND") ? kRemend : kOtherWord;
    case 8:
      return Spells(n, "FUNCTION")   ? kFunction
             : Spells(n, "REMSTART") ? kRemstart
             : Spells(n, "ENDWHILE") ? kEndwhile
                                     : kOtherWord;
    case 11:
      return Spells(n, "ENDFUNCTION") ? kEndfunction : kOtherWord;
    default:
      return kOtherWord;
  }
}

std::string Without(std::string_view what, std::string_view missing) {
  std::string reason(what);
  reason += " without ";
  reason += missing;
  return reason;
}

// One statement as far as blocks care: its first word (kOtherWord also when
// it starts with anything but a name) and whether more follows it.
struct Statement {
  Word first_word;
  bool has_more;
};

// What reading a line can give: a block, a fault, or the fault the
// compiler would report first. Lines are named by ids that stay with a line
// while lines above it come and go.
enum class EventKind : std::uint8_t { kBlock, kFault, kFirstFaultOnly };

// The reasons, encoded: kind k's opener without its closer is k, its closer
// without its opener kKindCount + k; then REMEND and REMSTART alone.
constexpr int kClosedNothing = kKindCount;
constexpr int kRemendAlone = 2 * kKindCount;
constexpr int kRemstartAlone = 2 * kKindCount + 1;

std::string ReasonText(int reason) {
  if (reason == kRemendAlone) return Without("REMEND", "REMSTART");
  if (reason == kRemstartAlone) return Without("REMSTART", "REMEND");
  if (reason >= kClosedNothing) {
    const BlockKind& kind = kKinds[reason - kClosedNothing];
    return Without(kind.closer, kind.opener);
  }
  return Without(kKinds[reason].opener, kKinds[reason].closer);
}

struct Event {
  EventKind kind;
  std::uint8_t reason;   // for faults
  bool first_candidate;  // a fault the compiler would report if none came before
  int line;              // the fault's line, or the block's first line
  int last_line;         // the block's last line
};

// The blocks open at a line's start, as a stack shared between the lines:
// a node per opener, the innermost first.
struct OpenNode {
  int kind;
  int line;   // id
  int outer;  // node index, -1 for none
};

struct LineState {
  int open = -1;  // the innermost open block's node, -1 for none
  bool in_rem_block = false;
  int rem_block_line = 0;  // id
};

}  // namespace

struct BlockReading::Lines {
  std::vector<size_t> starts;  // where each line begins
  std::vector<int> ids;
  std::vector<LineState> entry;            // the state at each line's start
  std::vector<std::vector<Event>> events;  // what each line gave
  LineState end;                           // after the last line
  std::vector<OpenNode> nodes;
  int next_id = 0;

  // Reading one line.
  std::vector<Statement> statements;
  bool has_then = false;

  bool SameState(const LineState& a, const LineState& b) const {
    if (a.in_rem_block != b.in_rem_block) return false;
    if (a.in_rem_block && a.rem_block_line != b.rem_block_line) return false;
    int x = a.open, y = b.open;
    while (x != y) {
      if (x < 0 || y < 0) return false;
      if (nodes[x].kind != nodes[y].kind || nodes[x].line != nodes[y].line) return false;
      x = nodes[x].outer;
      y = nodes[y].outer;
    }
    return true;
  }

  // Reads the line `text` whose id is `id`, from `state` on; what it gives
  // goes to `out`.
  void ReadLine(std::string_view text, int id, LineState& state, std::vector<Event>& out) {
    ScanLine(text, id, state, out);
    for (const Statement& statement : statements) Apply(statement, id, state, out);
  }

  // Splits one line into statements at ':' and after THEN (so the
  // statements of a one-line IF count too), skipping strings, REM comments
  // and REMSTART blocks, which run from line to line.
  void ScanLine(std::string_view text, int id, LineState& state, std::vector<Event>& out) {
    statements.clear();
    has_then = false;
    bool at_start = true;
    size_t at = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (state.in_rem_block) {
        // Nothing in a block is code: it runs to the word REMEND, wherever it stands.
        if (IsNameByte(c)) {
          const std::string_view name = ReadName(text, &at);
          if (name.size() == 6 && Spells(name, "REMEND")) {
            state.in_rem_block = false;
            at_start = true;
            out.push_back({EventKind::kBlock, 0, false, state.rem_block_line, id});
          }
        } else {
          ++at;
        }
        continue;
      }
      if (c == ' ' || c == '\t') {
        ++at;
        continue;
      }
      if (c == ':') {
        at_start = true;
        ++at;
        continue;
      }
      if (!at_start) {
        statements.back().has_more = true;
        at = SkipRestOfStatement(text, at, &at_start);
        continue;
      }
      at_start = false;
      if (!IsNameByte(c)) {
        statements.push_back({kOtherWord, false});
        at = c == '"' ? SkipString(text, at) : at + 1;
        continue;
      }
      const Word word = Classify(ReadName(text, &at));
      if (word == kRem) break;
      if (word == kRemstart) {
        state.in_rem_block = true;
        state.rem_block_line = id;
        at_start = true;
        continue;
      }
      statements.push_back({word, false});
      if (word == kThen) {
        has_then = true;
        at_start = true;
      }
    }
  }

  // Past a statement's first word only a ':', a string and the word THEN
  // matter; the scan runs over everything else without looking at names.
  // Returns where the next ':' or the end of the line is, or just past THEN.
  size_t SkipRestOfStatement(std::string_view text, size_t at, bool* at_start) {
    while (at < text.size()) {
      const char c = text[at];
      if (!kStopBytes[static_cast<unsigned char>(c)]) {
        ++at;
      } else if (c == ':') {
        return at;
      } else if (c == '"') {
        at = SkipString(text, at);
      } else if (at > 0 && IsNameByte(text[at - 1])) {
        ++at;  // a T inside a name
      } else {
        const std::string_view name = ReadName(text, &at);
        if (name.size() == 4 && Spells(name, "THEN")) {
          has_then = true;
          *at_start = true;
          return at;
        }
      }
    }
    return at;
  }

  // No escapes; an unclosed string ends with its line.
  static size_t SkipString(std::string_view text, size_t quote) {
    const size_t close = text.find('"', quote + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
  }

  static std::string_view ReadName(std::string_view text, size_t* at) {
    const size_t from = *at;
    while (*at < text.size() && IsNameByte(text[*at])) ++*at;
    return text.substr(from, *at - from);
  }

  void Apply(const Statement& statement, int id, LineState& state, std::vector<Event>& out) {
    const Word word = statement.first_word;
    if (word == kRemend) {
      out.push_back({EventKind::kFault, kRemendAlone, true, id, 0});
      return;
    }
    if (word >= kIf && word < kIf + kKindCount) {
      // A THEN anywhere on the line makes the IF a one-line IF.
      if (word == kIf && has_then) return;
      nodes.push_back({word - kIf, id, state.open});
      state.open = static_cast<int>(nodes.size()) - 1;
      return;
    }
    if (word < kEndif || word >= kEndif + kKindCount) return;
    const int kind = word - kEndif;
    // LOOP SOUND, LOOP MUSIC and their kin are commands, not loop ends.
    if (kind == kDoKind && statement.has_more) return;
    if (state.open < 0) {
      out.push_back(
          {EventKind::kFault, static_cast<std::uint8_t>(kClosedNothing + kind), true, id, 0});
      return;
    }
    if (nodes[state.open].kind != kind) {
      // The compiler blames the innermost block; the marks blame what a
      // reader would: the blocks inside the one this closer fits, or the
      // closer itself when it fits none.
      const OpenNode& innermost = nodes[state.open];
      out.push_back({EventKind::kFirstFaultOnly, static_cast<std::uint8_t>(innermost.kind), true,
                     innermost.line, 0});
      int fits = state.open;
      while (fits >= 0 && nodes[fits].kind != kind) fits = nodes[fits].outer;
      if (fits < 0) {
        out.push_back(
            {EventKind::kFault, static_cast<std::uint8_t>(kClosedNothing + kind), false, id, 0});
        return;
      }
      while (nodes[state.open].kind != kind) {
        out.push_back({EventKind::kFault, static_cast<std::uint8_t>(nodes[state.open].kind), false,
                       nodes[state.open].line, 0});
        state.open = nodes[state.open].outer;
      }
    }
    out.push_back({EventKind::kBlock, 0, false, nodes[state.open].line, id});
    state.open = nodes[state.open].outer;
  }
};

namespace {

// Where the line that starts at `start` ends, and where the next one
// starts (past CR LF, CR or LF); the next start is past the end of `bytes`
// for the last line.
struct LineEnd {
  size_t end;
  size_t next;
};

LineEnd FindLineEnd(std::string_view bytes, size_t start) {
  size_t at = start;
  const char* data = bytes.data();
  const size_t size = bytes.size();
  while (at < size && data[at] != '\r' && data[at] != '\n') ++at;
  if (at >= size) return {size, size + 1};
  const bool crlf = data[at] == '\r' && at + 1 < size && data[at + 1] == '\n';
  return {at, at + (crlf ? 2 : 1)};
}

}  // namespace

BlockReading::BlockReading() : lines_(std::make_unique<Lines>()) {}
BlockReading::~BlockReading() = default;

void BlockReading::ReadAll(std::string_view bytes) {
  lines_ = std::make_unique<Lines>();
  Lines& l = *lines_;
  LineState state;
  for (size_t start = 0; start <= bytes.size();) {
    const LineEnd end = FindLineEnd(bytes, start);
    l.starts.push_back(start);
    l.ids.push_back(l.next_id++);
    l.entry.push_back(state);
    l.events.emplace_back();
    l.ReadLine(bytes.substr(start, end.end - start), l.ids.back(), state, l.events.back());
    start = end.next;
  }
  l.end = state;
  size_ = bytes.size();
  lines_read_ = static_cast<int>(l.starts.size());
}

void BlockReading::Update(std::string_view bytes, size_t start, size_t old_end, size_t new_end) {
  Lines& l = *lines_;
  if (l.starts.empty() || start > old_end || start > new_end || old_end > size_ ||
      bytes.size() + old_end != size_ + new_end) {
    ReadAll(bytes);
    return;
  }
  // The line before the edit is read again too: an LF put after its CR
  // would join its line end.
  const size_t from = start > 0 ? start - 1 : 0;
  const auto first = std::upper_bound(l.starts.begin(), l.starts.end(), from) - 1;
  const size_t a = static_cast<size_t>(first - l.starts.begin());
  // Old lines that begin inside the edit lose their place; those after it
  // are the same lines, moved by `shift`.
  const size_t old_after = static_cast<size_t>(
      std::upper_bound(l.starts.begin(), l.starts.end(), old_end) - l.starts.begin());
  const long long shift = static_cast<long long>(new_end) - static_cast<long long>(old_end);

  std::vector<size_t> starts;
  std::vector<int> ids;
  std::vector<LineState> entry;
  std::vector<std::vector<Event>> events;
  LineState state = l.entry[a];
  size_t old_line = old_after;      // the old line an unchanged new line may be
  size_t resume = l.starts.size();  // the old line reading stopped at
  for (size_t at = l.starts[a]; at <= bytes.size();) {
    int id = -1;
    if (at > new_end) {
      const size_t old_start = static_cast<size_t>(static_cast<long long>(at) - shift);
      while (old_line < l.starts.size() && l.starts[old_line] < old_start) ++old_line;
      if (old_line < l.starts.size() && l.starts[old_line] == old_start) {
        if (l.SameState(state, l.entry[old_line])) {
          resume = old_line;
          break;
        }
        id = l.ids[old_line];
      }
    } else if (a + ids.size() < old_after) {
      id = l.ids[a + ids.size()];  // a line edited in place keeps its name
    }
    if (id < 0) id = l.next_id++;
    const LineEnd end = FindLineEnd(bytes, at);
    starts.push_back(at);
    ids.push_back(id);
    entry.push_back(state);
    events.emplace_back();
    l.ReadLine(bytes.substr(at, end.end - at), id, state, events.back());
    at = end.next;
  }
  lines_read_ = static_cast<int>(starts.size());
  if (resume == l.starts.size()) l.end = state;
  for (size_t i = resume; i < l.starts.size(); ++i) {
    l.starts[i] = static_cast<size_t>(static_cast<long long>(l.starts[i]) + shift);
  }
  const auto replace = [&](auto& old, auto& fresh) {
    using std::swap;
    const size_t kept = std::min(fresh.size(), resume - a);
    for (size_t i = 0; i < kept; ++i) swap(old[a + i], fresh[i]);
    if (fresh.size() > kept) {
      old.insert(old.begin() + static_cast<long>(a + kept),
                 std::make_move_iterator(fresh.begin() + static_cast<long>(kept)),
                 std::make_move_iterator(fresh.end()));
    } else {
      old.erase(old.begin() + static_cast<long>(a + kept), old.begin() + static_cast<long>(resume));
    }
  };
  replace(l.starts, starts);
  replace(l.ids, ids);
  replace(l.entry, entry);
  replace(l.events, events);
  size_ = bytes.size();
}

BlockStructure BlockReading::Structure() const {
  const Lines& l = *lines_;
  BlockStructure result;
  result.line_count = static_cast<int>(l.starts.size());
  std::vector<int> line_of(static_cast<size_t>(l.next_id), 0);
  for (size_t i = 0; i < l.ids.size(); ++i)
    line_of[static_cast<size_t>(l.ids[i])] = static_cast<int>(i);
  const auto fault = [&](int reason, int id, bool first_candidate) {
    BlockFault f{line_of[static_cast<size_t>(id)], ReasonText(reason)};
    if (first_candidate && !result.first_fault) result.first_fault = f;
    result.faults.push_back(std::move(f));
  };
  for (const std::vector<Event>& events : l.events) {
    for (const Event& event : events) {
      switch (event.kind) {
        case EventKind::kBlock:
          result.blocks.push_back({line_of[static_cast<size_t>(event.line)],
                                   line_of[static_cast<size_t>(event.last_line)]});
          break;
        case EventKind::kFault:
          fault(event.reason, event.line, event.first_candidate);
          break;
        case EventKind::kFirstFaultOnly:
          if (!result.first_fault) {
            result.first_fault =
                BlockFault{line_of[static_cast<size_t>(event.line)], ReasonText(event.reason)};
          }
          break;
      }
    }
  }
  // An open REMSTART swallows whatever would have closed the other blocks.
  if (l.end.in_rem_block) fault(kRemstartAlone, l.end.rem_block_line, true);
  for (int open = l.end.open; open >= 0; open = l.nodes[open].outer) {
    fault(l.nodes[open].kind, l.nodes[open].line, true);
  }
  std::stable_sort(result.faults.begin(), result.faults.end(),
                   [](const BlockFault& a, const BlockFault& b) { return a.line < b.line; });
  return result;
}

BlockStructure ReadBlockStructure(std::string_view bytes) {
  BlockReading reading;
  reading.ReadAll(bytes);
  return reading.Structure();
}

std::vector<FoldLine> FoldLines(const BlockStructure& structure) {
  const int count = structure.line_count;
  std::vector<FoldLine> lines(static_cast<size_t>(count));
  // Depth changes where blocks' hidden ranges begin and end, and the blocks
  // that close on each line.
  std::vector<int> change(static_cast<size_t>(count) + 1, 0);
  std::vector<int> closing(static_cast<size_t>(count), 0);
  for (const Block& block : structure.blocks) {
    if (block.last_line <= block.first_line || block.first_line < 0 || block.last_line >= count) {
      continue;
    }
    lines[block.first_line].header = true;
    ++change[block.first_line + 1];
    --change[block.last_line + 1];
    ++closing[block.last_line];
  }
  int depth = 0;
  for (int line = 0; line < count; ++line) {
    depth += change[line];
    // A header stays visible beside the block it closes, so the block it
    // opens can fold below it.
    lines[line].depth = lines[line].header ? depth - closing[line] : depth;
  }
  return lines;
}

}  // namespace zorbic
