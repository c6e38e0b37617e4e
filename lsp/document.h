// An open document as the language server holds it: the client's text
// (UTF-8, as JSON carries it) beside the Windows-1252 bytes a ZORBIC file
// holds, line by line, with the exact conversion of the client's positions
// (UTF-16 or UTF-8 units) to bytes and back.
#ifndef ZORBIC_LSP_DOCUMENT_H_
#define ZORBIC_LSP_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbic::lsp {

// What a Position's character counts.
enum class PositionEncoding { kUtf16, kUtf8 };

struct Position {
  std::int64_t line = 0;
  std::int64_t character = 0;
  bool operator==(const Position&) const = default;
};

struct Range {
  Position start;
  Position end;
  bool operator==(const Range&) const = default;
};

// A character of the client's text that Windows-1252 has no byte for: the
// bytes hold a '?' in its place, as a Windows ANSI conversion writes one.
struct ForeignCharacter {
  int line = 0;
  size_t column = 0;  // in bytes, from 0
  char32_t code_point = 0;
};

class Document {
 public:
  // The byte that stands for a character without one.
  static constexpr char kSubstitute = '?';

  // `text` is UTF-8; a malformed sequence counts as one foreign character
  // per byte.
  explicit Document(std::string text = std::string());

  const std::string& text() const { return text_; }
  // Lines end at CR LF, CR or LF, as the protocol counts them; the bytes
  // keep the same line ends.
  const std::string& bytes() const { return bytes_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The bytes of a line without its end.
  std::string_view LineBytes(int line) const;
  // The client's text of the same.
  std::string_view LineText(int line) const;
  // "\r\n", "\n", "\r", or "" for the last line.
  std::string_view LineEnd(int line) const;
  const std::vector<ForeignCharacter>& foreign() const { return foreign_; }
  // The length of the editor's text for these bytes (each line end one
  // character, a last line with text one more): what kTextCapacity limits.
  size_t EditorLength() const { return editor_length_; }

  // The byte column of `position`. Nothing when its line names no line or it
  // falls inside a character (between a surrogate pair's halves, within a
  // UTF-8 sequence). A character past the line's end means the end, as the
  // protocol says.
  std::optional<size_t> ColumnOf(Position position, PositionEncoding encoding) const;
  // The protocol's character of byte column `column` of `line`.
  std::int64_t CharacterOf(int line, size_t column, PositionEncoding encoding) const;
  Position PositionOf(int line, size_t column, PositionEncoding encoding) const {
    return {line, CharacterOf(line, column, encoding)};
  }
  // The end of the text.
  Position End(PositionEncoding encoding) const;

  // The UTF-8 for `bytes` put in place of bytes [column, column + size) of
  // `line`: where a byte is the one already there, the client's character
  // stays, so a foreign character is never replaced by its '?'.
  std::string ClientText(int line, size_t column, std::string_view bytes) const;
  // The same appended to `out`.
  void AppendClientText(int line, size_t column, std::string_view bytes, std::string* out) const;
  // The UTF-8 bytes of `line`'s text before byte column `column`.
  size_t TextColumn(int line, size_t column) const {
    return TextOffset(line, column) - lines_[static_cast<size_t>(line)].text_start;
  }

  // Replaces `range` with `text` (UTF-8). False, and the document as it was,
  // when the range names no place in the text or ends before it starts.
  bool Replace(const Range& range, std::string_view text, PositionEncoding encoding);
  void SetText(std::string text);

 private:
  struct Line {
    size_t text_start;  // in text_
    size_t text_end;    // before the line end
    size_t byte_start;  // in bytes_
    size_t byte_end;
    std::uint8_t end_length;  // bytes of the line end (the same in both)
  };

  void Index();
  bool Ascii(const Line& line) const {
    return line.text_end - line.text_start == line.byte_end - line.byte_start;
  }
  // The offset in text_ of byte column `column` of `line`.
  size_t TextOffset(int line, size_t column) const;

  std::string text_;
  std::string bytes_;
  std::vector<Line> lines_;
  std::vector<ForeignCharacter> foreign_;
  size_t editor_length_ = 0;
};

}  // namespace zorbic::lsp

#endif  // ZORBIC_LSP_DOCUMENT_H_
