// BMP reader of our own: palette images of 1, 2, 4 and 8 bits (plain, RLE8,
// RLE4), 16 and 32 bits with default or bit-field masks, 24 bits; both row
// orders. Every byte is read through a bounds-checked cursor.
//
// Decisions: a mask field of n bits is scaled to 8 bits by rounding
// v * 255 / (2^n - 1) to the nearest ((v * 255 + max / 2) / max), which is exact
// for 8-bit fields and gives (v * 255 + 15) / 31 for 5-bit ones. A palette
// index at or beyond the palette's length is an error, never clamped. A file
// shorter than its rows with their padding, or an RLE stream that stops
// before its end-of-bitmap escape, is "truncated". An RLE run that reaches
// past the row end is cut there, and one below the last row is dropped:
// common writers pad each row's runs out to the stored row's width (a
// multiple of four pixels), some with a run after the last row, and other
// readers show such files. A delta past the image end stays an error.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/byte_cursor.h"
#include "tools/image.h"

namespace zorbic {
namespace {

using image_reading::Byte;
using image_reading::Cursor;
using image_reading::Fail;
using image_reading::PixelBatch;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kOs2V2HeaderSize = 64;  // its compression codes differ from ours

// One colour field of a 16 or 32-bit pixel.
class Channel {
 public:
  explicit Channel(std::uint32_t mask)
      : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask >> shift_) {}

  std::uint8_t Of(std::uint32_t pixel) const {
    if (max_ == 0) return 0;
    const std::uint64_t value = (pixel & mask_) >> shift_;  // never above max_
    return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_;
  int shift_;
  std::uint32_t max_;
};

struct Header {
  std::uint32_t header_size = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool top_down = false;
  std::uint32_t bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colours_used = 0;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
};

// Reads both headers and any masks; leaves the cursor where a palette would
// start.
bool ReadHeader(Cursor* in, std::uint32_t* pixel_offset, Header* header, std::string* error) {
  std::uint32_t magic = 0, header_size = 0;
  if (!in->U16(&magic)) return Fail(error, "truncated");
  if (magic != 0x4D42) return Fail(error, "not a BMP file");
  if (!in->Skip(8) || !in->U32(pixel_offset) || !in->U32(&header_size)) {
    return Fail(error, "truncated");
  }
  header->header_size = header_size;
  if (header_size != kCoreHeaderSize && header_size != kInfoHeaderSize && header_size != 52 &&
      header_size != 56 && header_size != kOs2V2HeaderSize && header_size != 108 &&
      header_size != 124) {
    return Fail(error, "unsupported: BMP header of " + std::to_string(header_size) + " bytes");
  }
  if (in->remaining() < header_size - 4) return Fail(error, "truncated");
  const std::size_t header_end = kFileHeaderSize + header_size;

  std::uint32_t width = 0, height = 0, planes = 0;
  if (header_size == kCoreHeaderSize) {
    in->U16(&width);
    in->U16(&height);
    in->U16(&planes);
    in->U16(&header->bpp);
    header->width = width;
    header->height = height;
  } else {
    in->U32(&width);
    in->U32(&height);
    in->U16(&planes);
    in->U16(&header->bpp);
    in->U32(&header->compression);
    in->Skip(12);  // image size, resolution
    in->U32(&header->colours_used);
    const std::int64_t signed_width = static_cast<std::int32_t>(width);
    const std::int64_t signed_height = static_cast<std::int32_t>(height);
    if (signed_width < 0) {
      return Fail(error, "corrupt data: negative width " + std::to_string(signed_width));
    }
    header->width = static_cast<std::uint64_t>(signed_width);
    header->top_down = signed_height < 0;
    header->height = static_cast<std::uint64_t>(header->top_down ? -signed_height : signed_height);
    if (header_size == kOs2V2HeaderSize && header->compression != kBiRgb) {
      return Fail(error,
                  "unsupported: OS/2 BMP compression " + std::to_string(header->compression));
    }
  }
  in->Seek(header_end);

  const std::uint32_t bpp = header->bpp;
  switch (header->compression) {
    case kBiRgb:
      if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return Fail(error, "unsupported: " + std::to_string(bpp) + "-bit BMP");
      }
      if (bpp == 16) {
        header->masks[0] = 0x7C00;  // 5-5-5
        header->masks[1] = 0x03E0;
        header->masks[2] = 0x001F;
      } else if (bpp == 32) {
        header->masks[0] = 0xFF0000;
        header->masks[1] = 0x00FF00;
        header->masks[2] = 0x0000FF;
      }
      return true;
    case kBiRle8:
    case kBiRle4: {
      const std::uint32_t wanted = header->compression == kBiRle8 ? 8 : 4;
      if (bpp != wanted) {
        return Fail(error, "unsupported: " + std::string(wanted == 8 ? "RLE8" : "RLE4") +
                               " BMP with " + std::to_string(bpp) + " bits per pixel");
      }
      return true;
    }
    case kBiBitfields:
    case kBiAlphaBitfields: {
      if (bpp != 16 && bpp != 32) {
        return Fail(error,
                    "unsupported: bit-field BMP with " + std::to_string(bpp) + " bits per pixel");
      }
      // Later headers hold the masks at the same place; after a plain 40-byte
      // header they follow it, with alpha only for the alpha variant.
      in->Seek(kFileHeaderSize + kInfoHeaderSize);
      for (std::uint32_t& mask : header->masks) {
        if (!in->U32(&mask)) return Fail(error, "truncated");
      }
      if (header_size == kInfoHeaderSize) {
        if (header->compression == kBiAlphaBitfields && !in->Skip(4)) {
          return Fail(error, "truncated");
        }
      } else {
        in->Seek(header_end);
      }
      return true;
    }
    default:
      return Fail(error, "unsupported: BMP compression " + std::to_string(header->compression));
  }
}

bool ReadPalette(Cursor* in, const Header& header, std::vector<RgbPixel>* palette,
                 std::string* error) {
  if (header.bpp > 8) return true;
  const std::uint32_t full = std::uint32_t{1} << header.bpp;
  // An index can never reach past 2^bpp, so a larger count only wastes bytes.
  const std::uint32_t count =
      header.colours_used == 0 || header.colours_used > full ? full : header.colours_used;
  const std::size_t entry_size = header.header_size == kCoreHeaderSize ? 3 : 4;
  std::string_view entries;
  if (!in->Take(count * entry_size, &entries)) return Fail(error, "truncated");
  palette->resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * entry_size;
    (*palette)[i] = RgbPixel{static_cast<std::uint8_t>(Byte(entries, at + 2)),
                             static_cast<std::uint8_t>(Byte(entries, at + 1)),
                             static_cast<std::uint8_t>(Byte(entries, at))};
  }
  return true;
}

bool PaletteColour(const std::vector<RgbPixel>& palette, unsigned index, RgbPixel* colour,
                   std::string* error) {
  if (index >= palette.size()) return Fail(error, "corrupt data: palette index out of range");
  *colour = palette[index];
  return true;
}

bool DecodeUncompressed(Cursor* in, const Header& header, const std::vector<RgbPixel>& palette,
                        const ReadOptions& options, PixelSink* sink, std::string* error) {
  const std::uint64_t row_size = (header.width * header.bpp + 31) / 32 * 4;
  const std::uint64_t pixels = header.width * header.height;
  // A short file is refused before a single pixel is decoded.
  if (pixels != 0 && pixels <= options.max_pixels && row_size * header.height > in->remaining()) {
    return Fail(error, "truncated");
  }
  // Rows are read in place, but the same rule holds for every reader.
  if (!CheckStoredRow(header.width, header.height, row_size, options, error) ||
      !BeginImage(header.width, header.height, PixelOrder{.bottom_up = !header.top_down}, options,
                  sink, error)) {
    return false;
  }

  PixelBatch batch(sink);
  const Channel red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]);
  const unsigned bpp = header.bpp;
  for (std::uint64_t row = 0; row < header.height; ++row) {
    std::string_view bytes;
    if (!in->Take(static_cast<std::size_t>(row_size), &bytes)) return Fail(error, "truncated");
    for (std::uint64_t x = 0; x < header.width; ++x) {
      RgbPixel colour;
      if (bpp <= 8) {
        const std::uint64_t bit = x * bpp;
        const unsigned shift = 8 - bpp - static_cast<unsigned>(bit % 8);
        const unsigned index = (Byte(bytes, bit / 8) >> shift) & ((1u << bpp) - 1);
        if (!PaletteColour(palette, index, &colour, error)) return false;
      } else if (bpp == 24) {
        const std::size_t at = x * 3;
        colour = RgbPixel{static_cast<std::uint8_t>(Byte(bytes, at + 2)),
                          static_cast<std::uint8_t>(Byte(bytes, at + 1)),
                          static_cast<std::uint8_t>(Byte(bytes, at))};
      } else {
        const std::size_t size = bpp / 8;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
          value |= std::uint32_t{Byte(bytes, x * size + i)} << (8 * i);
        }
        colour = RgbPixel{red.Of(value), green.Of(value), blue.Of(value)};
      }
      if (!batch.Push(colour, error)) return false;
    }
  }
  return batch.Flush(error);
}

// RLE8 and RLE4: pairs of (count, index) runs, and escapes after a zero
// count: 0 end of line, 1 end of bitmap, 2 a (dx, dy) jump, 3 and more an
// absolute run of that many pixels padded to a 16-bit boundary. Pixels that
// no run reaches keep the first palette entry; they are given to the sink
// when an escape passes over them, so a two-byte end of bitmap costs one
// fill, not a pass per pixel.
bool DecodeRle(Cursor* in, const Header& header, const std::vector<RgbPixel>& palette,
               const ReadOptions& options, PixelSink* sink, std::string* error) {
  if (!BeginImage(header.width, header.height, PixelOrder{.bottom_up = !header.top_down}, options,
                  sink, error)) {
    return false;
  }
  const std::uint64_t width = header.width, height = header.height, pixels = width * height;
  const bool four_bit = header.compression == kBiRle4;
  PixelBatch batch(sink);
  std::uint64_t x = 0, row = 0;  // row may pass the last one through end-of-line escapes
  // How many of a run's `count` pixels land in the image; x stays at the row
  // end once a run has reached it.
  auto shown = [&](std::uint64_t count) {
    return row < height ? std::min(count, width - x) : std::uint64_t{0};
  };
  auto put = [&](unsigned index) {
    RgbPixel colour;
    if (!PaletteColour(palette, index, &colour, error)) return false;
    ++x;
    return batch.Push(colour, error);
  };
  // Moves on to (to_x, to_row), leaving what lies between unreached.
  auto move_to = [&](std::uint64_t to_x, std::uint64_t to_row) {
    const std::uint64_t from = std::min(row * width + x, pixels);
    const std::uint64_t to = std::min(to_row * width + to_x, pixels);
    x = to_x;
    row = to_row;
    if (to <= from) return true;
    return batch.Flush(error) && sink->Fill(palette[0], to - from, error);
  };

  for (;;) {
    std::uint32_t count = 0, value = 0;
    if (!in->U8(&count) || !in->U8(&value)) return Fail(error, "truncated");
    if (count > 0) {
      for (std::uint64_t i = 0, n = shown(count); i < n; ++i) {
        const unsigned index = four_bit ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value;
        if (!put(index)) return false;
      }
    } else if (value == 0) {
      if (!move_to(0, row + 1)) return false;
    } else if (value == 1) {
      return move_to(0, height) && batch.Flush(error);
    } else if (value == 2) {
      std::uint32_t dx = 0, dy = 0;
      if (!in->U8(&dx) || !in->U8(&dy)) return Fail(error, "truncated");
      if (x + dx > width || row + dy > height) {
        return Fail(error, "corrupt data: RLE delta past the image end");
      }
      if (!move_to(x + dx, row + dy)) return false;
    } else {
      const std::size_t size = four_bit ? (value + 1) / 2 : value;
      std::string_view bytes;
      if (!in->Take(size, &bytes) || !in->Skip(size % 2)) return Fail(error, "truncated");
      for (std::uint64_t i = 0, n = shown(value); i < n; ++i) {
        const unsigned byte = Byte(bytes, four_bit ? i / 2 : i);
        const unsigned index = four_bit ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
        if (!put(index)) return false;
      }
    }
  }
}

}  // namespace

bool ReadBmp(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
             std::string* error) {
  Cursor in(bytes);
  std::uint32_t pixel_offset = 0;
  Header header;
  if (!ReadHeader(&in, &pixel_offset, &header, error)) return false;
  const std::size_t headers_end = in.position();
  std::vector<RgbPixel> palette;
  if (!ReadPalette(&in, header, &palette, error)) return false;
  if (pixel_offset > bytes.size()) {
    return Fail(error, "corrupt data: pixel data offset past the end of the file");
  }
  if (pixel_offset < headers_end) {
    return Fail(error, "corrupt data: pixel data offset inside the header");
  }
  in.Seek(pixel_offset);
  if (header.compression == kBiRle8 || header.compression == kBiRle4) {
    return DecodeRle(&in, header, palette, options, sink, error);
  }
  return DecodeUncompressed(&in, header, palette, options, sink, error);
}

}  // namespace zorbic
