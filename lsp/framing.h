// The protocol's base layer: each message is a header block ("Content-Length:
// N" and optional other fields, each line ended by CR LF, an empty line after
// them) followed by N bytes of JSON. Only this framing is read by hand.
#ifndef ZORBIC_LSP_FRAMING_H_
#define ZORBIC_LSP_FRAMING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zorbic::lsp {

// Cuts the bytes read from the client into message bodies, whatever pieces
// they arrive in.
class MessageReader {
 public:
  // The largest body read: the editor's 512 KiB text, every character written
  // as a six-byte JSON escape, fits many times over. A larger one is passed
  // over unread.
  static constexpr size_t kMaxBody = size_t{64} << 20;
  // A header block longer than this is no header.
  static constexpr size_t kMaxHeader = 8192;

  enum class Kind { kNone, kBody, kFault };
  struct Event {
    Kind kind = Kind::kNone;
    std::string text;  // the body, or what was wrong with the framing
  };

  void Feed(std::string_view bytes);
  // The next body or framing fault; kNone when more bytes are needed. After a
  // fault the reader goes on after the faulty header block (or the body it
  // announced), so one bad message costs only itself.
  Event Next();
  // Bytes held that form no whole message yet.
  size_t pending() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  size_t start_ = 0;
  size_t skip_ = 0;  // bytes of an oversized body still to pass over
};

// A body with its header, ready to write.
std::string FrameMessage(std::string_view body);

}  // namespace zorbic::lsp

#endif  // ZORBIC_LSP_FRAMING_H_
