/*
 * Turns a byte stream into message bodies, and a body back into a framed message. Feed adds bytes
 * to buffer_, and Next takes at most one event from it, so a caller calls Next until it gives
 * kNone before feeding more. start_ marks how much of buffer_ has been handed out, and skip_
 * counts bytes of an oversized body that have yet to arrive and are dropped by Feed.
 */
#include "lsp/framing.h"

#include <algorithm>
#include <cstdint>

namespace zorbic::lsp {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  // Bit 0x20 is what tells an upper case ASCII letter from its lower case, so setting it on both
  // sides compares without case.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

void MessageReader::Feed(std::string_view bytes) {
  if (skip_ > 0) {
    const size_t dropped = std::min(skip_, bytes.size());
    skip_ -= dropped;
    bytes.remove_prefix(dropped);
  }
  // What was handed out goes before the buffer grows.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

MessageReader::Event MessageReader::Next() {
  Event event;
  if (skip_ > 0) return event;
  const std::string_view held = std::string_view(buffer_).substr(start_);
  const size_t header_end = held.find("\r\n\r\n");
  if (header_end == std::string_view::npos) {
    if (held.size() > kMaxHeader) {
      // No header ends in sight: what is held cannot be a message.
      buffer_.clear();
      start_ = 0;
      event.kind = Kind::kFault;
      event.text = "a header block without its end";
    }
    return event;
  }
  const std::string_view header = held.substr(0, header_end);
  const size_t body_start = header_end + 4;
  // Fields one a line; only Content-Length matters. Content-Type names the
  // body's character set, which the protocol fixes as UTF-8.
  bool have_length = false;
  std::uint64_t length = 0;
  std::string fault;
  size_t line_start = 0;
  // The last field has no CR LF inside `header`, so its end is the header's end, and line_start
  // then lands past it and stops the loop.
  while (line_start <= header.size() && fault.empty()) {
    size_t line_end = header.find("\r\n", line_start);
    if (line_end == std::string_view::npos) line_end = header.size();
    const std::string_view line = header.substr(line_start, line_end - line_start);
    line_start = line_end + 2;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      fault = "a header line without a colon";
      break;
    }
    if (!SameLetters(Trimmed(line.substr(0, colon)), "Content-Length")) continue;
    const std::string_view value = Trimmed(line.substr(colon + 1));
    // Nineteen digits are at most 9999999999999999999, which fits in 64 bits, so the sum below
    // cannot overflow. A second Content-Length is a fault too.
    if (have_length || value.empty() || value.size() > 19 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      fault = "a Content-Length that is no number";
      break;
    }
    for (const char c : value) length = length * 10 + static_cast<std::uint64_t>(c - '0');
    have_length = true;
  }
  if (fault.empty() && !have_length) fault = "a header block without Content-Length";
  if (!fault.empty()) {
    // Only the header block is passed over: without a usable length, nothing tells where its body
    // ends.
    start_ += body_start;
    event.kind = Kind::kFault;
    event.text = std::move(fault);
    return event;
  }
  if (length > kMaxBody) {
    const size_t here = held.size() - body_start;
    // With 70000000 announced and 1000 bytes of it held, those 1000 are passed here and skip_
    // becomes 69999000.
    const std::uint64_t dropped = std::min<std::uint64_t>(length, here);
    start_ += body_start + static_cast<size_t>(dropped);
    skip_ = static_cast<size_t>(length - dropped);
    event.kind = Kind::kFault;
    event.text = "a message of " + std::to_string(length) + " bytes; the server reads " +
                 std::to_string(kMaxBody) + " at most";
    return event;
  }
  // start_ stays where it is, so the same header is read again once more bytes have come.
  if (held.size() - body_start < length) return event;
  event.kind = Kind::kBody;
  event.text.assign(held.substr(body_start, static_cast<size_t>(length)));
  start_ += body_start + static_cast<size_t>(length);
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return event;
}

std::string FrameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}

}  // namespace zorbic::lsp
