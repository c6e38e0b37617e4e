// TGA reader of our own: true-colour images of 15, 16, 24 and 32 bits and
// 8-bit greyscale, uncompressed or run-length encoded, in any of the four
// pixel orders the descriptor byte allows. Colour-mapped images are refused.
//
// Decisions: 5-bit fields become (v * 255 + 15) / 31, as in the BMP reader;
// the attribute (alpha) bits are dropped. Run-length packets may cross rows,
// but not the end of the image. Everything after the last pixel (a
// developer area or footer) is ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tools/byte_cursor.h"
#include "tools/image.h"

namespace zorbic {
namespace {

using image_reading::Byte;
using image_reading::Cursor;
using image_reading::Fail;
using image_reading::PixelBatch;

constexpr std::size_t kHeaderSize = 18;
constexpr unsigned kTrueColour = 2;
constexpr unsigned kGrey = 3;
constexpr unsigned kRleTrueColour = 10;
constexpr unsigned kRleGrey = 11;
constexpr unsigned kRightToLeft = 0x10;
constexpr unsigned kTopToBottom = 0x20;
constexpr unsigned kInterleave = 0xC0;

std::uint8_t Scale5(unsigned value) { return static_cast<std::uint8_t>((value * 255 + 15) / 31); }

struct Layout {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::size_t pixel_size = 0;
  bool grey = false;
  bool top_down = false;
  bool right_to_left = false;
};

// The colour of one stored pixel (its `pixel_size` bytes).
RgbPixel ColourOf(const Layout& layout, std::string_view pixel) {
  if (layout.grey) {
    const auto grey = static_cast<std::uint8_t>(Byte(pixel, 0));
    return RgbPixel{grey, grey, grey};
  }
  if (layout.pixel_size == 2) {
    const unsigned value = Byte(pixel, 0) | (Byte(pixel, 1) << 8);  // A RRRRR GGGGG BBBBB
    return RgbPixel{Scale5((value >> 10) & 0x1F), Scale5((value >> 5) & 0x1F),
                    Scale5(value & 0x1F)};
  }
  // B G R, then alpha for 32 bits
  return RgbPixel{static_cast<std::uint8_t>(Byte(pixel, 2)),
                  static_cast<std::uint8_t>(Byte(pixel, 1)),
                  static_cast<std::uint8_t>(Byte(pixel, 0))};
}

bool CheckKind(unsigned colour_map_type, unsigned image_type, unsigned depth, unsigned descriptor,
               std::string* error) {
  const std::string bits = std::to_string(depth) + "-bit ";
  if (colour_map_type > 1) {
    return Fail(error, "unsupported: TGA colour map type " + std::to_string(colour_map_type));
  }
  switch (image_type) {
    case kTrueColour:
    case kRleTrueColour:
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        return Fail(error, "unsupported: " + bits + "true-colour TGA");
      }
      break;
    case kGrey:
    case kRleGrey:
      if (depth != 8) return Fail(error, "unsupported: " + bits + "greyscale TGA");
      break;
    case 1:
    case 9:
      return Fail(error, "unsupported: " + bits + "colour-mapped TGA");
    default:
      return Fail(error, "unsupported: TGA image type " + std::to_string(image_type));
  }
  if ((descriptor & kInterleave) != 0) return Fail(error, "unsupported: interleaved TGA");
  return true;
}

bool DecodeRle(Cursor* in, const Layout& layout, PixelSink* sink, std::string* error) {
  const std::uint64_t total = layout.width * layout.height;
  PixelBatch batch(sink);
  std::uint64_t index = 0;
  while (index < total) {
    std::string_view packet;
    if (!in->Take(1, &packet)) return Fail(error, "truncated");
    const unsigned header = Byte(packet, 0);
    const std::uint64_t count = (header & 0x7F) + 1;
    if (index + count > total) {
      return Fail(error, "corrupt data: run-length packet past the end of the image");
    }
    const bool repeat = (header & 0x80) != 0;
    std::string_view pixels;
    if (!in->Take(repeat ? layout.pixel_size : count * layout.pixel_size, &pixels)) {
      return Fail(error, "truncated");
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t at = repeat ? 0 : static_cast<std::size_t>(i) * layout.pixel_size;
      if (!batch.Push(ColourOf(layout, pixels.substr(at, layout.pixel_size)), error)) return false;
    }
    index += count;
  }
  return batch.Flush(error);
}

}  // namespace

bool ReadTga(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
             std::string* error) {
  if (bytes.size() < kHeaderSize) return Fail(error, "truncated");
  const auto u16 = [&](std::size_t at) { return Byte(bytes, at) | (Byte(bytes, at + 1) << 8); };
  const unsigned id_length = Byte(bytes, 0);
  const unsigned colour_map_type = Byte(bytes, 1);
  const unsigned image_type = Byte(bytes, 2);
  const unsigned colour_map_length = u16(5);
  const unsigned colour_map_entry_bits = Byte(bytes, 7);
  const unsigned depth = Byte(bytes, 16);
  const unsigned descriptor = Byte(bytes, 17);
  if (!CheckKind(colour_map_type, image_type, depth, descriptor, error)) return false;

  Layout layout;
  layout.width = u16(12);
  layout.height = u16(14);
  layout.pixel_size = (depth + 7) / 8;
  layout.grey = image_type == kGrey || image_type == kRleGrey;
  layout.top_down = (descriptor & kTopToBottom) != 0;
  layout.right_to_left = (descriptor & kRightToLeft) != 0;

  Cursor in(bytes);
  in.Skip(kHeaderSize);
  // A true-colour image may still carry a colour map; its pixels do not use it.
  const std::size_t colour_map_size =
      colour_map_type == 1 ? std::size_t{colour_map_length} * ((colour_map_entry_bits + 7) / 8) : 0;
  if (!in.Skip(id_length) || !in.Skip(colour_map_size)) return Fail(error, "truncated");

  const std::uint64_t pixels = layout.width * layout.height;
  const bool rle = image_type == kRleTrueColour || image_type == kRleGrey;
  // Refuse a short file before allocating for the size it claims; a packet
  // covers at most 128 pixels and takes at least a byte and a pixel.
  const std::uint64_t least_bytes =
      rle ? (pixels + 127) / 128 * (1 + layout.pixel_size) : pixels * layout.pixel_size;
  if (pixels != 0 && pixels <= options.max_pixels && least_bytes > in.remaining()) {
    return Fail(error, "truncated");
  }
  const PixelOrder order{.bottom_up = !layout.top_down, .right_to_left = layout.right_to_left};
  if (!BeginImage(layout.width, layout.height, order, options, sink, error)) return false;
  if (rle) return DecodeRle(&in, layout, sink, error);

  std::string_view data;
  if (!in.Take(static_cast<std::size_t>(pixels * layout.pixel_size), &data)) {
    return Fail(error, "truncated");
  }
  PixelBatch batch(sink);
  for (std::uint64_t index = 0; index < pixels; ++index) {
    const std::size_t at = static_cast<std::size_t>(index) * layout.pixel_size;
    if (!batch.Push(ColourOf(layout, data.substr(at, layout.pixel_size)), error)) return false;
  }
  return batch.Flush(error);
}

}  // namespace zorbic
