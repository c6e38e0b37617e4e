// PNG reader for the memblock converter: libpng's classic API over a byte
// span, every colour type and bit depth expanded to 8-bit RGB as stored (no
// gamma, no background, alpha and tRNS dropped, 16-bit channels cut to their
// high byte).
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

// Turns the row's leading `width` palette indices into RGB in place, from
// the right so that no index is overwritten before it is read. libpng would
// quietly paint an index past the palette black; that colour is not in the
// file, so it fails instead.
bool ExpandPaletteRow(png_const_colorp palette, int palette_size, png_uint_32 width,
                      std::uint8_t* row) {
  for (png_uint_32 x = width; x-- > 0;) {
    const int index = row[x];
    if (index >= palette_size) return false;
    row[3 * x] = palette[index].red;
    row[3 * x + 1] = palette[index].green;
    row[3 * x + 2] = palette[index].blue;
  }
  return true;
}

// The part that runs under libpng's setjmp: no object with a destructor
// lives in this frame, and no local changed after setjmp is read after the
// longjmp. Returns false after a libpng error (reason in the state), or a
// refused size or kind (reason already in `error`).
bool RunPngDecode(png_structp png, png_infop info, Image* image, std::string* error) {
  if (setjmp(png_jmpbuf(png))) return false;

  // Bigger than this per side is over the pixel limit whatever the other
  // side is; AllocateImage checks the product.
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxImagePixels),
                      static_cast<png_uint_32>(kMaxImagePixels));
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!AllocateImage(width, height, image, error)) return false;

  // Colours as stored: only unpacking and expansion, never gamma or
  // background composition; tRNS is never turned into alpha.
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  png_colorp palette = nullptr;
  int palette_size = 0;
  if (indexed) {
    png_get_PLTE(png, info, &palette, &palette_size);  // libpng insists on one
  } else {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_packing(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const std::size_t row_bytes = std::size_t{3} * width;
  const int channels = indexed ? 1 : 3;
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != channels ||
      png_get_rowbytes(png, info) != channels * std::size_t{width}) {
    *error = "unsupported: PNG layout libpng cannot turn into 8-bit RGB";
    return false;
  }
  // With interlace handling each pass fills its pixels into the full rows.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, image->rgb.data() + y * row_bytes, nullptr);
    }
  }
  // Up to IEND, so that a file cut after the image data still fails.
  png_read_end(png, nullptr);

  for (png_uint_32 y = 0; indexed && y < height; ++y) {
    if (!ExpandPaletteRow(palette, palette_size, width, image->rgb.data() + y * row_bytes)) {
      *error =
          "corrupt data: palette index past the " + std::to_string(palette_size) + "-entry palette";
      return false;
    }
  }
  return true;
}

std::string ReasonFromLibpng(const char* message) {
  if (Contains(message, "Not enough image data")) return "truncated image data";
  return std::string("corrupt data: ") + message;
}

}  // namespace

bool DecodePng(std::string_view bytes, Image* image, std::string* error) {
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

  error->clear();
  bool ok = RunPngDecode(png, info, image, error);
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
