/*
 * Keeps two forms of a document in step, the client's UTF-8 text and its Windows-1252 bytes,
 * joined by a table of lines. Index derives the bytes, the lines, the foreign characters and the
 * editor's length from text_ alone, so a change to text_ must be followed by Index. One client
 * character is one byte in bytes_, which makes a byte column a count of characters too; the
 * position methods rest on this and walk a line's UTF-8 only where the two lengths differ. Views
 * handed out point into text_ or bytes_ and are void after SetText or Replace.
 */
#include "lsp/document.h"

#include <algorithm>

#include "platform/windows1252.h"

namespace zorbic::lsp {
namespace {

// The units the protocol counts for the character at `text[i]`, which takes
// `length` bytes (`code_point` nothing when malformed).
std::int64_t Units(std::optional<char32_t> code_point, size_t length, PositionEncoding encoding) {
  // U+1F600 counts 4 here and 2, a surrogate pair, in UTF-16; a malformed byte counts 1 either
  // way.
  if (encoding == PositionEncoding::kUtf8) return static_cast<std::int64_t>(length);
  return code_point.has_value() && *code_point >= 0x10000 ? 2 : 1;
}

// The byte a character is held as.
char ByteOf(std::optional<char32_t> code_point) {
  // A negative result means the code page has no byte for the character; malformed input takes the
  // same path, so both end as '?'.
  const int byte = code_point.has_value() ? Windows1252Byte(*code_point) : -1;
  return byte < 0 ? Document::kSubstitute : static_cast<char>(byte);
}

}  // namespace

Document::Document(std::string text) : text_(std::move(text)) { Index(); }

void Document::SetText(std::string text) {
  text_ = std::move(text);
  Index();
}

void Document::Index() {
  bytes_.clear();
  bytes_.reserve(text_.size());
  lines_.clear();
  foreign_.clear();
  const std::string_view text = text_;
  size_t i = 0, line_text_start = 0, line_byte_start = 0, pairs = 0;
  const auto end_line = [&](size_t text_end, std::uint8_t end_length) {
    // The line end is already in bytes_ when this runs, so its length is taken off again to find
    // where the line's own bytes stop.
    lines_.push_back(
        {line_text_start, text_end, line_byte_start, bytes_.size() - end_length, end_length});
    line_text_start = text_end + end_length;
    line_byte_start = bytes_.size();
  };
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t at = i;
      const std::optional<char32_t> code_point = DecodeUtf8(text, &i);
      const char byte = ByteOf(code_point);
      // A '?' the client typed is ASCII and does not reach this branch, so it is not listed as
      // foreign.
      if (byte == kSubstitute) {
        foreign_.push_back({static_cast<int>(lines_.size()), bytes_.size() - line_byte_start,
                            code_point.value_or(static_cast<unsigned char>(text[at]))});
      }
      bytes_.push_back(byte);
      continue;
    }
    bytes_.push_back(static_cast<char>(c));
    ++i;
    if (c == '\n') {
      end_line(i - 1, 1);
    } else if (c == '\r') {
      if (i < text.size() && text[i] == '\n') {
        bytes_.push_back('\n');
        ++i;
        ++pairs;
        end_line(i - 2, 2);
      } else {
        end_line(i - 1, 1);
      }
    }
  }
  // What follows the last line end is a line too, even when empty, so lines_ always has an entry
  // and End has a line to ask about.
  lines_.push_back({line_text_start, text.size(), line_byte_start, bytes_.size(), 0});
  // The editor reads a NUL as a line end too; the protocol does not, but
  // either way it is one character of the editor's text.
  const char last = bytes_.empty() ? 'x' : bytes_.back();
  // A CR LF pair is two bytes but one editor character: "a", CR LF, "b" gives 4 bytes - 1 pair + 1
  // for the last line without an end = 4. An empty text gives 1.
  editor_length_ = bytes_.size() - pairs + (last == '\r' || last == '\n' || last == '\0' ? 0 : 1);
}

std::string_view Document::LineBytes(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  const Line& l = lines_[static_cast<size_t>(line)];
  return std::string_view(bytes_).substr(l.byte_start, l.byte_end - l.byte_start);
}

std::string_view Document::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  const Line& l = lines_[static_cast<size_t>(line)];
  return std::string_view(text_).substr(l.text_start, l.text_end - l.text_start);
}

std::string_view Document::LineEnd(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  const Line& l = lines_[static_cast<size_t>(line)];
  return std::string_view(bytes_).substr(l.byte_end, l.end_length);
}

std::optional<size_t> Document::ColumnOf(Position position, PositionEncoding encoding) const {
  if (position.line < 0 || position.line >= LineCount() || position.character < 0) {
    return std::nullopt;
  }
  const Line& l = lines_[static_cast<size_t>(position.line)];
  // Equal lengths mean one byte a character in both forms, so the protocol's character is the byte
  // column and needs only the clamp to the line's end.
  if (Ascii(l)) {
    return std::min<size_t>(static_cast<size_t>(position.character), l.byte_end - l.byte_start);
  }
  const std::string_view text = text_;
  std::int64_t units = 0;
  size_t column = 0;
  for (size_t i = l.text_start; i < l.text_end;) {
    // Tested before the next character is decoded, so only a character's start matches. With a
    // euro sign first in the line, UTF-8 character 3 is column 1, while 1 and 2 fall inside it and
    // give nothing.
    if (units == position.character) return column;
    const size_t at = i;
    const std::optional<char32_t> code_point = DecodeUtf8(text, &i);
    units += Units(code_point, i - at, encoding);
    if (units > position.character) return std::nullopt;
    ++column;
  }
  return column;
}

std::int64_t Document::CharacterOf(int line, size_t column, PositionEncoding encoding) const {
  if (line < 0 || line >= LineCount()) return 0;
  const Line& l = lines_[static_cast<size_t>(line)];
  if (Ascii(l)) return static_cast<std::int64_t>(std::min(column, l.byte_end - l.byte_start));
  const std::string_view text = text_;
  std::int64_t units = 0;
  // Each step takes one byte column and one client character together; a column past the end stops
  // at the line's end.
  for (size_t i = l.text_start; i < l.text_end && column > 0; --column) {
    const size_t at = i;
    const std::optional<char32_t> code_point = DecodeUtf8(text, &i);
    units += Units(code_point, i - at, encoding);
  }
  return units;
}

Position Document::End(PositionEncoding encoding) const {
  const int last = LineCount() - 1;
  return PositionOf(last, LineBytes(last).size(), encoding);
}

size_t Document::TextOffset(int line, size_t column) const {
  const Line& l = lines_[static_cast<size_t>(line)];
  if (Ascii(l)) return l.text_start + std::min(column, l.text_end - l.text_start);
  const std::string_view text = text_;
  size_t i = l.text_start;
  for (; i < l.text_end && column > 0; --column) DecodeUtf8(text, &i);
  return i;
}

std::string Document::ClientText(int line, size_t column, std::string_view bytes) const {
  std::string out;
  AppendClientText(line, column, bytes, &out);
  return out;
}

void Document::AppendClientText(int line, size_t column, std::string_view bytes,
                                std::string* out) const {
  const bool known = line >= 0 && line < LineCount();
  // A line of ASCII only takes ASCII bytes from the formatter.
  if (known && Ascii(lines_[static_cast<size_t>(line)]) &&
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
    out->append(bytes);
    return;
  }
  const std::string_view text = text_;
  size_t i = known ? TextOffset(line, column) : text.size();
  const size_t end = known ? lines_[static_cast<size_t>(line)].text_end : text.size();
  // Bytes and client characters advance in step, even where they differ, so `bytes` must line up
  // with the line from `column` on. Past the line's text, or for an unknown line, each byte is
  // converted from the code page.
  for (const char byte : bytes) {
    if (i < end) {
      const size_t at = i;
      const std::optional<char32_t> code_point = DecodeUtf8(text, &i);
      if (ByteOf(code_point) == byte) {
        out->append(text.substr(at, i - at));
        continue;
      }
    }
    AppendUtf8(Windows1252CodePoint(static_cast<unsigned char>(byte)), out);
  }
}

bool Document::Replace(const Range& range, std::string_view text, PositionEncoding encoding) {
  // The place just after the last line, which some clients name as the end.
  const auto column_of = [&](Position p) -> std::optional<size_t> {
    if (p.line == LineCount() && p.character == 0) {
      // A character no line can reach makes ColumnOf answer with the end of the last line; the
      // line numbers are lowered to match further down.
      return ColumnOf({p.line - 1, INT64_MAX}, encoding);
    }
    return ColumnOf(p, encoding);
  };
  const std::optional<size_t> start = column_of(range.start), end = column_of(range.end);
  if (!start || !end) return false;
  const int start_line =
      static_cast<int>(std::min<std::int64_t>(range.start.line, LineCount() - 1));
  const int end_line = static_cast<int>(std::min<std::int64_t>(range.end.line, LineCount() - 1));
  // Both offsets are found before text_ changes, because they are read through the present lines_.
  const size_t from = TextOffset(start_line, *start), to = TextOffset(end_line, *end);
  if (to < from) return false;
  text_.replace(from, to - from, text);
  Index();
  return true;
}

}  // namespace zorbic::lsp
