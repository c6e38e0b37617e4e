// Splitting file bytes into the editor's lines and joining them back.
#include "editor/source_codec.h"

#include <cstddef>
#include <cstring>

namespace zorbic {

std::vector<std::string> SplitSourceLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // The body runs once even for an empty file, which thus reads as one
  // empty line; after that, reaching the end right after a line end stops.
  do {
    const std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(pos));
      pos = bytes.size();
      break;
    }
    lines.emplace_back(bytes.substr(pos, end - pos));
    pos = end + 1;
    // CR LF is one line end; LF CR is two.
    if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  } while (pos < bytes.size());
  return lines;
}

std::string ControlTextOf(std::string_view bytes) {
  // Every line end (CR LF, CR, LF, NUL) becomes one CR, and the last line
  // gets its CR when the bytes do not end with a line end (an empty file is
  // one empty line). One pass, written in place into a buffer sized once.
  std::string text(bytes.size() + 1, '\0');
  char* out = text.data();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char* run = p;
    // Codes above CR are most of a text; only three below it end a line.
    while (p < end &&
           (static_cast<unsigned char>(*p) > '\r' || (*p != '\r' && *p != '\n' && *p != '\0'))) {
      ++p;
    }
    std::memcpy(out, run, static_cast<size_t>(p - run));
    out += p - run;
    if (p == end) break;
    *out++ = '\r';
    p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
  }
  const char last = bytes.empty() ? '\0' : bytes.back();
  if (bytes.empty() || (last != '\r' && last != '\n' && last != '\0')) *out++ = '\r';
  text.resize(static_cast<size_t>(out - text.data()));
  return text;
}

std::string JoinSourceLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) bytes += "\r\n";
    bytes += lines[i];
  }
  return bytes;
}

std::string NormalizeSource(std::string_view bytes) {
  // A load appends the final empty line, so every read line gets its CR LF.
  std::string out;
  out.reserve(bytes.size() + 2);
  for (const std::string& line : SplitSourceLines(bytes)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace zorbic
