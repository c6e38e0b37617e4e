// The keyword case formatter over a whole text as a file holds it: lines
// read as the editor reads them (a line ends at CR LF, CR, LF or NUL) and
// written with CR LF, as the editor saves them. Each line comes out as the
// line formatter makes it. For zorbic-format, which streams big files.
#ifndef ZORBIC_EDITOR_TEXT_FORMATTER_H_
#define ZORBIC_EDITOR_TEXT_FORMATTER_H_

#include <cstddef>
#include <string_view>

namespace zorbic {

struct FormattedLines {
  size_t read;     // bytes of the text formatted
  size_t written;  // bytes written
  bool changed;    // whether those differ
};

// Room `out` needs for FormatLines of `bytes` bytes.
constexpr size_t FormattedRoom(size_t bytes) { return 2 * bytes + 8; }

// Formats the whole lines of `text` into `out`, which has FormattedRoom
// bytes. A line without its end, or with a CR at the end of the text that
// may begin a CR LF, is left for the next call, unless `final` says the
// text ends there. An empty text gives nothing.
FormattedLines FormatLines(std::string_view text, bool final, char* out);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_TEXT_FORMATTER_H_
