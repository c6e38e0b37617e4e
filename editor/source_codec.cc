// Splitting file bytes into the editor's lines and joining them back.
#include "editor/source_codec.h"

#include <cstddef>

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
  std::string text;
  text.reserve(bytes.size() + 1);
  const size_t n = bytes.size();
  size_t pos = 0;
  do {
    size_t end = pos;
    while (end < n && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\0') ++end;
    text.append(bytes.substr(pos, end - pos)).push_back('\r');
    pos = end + 1;
    if (end < n && bytes[end] == '\r' && pos < n && bytes[pos] == '\n') ++pos;
  } while (pos < n);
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
