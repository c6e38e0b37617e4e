// What the image readers of our own share: a bounds-checked little-endian
// cursor over the file's bytes, and failing with a reason.
#ifndef ZORBIC_TOOLS_BYTE_CURSOR_H_
#define ZORBIC_TOOLS_BYTE_CURSOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tools/image.h"

namespace zorbic::image_reading {

// Little-endian reads from a span; a read that would pass its end fails and
// moves nothing.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }

  bool Seek(std::size_t position) {
    if (position > bytes_.size()) return false;
    position_ = position;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > remaining()) return false;
    position_ += count;
    return true;
  }
  bool Take(std::size_t count, std::string_view* out) {
    if (count > remaining()) return false;
    *out = bytes_.substr(position_, count);
    position_ += count;
    return true;
  }
  bool U8(std::uint32_t* value) { return Le(1, value); }
  bool U16(std::uint32_t* value) { return Le(2, value); }
  bool U32(std::uint32_t* value) { return Le(4, value); }

 private:
  bool Le(std::size_t count, std::uint32_t* value) {
    if (count > remaining()) return false;
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < count; ++i) {
      result |= std::uint32_t{static_cast<unsigned char>(bytes_[position_ + i])} << (8 * i);
    }
    position_ += count;
    *value = result;
    return true;
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Gathers pixels a thousand at a time before handing them to the sink, so
// that a reader needs no buffer the size of a row. Flush before anything
// else reaches the sink, and at the end.
class PixelBatch {
 public:
  explicit PixelBatch(PixelSink* sink) : sink_(sink) {}

  bool Push(RgbPixel colour, std::string* error) {
    std::uint8_t* out = rgb_ + 3 * count_;
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    return ++count_ < kPixels || Flush(error);
  }
  bool Flush(std::string* error) {
    const std::size_t count = count_;
    count_ = 0;
    return sink_->Put(rgb_, count, error);
  }

 private:
  static constexpr std::size_t kPixels = 1024;
  PixelSink* sink_;
  std::uint8_t rgb_[3 * kPixels];
  std::size_t count_ = 0;
};

inline unsigned Byte(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

inline bool Fail(std::string* error, std::string reason) {
  *error = std::move(reason);
  return false;
}

}  // namespace zorbic::image_reading

#endif  // ZORBIC_TOOLS_BYTE_CURSOR_H_
