// Splitting file bytes into the editor's lines and joining them back.
#include "editor/source_codec.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/byte_classes.h"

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

std::string ControlTextOf(std::string bytes) {
  // Every line end (CR LF, CR, LF, NUL) becomes one CR, and the last line
  // gets its CR when the bytes do not end with a line end (an empty file is
  // one empty line). The line ends are found a block at a time; the runs
  // between them move down within the same buffer, which the text never
  // outgrows but for that last CR.
  auto* const data = reinterpret_cast<unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t out = 0;   // where the next byte of the text goes
  size_t from = 0;  // the first byte not yet moved
  for (size_t block = 0; block < n; block += kBlockBytes) {
    for (std::uint64_t ends = ClassifyBlock(data + block, std::min(kBlockBytes, n - block)).ends;
         ends != 0; ends &= ends - 1) {
      const size_t at = block + static_cast<size_t>(std::countr_zero(ends));
      if (at < from) continue;  // the LF of a CR LF
      const bool crlf = data[at] == '\r' && at + 1 < n && data[at + 1] == '\n';
      if (out != from) std::memmove(data + out, data + from, at - from);
      out += at - from;
      data[out++] = '\r';
      from = at + (crlf ? 2 : 1);
    }
  }
  const bool unterminated = from < n || n == 0;
  if (from < n && out != from) std::memmove(data + out, data + from, n - from);
  out += n - from;
  bytes.resize(out);
  if (unterminated) bytes.push_back('\r');
  return bytes;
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
