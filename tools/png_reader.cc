// PNG reader for the memblock converter: libpng's classic API over a byte
// span, every colour type and bit depth expanded to 8-bit RGB as stored (no
// gamma, no background, alpha and tRNS dropped, 16-bit channels cut to their
// high byte).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/image.h"

namespace zorbic {
namespace {

// Everything the libpng hooks touch. Plain data only: a longjmp out of
// libpng skips no destructor.
struct PngReadState {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  bool ran_out = false;          // a read went past the last byte
  bool over_user_limit = false;  // IHDR refused for its size
  bool data_lost = false;        // a warning said pixels are missing or wrong
  char message[160] = {};        // libpng's error, or the data-losing warning
};

void CopyMessage(PngReadState* state, png_const_charp message) {
  std::snprintf(state->message, sizeof state->message, "%s", message ? message : "");
}

void ReadFromSpan(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (length > state->size - state->offset) {
    state->ran_out = true;
    png_error(png, "read past the end of the file");
  }
  std::memcpy(out, state->data + state->offset, length);
  state->offset += length;
}

// libpng's default prints and then longjmps; ours only remembers the text.
void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  CopyMessage(state, message);
  png_longjmp(png, 1);
}

bool Contains(png_const_charp text, const char* part) {
  return text != nullptr && std::strstr(text, part) != nullptr;
}

// Most warnings concern chunks we ignore anyway (text, colour profiles,
// unknown chunks, bad ancillary CRCs) and must not fail the decode. What
// does: image data that ends before the last row (a warning in some libpng
// versions, an error in others), and a zlib complaint about the image data
// itself (a bad Adler-32 check means the rows we got are wrong). Extra data
// after the last row loses nothing.
bool WarningLosesData(png_const_charp message) {
  if (Contains(message, "Not enough image data")) return true;
  if (Contains(message, "IDAT")) {
    return !Contains(message, "Extra compressed data") && !Contains(message, "Too much image data");
  }
  return false;
}

void OnPngWarning(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  if (Contains(message, "exceeds user limit")) state->over_user_limit = true;
  if (!state->data_lost && WarningLosesData(message)) {
    state->data_lost = true;
    CopyMessage(state, message);
  }
}

// Turns `width` palette indices into RGB. libpng would quietly paint an
// index past the palette black; that colour is not in the file, so it fails
// instead.
bool ExpandPaletteRow(png_const_colorp palette, int palette_size, png_uint_32 width,
                      const std::uint8_t* indices, std::uint8_t* rgb) {
  for (png_uint_32 x = 0; x < width; ++x) {
    const int index = indices[x];
    if (index >= palette_size) return false;
    rgb[3 * x] = palette[index].red;
    rgb[3 * x + 1] = palette[index].green;
    rgb[3 * x + 2] = palette[index].blue;
  }
  return true;
}

// What the rows look like once libpng's transformations are set.
struct PngLayout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool indexed = false;
  bool interlaced = false;
  png_colorp palette = nullptr;
  int palette_size = 0;
  std::size_t channels = 0;   // 1 for palette indices, else 3
  std::size_t row_bytes = 0;  // of a whole row as libpng writes it
};

// Runs under libpng's setjmp: no object with a destructor lives in this
// frame, and no local changed after setjmp is read after the longjmp.
// Returns false after a libpng error (reason in the state), or a refused
// size or kind (reason already in `error`).
bool RunPngHeader(png_structp png, png_infop info, const ReadOptions& options, PixelSink* sink,
                  PngLayout* layout, std::string* error) {
  if (setjmp(png_jmpbuf(png))) return false;

  // Bigger than this per side is over the pixel limit whatever the other
  // side is; BeginImage checks the product.
  const auto side =
      static_cast<png_uint_32>(std::min<std::uint64_t>(options.max_pixels, PNG_UINT_31_MAX));
  png_set_user_limits(png, side, side);
  png_read_info(png, info);

  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  // libpng holds rows as the file stores them (twice, with the previous
  // row for the filters) from png_read_update_info on.
  const std::uint64_t stored_row_bytes =
      (std::uint64_t{layout->width} * png_get_channels(png, info) * png_get_bit_depth(png, info) +
       7) /
      8;
  if (!CheckStoredRow(layout->width, layout->height, stored_row_bytes, options, error)) {
    return false;
  }
  if (!BeginImage(layout->width, layout->height, PixelOrder{}, options, sink, error)) return false;

  // Colours as stored: only unpacking and expansion, never gamma or
  // background composition; tRNS is never turned into alpha.
  layout->indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (layout->indexed) {
    png_get_PLTE(png, info, &layout->palette, &layout->palette_size);  // libpng insists on one
  } else {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_packing(png);
  // Interlaced passes come as the small images they are; we put them
  // together, so that no row waits in memory before its data is read.
  layout->interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(png, info);

  layout->channels = layout->indexed ? 1 : 3;
  layout->row_bytes = png_get_rowbytes(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != layout->channels ||
      layout->row_bytes != layout->channels * std::size_t{layout->width}) {
    *error = "unsupported: PNG layout libpng cannot turn into 8-bit RGB";
    return false;
  }
  return true;
}

bool IndexError(const PngLayout& layout, std::string* error) {
  *error = "corrupt data: palette index past the " + std::to_string(layout.palette_size) +
           "-entry palette";
  return false;
}

// Each row as it is read; `row` and `rgb` hold one row each.
bool RunPngRows(png_structp png, const PngLayout& layout, std::uint8_t* row, std::uint8_t* rgb,
                PixelSink* sink, std::string* error) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (png_uint_32 y = 0; y < layout.height; ++y) {
    png_read_row(png, row, nullptr);
    if (layout.indexed &&
        !ExpandPaletteRow(layout.palette, layout.palette_size, layout.width, row, rgb)) {
      return IndexError(layout, error);
    }
    if (!sink->Put(layout.indexed ? rgb : row, layout.width, error)) return false;
  }
  // Up to IEND, so that a file cut after the image data still fails.
  png_read_end(png, nullptr);
  return true;
}

// The seven passes' pixels, each pass's rows back to back, grown as the
// rows are read.
bool RunPngPasses(png_structp png, const PngLayout& layout, std::uint8_t* row,
                  std::vector<std::uint8_t>* passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
    const std::size_t columns = PNG_PASS_COLS(layout.width, pass);
    const std::size_t rows = PNG_PASS_ROWS(layout.height, pass);
    if (columns == 0 || rows == 0) continue;  // libpng skips such a pass too
    for (std::size_t r = 0; r < rows; ++r) {
      png_read_row(png, row, nullptr);
      passes[pass].insert(passes[pass].end(), row, row + columns * layout.channels);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// Puts the passes' pixels back in their rows.
bool EmitInterlaced(const PngLayout& layout, const std::vector<std::uint8_t>* passes,
                    std::uint8_t* row, std::uint8_t* rgb, PixelSink* sink, std::string* error) {
  const std::size_t channels = layout.channels;
  for (png_uint_32 y = 0; y < layout.height; ++y) {
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
      if (PNG_ROW_IN_INTERLACE_PASS(y, pass) == 0 || passes[pass].empty()) continue;
      const std::size_t columns = PNG_PASS_COLS(layout.width, pass);
      const std::size_t pass_row = (y - PNG_PASS_START_ROW(pass)) >> PNG_PASS_ROW_SHIFT(pass);
      const std::uint8_t* from = passes[pass].data() + pass_row * columns * channels;
      for (std::size_t i = 0; i < columns; ++i) {
        const std::size_t x = PNG_PASS_START_COL(pass) + (i << PNG_PASS_COL_SHIFT(pass));
        std::memcpy(row + x * channels, from + i * channels, channels);
      }
    }
    if (layout.indexed &&
        !ExpandPaletteRow(layout.palette, layout.palette_size, layout.width, row, rgb)) {
      return IndexError(layout, error);
    }
    if (!sink->Put(layout.indexed ? rgb : row, layout.width, error)) return false;
  }
  return true;
}

std::string ReasonFromLibpng(const char* message) {
  if (Contains(message, "Not enough image data")) return "truncated image data";
  return std::string("corrupt data: ") + message;
}

}  // namespace

bool ReadPng(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
             std::string* error) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.empty()) {
    *error = "empty file";
    return false;
  }
  const std::size_t compared = bytes.size() < 8 ? bytes.size() : 8;
  if (std::memcmp(bytes.data(), kSignature, compared) != 0) {
    *error = "not a PNG file";
    return false;
  }
  if (bytes.size() < 8) {
    *error = "truncated";
    return false;
  }

  PngReadState state;
  state.data = reinterpret_cast<const unsigned char*>(bytes.data());
  state.size = bytes.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (png == nullptr) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = "out of memory";
    return false;
  }
  png_set_read_fn(png, &state, ReadFromSpan);
  // libpng allocates these chunks at their declared length before reading
  // them, which a few bytes can make gigabytes; they carry nothing we use,
  // and as unknown chunks they are skipped through a small buffer.
  static constexpr png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                              static_cast<int>(sizeof kIgnoredChunks / 5));

  error->clear();
  PngLayout layout;
  bool ok = RunPngHeader(png, info, options, sink, &layout, error);
  std::vector<std::uint8_t> row, rgb, passes[PNG_INTERLACE_ADAM7_PASSES];
  if (ok) {
    row.resize(layout.row_bytes);
    rgb.resize(layout.indexed ? 3 * std::size_t{layout.width} : 0);
    ok = layout.interlaced ? RunPngPasses(png, layout, row.data(), passes)
                           : RunPngRows(png, layout, row.data(), rgb.data(), sink, error);
  }
  // Only a file that read to its end is put together.
  const bool whole = ok && !state.data_lost;
  if (whole && layout.interlaced) {
    ok = EmitInterlaced(layout, passes, row.data(), rgb.data(), sink, error);
  }
  if (!ok && error->empty()) {
    if (state.ran_out) {
      *error = "truncated";
    } else if (state.over_user_limit) {
      *error = "too large: " + std::to_string(png_get_image_width(png, info)) + " x " +
               std::to_string(png_get_image_height(png, info)) + " pixels";
    } else {
      *error = ReasonFromLibpng(state.message);
    }
  } else if (ok && state.data_lost) {
    ok = false;
    *error = ReasonFromLibpng(state.message);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace zorbic
