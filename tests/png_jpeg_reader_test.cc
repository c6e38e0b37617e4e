// The PNG and JPEG readers: images written here with libpng's and libjpeg's
// own encoders come back pixel for pixel (JPEG within a tolerance), and bad
// files fail with a reason instead of crashing or inventing pixels.
// clang-format off
// jpeglib.h wants FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_util.h"
#include "tools/image.h"

namespace zorbic {
namespace {

using Bytes = std::string;
using Rgb = std::vector<std::uint8_t>;

// Small deterministic generator for sample values.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  // Gives a value from 0 to bound - 1; bound must not be 0. The state wraps modulo 2^32, and the
  // low 8 bits are dropped because they repeat with a short period in a generator of this kind.
  std::uint32_t Next(std::uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  std::uint32_t state_;
};

// The CRC that PNG chunks carry, worked out bit by bit: 0u - (crc & 1u) is all ones or zero, so
// the polynomial is applied only when a 1 is shifted out. The start value and the final inversion
// are part of the definition; without them libpng would reject the chunks made here.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void AppendBigEndian32(std::uint32_t value, Bytes* out) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

// Needs four bytes from at on. The cast to unsigned char matters where char is signed: a byte of
// 0x89 would otherwise widen to 0xFFFFFF89 and overwrite the higher bytes.
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A chunk is length, type, data and CRC, so it takes 12 bytes more than its data. The length
// counts the data alone, while the CRC covers type and data, hence substr(4) to leave out the
// length field.
Bytes PngChunk(std::string_view type, std::string_view data) {
  Bytes chunk;
  AppendBigEndian32(static_cast<std::uint32_t>(data.size()), &chunk);
  chunk.append(type);
  chunk.append(data);
  AppendBigEndian32(Crc32(chunk.substr(4)), &chunk);
  return chunk;
}

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

Bytes PngHeaderChunk(std::uint32_t width, std::uint32_t height, int bit_depth, int color_type) {
  Bytes data;
  AppendBigEndian32(width, &data);
  AppendBigEndian32(height, &data);
  // Bit depth and colour type are followed by the compression, filter and interlace methods, all
  // 0. The data is then 13 bytes and the whole chunk 25, a number the cuts and insertions below
  // rely on.
  data += {static_cast<char>(bit_depth), static_cast<char>(color_type), 0, 0, 0};
  return PngChunk("IHDR", data);
}

// Offsets follow from start: the type is at start + 4, the data at start + 8, the CRC at start + 8
// + data_size, and the next chunk at start + 12 + data_size.
struct PngChunkSpan {
  std::size_t start;  // of the length field
  std::size_t data_size;
};

// The first chunk of that type; the file must have one.
PngChunkSpan FindPngChunk(std::string_view png, std::string_view type) {
  // Twelve bytes is the smallest chunk, so the bound keeps the reads of length and type inside the
  // file.
  for (std::size_t at = kPngSignature.size(); at + 12 <= png.size();) {
    const std::uint32_t size = ReadBigEndian32(png, at);
    if (png.substr(at + 4, 4) == type) return {at, size};
    at += 12 + size;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  // ADD_FAILURE marks the test as failed but does not stop it, so callers still get a span they
  // can use without going out of range.
  return {0, 0};
}

// --- PNG files written by libpng ------------------------------------------

struct PngCase {
  const char* name;
  int color_type;
  int bit_depth;
  std::uint32_t width;
  std::uint32_t height;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk
  // gAMA 1.0 and a bKGD colour: a reader that applied gamma or composed
  // alpha onto the background would change the colours.
  bool gamma_and_background = false;
};

struct PngPicture {
  std::vector<std::vector<std::uint32_t>> samples;  // per row, channels per pixel
  std::vector<png_color> palette;
  // May be shorter than the palette: in PNG, entries without an alpha value are opaque.
  std::vector<png_byte> palette_alpha;
  png_color_16 transparent{};
  // Three bytes a pixel from the top left, with any alpha simply dropped, as the readers are
  // expected to do.
  Rgb expected;
};

int ChannelCount(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    // Grey and palette images both store a single number per pixel.
    default:
      return 1;
  }
}

// What a sample means in 8 bits: low depths scaled up, 16 bits cut to the
// high byte.
std::uint8_t To8Bit(std::uint32_t sample, int bit_depth) {
  // For example 0x1234 at 16 bits gives 0x12, and 2 at 2 bits gives 2 * 255 / 3 = 170. The largest
  // sample of a low depth becomes 255.
  if (bit_depth == 16) return static_cast<std::uint8_t>(sample >> 8);
  return static_cast<std::uint8_t>(sample * 255 / ((1u << bit_depth) - 1));
}

PngPicture MakePngPicture(const PngCase& c) {
  PngPicture picture;
  // The seed depends only on the case, so two calls with the same case give the same picture. The
  // dispatch test relies on this when it builds the file and the expected colours separately.
  Lcg random(c.width * 131 + c.height * 7 + c.bit_depth * 3 + c.color_type);
  const int channels = ChannelCount(c.color_type);
  std::uint32_t bound = 1u << c.bit_depth;
  if (c.color_type == PNG_COLOR_TYPE_PALETTE) {
    // Fewer entries than the depth allows for 8 bits, all of them for less.
    const std::uint32_t entries = c.bit_depth == 8 ? 200 : bound;
    for (std::uint32_t i = 0; i < entries; ++i) {
      picture.palette.push_back({static_cast<png_byte>(random.Next(256)),
                                 static_cast<png_byte>(random.Next(256)),
                                 static_cast<png_byte>(random.Next(256))});
    }
    if (c.transparency) {
      // Half the entries get an alpha value, rounded up so that a palette of 2 has 1 and a palette
      // of 200 has 100.
      for (std::uint32_t i = 0; i < (entries + 1) / 2; ++i) {
        picture.palette_alpha.push_back(static_cast<png_byte>(random.Next(256)));
      }
    }
    // Pixels are palette indices from here on. With the depth's own bound, an 8-bit index could
    // reach 255 and run past the 200 entries.
    bound = entries;
  }
  for (std::uint32_t y = 0; y < c.height; ++y) {
    std::vector<std::uint32_t> row;
    for (std::uint32_t x = 0; x < c.width; ++x) {
      std::uint32_t pixel[4];
      for (int i = 0; i < channels; ++i) pixel[i] = random.Next(bound);
      row.insert(row.end(), pixel, pixel + channels);
      if (c.color_type == PNG_COLOR_TYPE_PALETTE) {
        const png_color& entry = picture.palette[pixel[0]];
        picture.expected.insert(picture.expected.end(), {entry.red, entry.green, entry.blue});
      } else if (channels <= 2) {
        // With grey and alpha, pixel[1] is the alpha; it is stored in the file but leaves no trace
        // in the expected colour.
        const std::uint8_t grey = To8Bit(pixel[0], c.bit_depth);
        picture.expected.insert(picture.expected.end(), {grey, grey, grey});
      } else {
        for (int i = 0; i < 3; ++i) picture.expected.push_back(To8Bit(pixel[i], c.bit_depth));
      }
    }
    picture.samples.push_back(std::move(row));
  }
  // A transparent colour that really occurs, so dropping it is visible.
  picture.transparent.gray = static_cast<png_uint_16>(picture.samples[0][0]);
  // The key colour for RGB is the first pixel's three samples at full depth, not cut to 8 bits,
  // because tRNS is compared with samples as stored.
  if (channels == 3) {
    picture.transparent.red = static_cast<png_uint_16>(picture.samples[0][0]);
    picture.transparent.green = static_cast<png_uint_16>(picture.samples[0][1]);
    picture.transparent.blue = static_cast<png_uint_16>(picture.samples[0][2]);
  }
  return picture;
}

// Turns one number per sample into the row bytes libpng expects. 16-bit samples go high byte
// first; smaller ones fill a byte from its high end, so the 2-bit samples 1, 2, 3 become 0x40 |
// 0x20 | 0x0C = 0x6C.
std::vector<png_byte> PackPngRow(const std::vector<std::uint32_t>& samples, int bit_depth) {
  std::vector<png_byte> row;
  if (bit_depth == 16) {
    for (std::uint32_t s : samples) row.insert(row.end(), {png_byte(s >> 8), png_byte(s & 0xFF)});
    return row;
  }
  const int per_byte = 8 / bit_depth;
  // Rounds up to whole bytes: seven 4-bit samples need (7 + 1) / 2 = 4, and the unused low bits of
  // the last byte stay 0.
  row.assign((samples.size() + per_byte - 1) / per_byte, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int shift = 8 - bit_depth * static_cast<int>(i % per_byte + 1);
    row[i / per_byte] = static_cast<png_byte>(row[i / per_byte] | samples[i] << shift);
  }
  return row;
}

// Called by libpng for each piece of output; the io pointer is the string given to
// png_set_write_fn.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<Bytes*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// The output is already in memory, so there is nothing to flush. Passing a null function instead
// would make libpng use its default, which expects a FILE.
void NoFlush(png_structp) {}

// Under libpng's setjmp, so no object with a destructor lives here.
bool WritePngUnderSetjmp(png_structp png, png_infop info, const PngCase& c,
                         const PngPicture& picture, png_bytepp rows, Bytes* out) {
  // The first call returns 0 and goes on. An error inside libpng jumps back to this point with a
  // nonzero value, and the caller then frees the structs.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToBytes, NoFlush);
  png_set_IHDR(png, info, c.width, c.height, c.bit_depth, c.color_type,
               c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) {
    png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  }
  if (c.transparency) {
    // Both forms of transparency are passed; libpng writes the alpha list for palette images and
    // the single colour for grey and RGB ones.
    png_set_tRNS(png, info, picture.palette_alpha.data(),
                 static_cast<int>(picture.palette_alpha.size()), &picture.transparent);
  }
  if (c.gamma_and_background) {
    png_set_gAMA_fixed(png, info, PNG_FP_1);
    png_color_16 background{};
    background.index = 0;
    background.red = background.green = background.blue = background.gray = 0;
    png_set_bKGD(png, info, &background);
  }
  // All the chunks set above must be in info by now, since this call writes those that come before
  // the image data.
  png_write_info(png, info);
  // Handles the Adam7 passes itself, so interlaced and plain images take the same rows.
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// The rows are packed first and then pointed to, and packed must outlive the write because libpng
// reads through those pointers. The structs are destroyed on success and on failure alike; after a
// failure the returned bytes may be a partial file, but the test is already marked as failed.
Bytes WritePng(const PngCase& c, const PngPicture& picture) {
  std::vector<std::vector<png_byte>> packed;
  std::vector<png_bytep> rows;
  for (const auto& row : picture.samples) packed.push_back(PackPngRow(row, c.bit_depth));
  for (auto& row : packed) rows.push_back(row.data());
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool ok = WritePngUnderSetjmp(png, info, c, picture, rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(ok) << "libpng could not write " << c.name;
  return out;
}

PngCase SmallRgbPng() { return {"RGB 8", PNG_COLOR_TYPE_RGB, 8, 7, 5}; }

Bytes SmallPngFile() {
  const PngCase c = SmallRgbPng();
  return WritePng(c, MakePngPicture(c));
}

class PngColourTest : public testing::TestWithParam<PngCase> {};

// PNG loses nothing, so the comparison is exact, unlike the JPEG test with its tolerance.
TEST_P(PngColourTest, GivesTheStoredColours) {
  const PngCase& c = GetParam();
  const PngPicture picture = MakePngPicture(c);
  const Bytes file = WritePng(c, picture);
  Image image;
  std::string error;
  ASSERT_TRUE(DecodePng(file, &image, &error)) << error;
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  EXPECT_EQ(image.rgb, picture.expected);
}

constexpr int kGrey = PNG_COLOR_TYPE_GRAY;
constexpr int kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA;
constexpr int kRgb = PNG_COLOR_TYPE_RGB;
constexpr int kRgba = PNG_COLOR_TYPE_RGB_ALPHA;
constexpr int kPalette = PNG_COLOR_TYPE_PALETTE;

// Widths such as 7 and 3 leave unused bits in the last byte of low-depth rows, which must not turn
// into pixels. The 2 x 3 interlaced image is so small that some Adam7 passes hold no pixels. The
// case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Png, PngColourTest,
    testing::Values(
        PngCase{"grey1", kGrey, 1, 7, 3}, PngCase{"grey2", kGrey, 2, 3, 4},
        PngCase{"grey4", kGrey, 4, 7, 2}, PngCase{"grey8", kGrey, 8, 3, 3},
        PngCase{"grey16", kGrey, 16, 7, 3}, PngCase{"grey8_trns", kGrey, 8, 7, 3, false, true},
        PngCase{"grey16_trns_gamma", kGrey, 16, 3, 2, false, true, true},
        PngCase{"grey_alpha8", kGreyAlpha, 8, 7, 3}, PngCase{"grey_alpha16", kGreyAlpha, 16, 3, 5},
        PngCase{"rgb8", kRgb, 8, 7, 3}, PngCase{"rgb16", kRgb, 16, 3, 3},
        PngCase{"rgb8_trns", kRgb, 8, 3, 2, false, true},
        PngCase{"rgb16_trns", kRgb, 16, 7, 2, false, true}, PngCase{"rgba8", kRgba, 8, 7, 3},
        PngCase{"rgba8_gamma_background", kRgba, 8, 3, 4, false, false, true},
        PngCase{"rgba16", kRgba, 16, 3, 3}, PngCase{"palette1", kPalette, 1, 7, 3},
        PngCase{"palette2", kPalette, 2, 3, 5}, PngCase{"palette4", kPalette, 4, 7, 3},
        PngCase{"palette8", kPalette, 8, 7, 4},
        PngCase{"palette1_trns", kPalette, 1, 3, 3, false, true},
        PngCase{"palette2_trns", kPalette, 2, 7, 2, false, true},
        PngCase{"palette4_trns_gamma", kPalette, 4, 3, 3, false, true, true},
        PngCase{"palette8_trns", kPalette, 8, 7, 3, false, true},
        PngCase{"one_pixel", kRgb, 8, 1, 1}, PngCase{"interlaced_grey1", kGrey, 1, 7, 9, true},
        PngCase{"interlaced_rgb8", kRgb, 8, 9, 11, true},
        PngCase{"interlaced_rgba16", kRgba, 16, 3, 7, true},
        PngCase{"interlaced_palette4_trns", kPalette, 4, 7, 7, true, true},
        PngCase{"interlaced_smaller_than_a_block", kGreyAlpha, 8, 2, 3, true}),
    [](const testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

struct BadFile {
  const char* name;
  Bytes bytes;
  std::string reason;  // exact, or the start of it when it ends in ':'
};

// Takes DecodePng or DecodeJpeg, which share this signature. A reason ending in ':' is compared as
// a prefix because the library's own wording follows it; other reasons must match in full, so
// extra text fails too.
void ExpectFailure(bool (*decode)(std::string_view, Image*, std::string*), const BadFile& bad) {
  Image image;
  std::string error;
  EXPECT_FALSE(decode(bad.bytes, &image, &error)) << bad.name;
  if (!bad.reason.empty() && bad.reason.back() == ':') {
    EXPECT_EQ(error.substr(0, bad.reason.size()), bad.reason) << bad.name << ": " << error;
  } else {
    EXPECT_EQ(error, bad.reason) << bad.name;
  }
}

// A valid chunk sequence around the IHDR, so that libpng reaches the size.
Bytes PngWithHeader(std::uint32_t width, std::uint32_t height) {
  return Bytes(kPngSignature) + PngHeaderChunk(width, height, 8, kRgb) +
         PngChunk("IDAT", Bytes("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", "");
}

// The first chunk of that type replaced by `chunks`.
Bytes WithChunkReplaced(const Bytes& png, std::string_view type, const Bytes& chunks) {
  // Only the first chunk of the type is swapped, and the rest of the file follows unchanged. The
  // replacement may be several chunks, as in the case with a second IDAT.
  const PngChunkSpan found = FindPngChunk(png, type);
  return png.substr(0, found.start) + chunks + png.substr(found.start + 12 + found.data_size);
}

// The new chunk gets a correct CRC from PngChunk, so a test that damages the data reaches the zlib
// stream instead of failing at the chunk.
Bytes WithIdatData(const Bytes& png, const Bytes& data) {
  return WithChunkReplaced(png, "IDAT", PngChunk("IDAT", data));
}

Bytes IdatData(const Bytes& png) {
  const PngChunkSpan idat = FindPngChunk(png, "IDAT");
  return png.substr(idat.start + 8, idat.data_size);
}

TEST(PngDecodeTest, RefusesBadFilesWithAReason) {
  const Bytes good = SmallPngFile();
  const PngChunkSpan idat = FindPngChunk(good, "IDAT");
  const Bytes idat_data = IdatData(good);

  Bytes bad_idat_crc = good;
  // This is the first byte of the stored CRC, just past the data, so the compressed rows
  // themselves are intact.
  bad_idat_crc[idat.start + 8 + idat.data_size] ^= 0x01;
  // The Adler-32 at the end of the zlib stream no longer matches the rows.
  Bytes bad_adler = idat_data;
  bad_adler.back() ^= 0x01;
  // The same, with the checksum in an IDAT of its own: libpng has all the
  // rows by then and only warns.
  const Bytes late_bad_adler =
      WithChunkReplaced(good, "IDAT",
                        PngChunk("IDAT", bad_adler.substr(0, bad_adler.size() - 4)) +
                            PngChunk("IDAT", bad_adler.substr(bad_adler.size() - 4)));
  // Deflate data that stops halfway: a clean chunk sequence, too few rows.
  const Bytes short_stream = idat_data.substr(0, idat_data.size() / 2);
  // Pixels pointing past the end of the palette have no colour in the file.
  const PngCase palette_case{"palette", kPalette, 2, 7, 5};
  // At 2 bits the picture has indices 0 to 3, while six bytes of PLTE hold only two colours, so
  // indices 2 and 3 point at nothing.
  const Bytes short_palette =
      WithChunkReplaced(WritePng(palette_case, MakePngPicture(palette_case)), "PLTE",
                        PngChunk("PLTE", Bytes(6, '\x40')));

  // The cuts come from the layout: 8 bytes of signature plus 25 of IHDR make 33, so 20 falls
  // inside IHDR, and IEND with no data is the last 12 bytes.
  const BadFile cases[] = {
      {"empty", "", "empty file"},
      {"signature only", Bytes(kPngSignature), "truncated"},
      {"part of the signature", Bytes(kPngSignature.substr(0, 5)), "truncated"},
      {"inside IHDR", good.substr(0, 20), "truncated"},
      {"after IHDR", good.substr(0, 33), "truncated"},
      {"inside IDAT", good.substr(0, idat.start + 8 + idat.data_size / 2), "truncated"},
      {"before IEND", good.substr(0, good.size() - 12), "truncated"},
      {"inside IEND", good.substr(0, good.size() - 2), "truncated"},
      {"JPEG bytes", Bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), "not a PNG file"},
      {"100000 x 100000", PngWithHeader(100000, 100000), "too large: 100000 x 100000 pixels"},
      {"over libpng's user limit", PngWithHeader(1u << 29, 1), "too large: 536870912 x 1 pixels"},
      {"zero width", PngWithHeader(0, 5), "corrupt data:"},
      {"IDAT CRC", bad_idat_crc, "corrupt data:"},
      {"Adler-32", WithIdatData(good, bad_adler), "corrupt data:"},
      {"Adler-32 in a later IDAT", late_bad_adler, "corrupt data: IDAT: incorrect data check"},
      {"palette index past the palette", short_palette, "corrupt data:"},
      {"IDAT stream ends early", WithIdatData(good, short_stream), "truncated image data"},
      {"not zlib", WithIdatData(good, Bytes(40, '\x55')), "corrupt data:"},
  };
  for (const BadFile& bad : cases) ExpectFailure(DecodePng, bad);
}

// A row is held whole before its data arrives, so its size is checked as
// well as the pixel count: as the file stores it (16-bit RGBA, 8 bytes a
// pixel) and as decoded (3 bytes a pixel, here from 1 bit a pixel).
TEST(PngDecodeTest, RefusesARowOverTheLimitBeforeAnyPixel) {
  // For 7 pixels of 16-bit RGBA the stored row is the larger, 56 bytes against 21 decoded. For 20
  // pixels of 1-bit grey it is the decoded one, 60 bytes against 3 stored. So both sizes get to
  // decide.
  const struct {
    PngCase png;
    std::uint64_t row_bytes;  // the larger of the two
  } kCases[] = {
      {{"RGBA 16", kRgba, 16, 7, 3}, 8 * 7},
      {{"interlaced RGBA 16", kRgba, 16, 7, 3, true}, 8 * 7},
      {{"grey 1", PNG_COLOR_TYPE_GRAY, 1, 20, 2}, 3 * 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.png.name);
    const PngPicture picture = MakePngPicture(c.png);
    const Bytes file = WritePng(c.png, picture);
    Image image;
    ImageBuilder at_limit(&image);
    std::string error;
    // A row of exactly the limit must pass; one byte less, tried below, must not.
    EXPECT_TRUE(ReadPng(file, ReadOptions{.max_row_bytes = c.row_bytes}, &at_limit, &error))
        << error;
    EXPECT_EQ(image.rgb, picture.expected);

    Image refused;
    ImageBuilder over(&refused);
    EXPECT_FALSE(ReadPng(file, ReadOptions{.max_row_bytes = c.row_bytes - 1}, &over, &error));
    EXPECT_EQ(error, "too large: " + std::to_string(c.png.width) + " x " +
                         std::to_string(c.png.height) + " pixels, rows of " +
                         std::to_string(c.row_bytes) + " bytes (at most " +
                         std::to_string(c.row_bytes - 1) + ")");
    EXPECT_EQ(refused.width, 0u);  // the sink never began
  }
}

// 74 bytes whose header claims one row of 268,435,456 pixels: within the
// pixel cap, but no real image has such a row. How little memory the
// refusal takes is measured in pixel_sink_test.
TEST(PngDecodeTest, RefusesTheOneRowOfAQuarterGigapixel) {
  // The row sizes are 268435456 * 8 and 268435456 * 3. Both exceed the default row limit of
  // 268435456 bytes that the message quotes.
  const struct {
    const char* file;
    const char* row_bytes;
  } kFiles[] = {
      {"rgba16-268435456x1.png", "2147483648"},
      {"rgb8-268435456x1.png", "805306368"},
  };
  for (const auto& f : kFiles) {
    const Bytes bytes = test::ReadAll(test::SourceDir() + "tests/fixtures/wide/" + f.file);
    // Makes sure the fixture was found and is the expected one, since an empty file would be
    // refused for another reason.
    ASSERT_EQ(bytes.size(), 74u) << f.file;
    ExpectFailure(DecodePng, {f.file, bytes,
                              std::string("too large: 268435456 x 1 pixels, rows of ") +
                                  f.row_bytes + " bytes (at most 268435456)"});
  }
}

// Warnings about chunks the converter ignores must not cost the image.
TEST(PngDecodeTest, IgnoresBenignWarnings) {
  const Bytes good = SmallPngFile();
  // The 8-byte signature and the 25 bytes of IHDR; inserted chunks go right behind them because
  // IHDR must come first.
  const std::size_t after_header = kPngSignature.size() + 25;
  // The lower-case first letter marks a chunk as ancillary, which a decoder may skip, so its wrong
  // CRC is no reason to refuse the file. The same damage in IDAT is fatal, as the test above
  // shows.
  Bytes bad_private_crc = PngChunk("zoRb", "private data");
  bad_private_crc.back() ^= 0x01;
  const Bytes variants[] = {
      good.substr(0, after_header) + PngChunk("iCCP", Bytes("broken\0\0not a profile", 21)) +
          good.substr(after_header),
      good.substr(0, after_header) + bad_private_crc + good.substr(after_header),
      good.substr(0, good.size() - 12) + PngChunk("tEXt", "Comment") +
          good.substr(good.size() - 12),
  };
  Image expected;
  std::string error;
  ASSERT_TRUE(DecodePng(good, &expected, &error)) << error;
  for (const Bytes& variant : variants) {
    Image image;
    ASSERT_TRUE(DecodePng(variant, &image, &error)) << error;
    EXPECT_EQ(image.rgb, expected.rgb);
  }
}

// Every cut of a file ends early, so every one must fail; every flipped
// byte must either fail with a reason or give a whole image. Run under the
// sanitizers this also proves no read or write strays.
template <typename Decode>
void SweepCutsAndFlips(const Bytes& good, Decode decode) {
  // The full length is left out, because that is the one size at which decoding succeeds.
  for (std::size_t size = 0; size < good.size(); ++size) {
    Image image;
    std::string error;
    EXPECT_FALSE(decode(good.substr(0, size), &image, &error)) << "cut at " << size;
    EXPECT_FALSE(error.empty()) << "cut at " << size;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    // The masks change the lowest bit, the highest bit and all bits, giving a small change, a
    // large one and the complement of each byte.
    for (unsigned char mask : {0x01, 0x80, 0xFF}) {
      Bytes bytes = good;
      bytes[at] = static_cast<char>(bytes[at] ^ mask);
      Image image;
      std::string error;
      if (decode(bytes, &image, &error)) {
        // A flipped byte may change colours or even the size, so the pixels cannot be compared,
        // only their number. The size_t factor makes the product 64 bits wide where size_t is.
        EXPECT_EQ(image.rgb.size(), std::size_t{3} * image.width * image.height);
      } else {
        EXPECT_FALSE(error.empty()) << "flip at " << at;
      }
    }
  }
}

TEST(PngDecodeTest, SurvivesEveryCutAndFlippedByte) {
  // The work grows with the square of the file size, as each byte costs four decodes of the file
  // or part of it, so the images are kept tiny.
  SweepCutsAndFlips(SmallPngFile(), DecodePng);
  // Adds the palette, transparency and Adam7 paths, which the plain RGB file does not touch.
  const PngCase interlaced{"interlaced palette", kPalette, 2, 5, 5, true, true};
  SweepCutsAndFlips(WritePng(interlaced, MakePngPicture(interlaced)), DecodePng);
}

// --- JPEG files written by libjpeg -----------------------------------------

struct JpegCase {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
  J_COLOR_SPACE input = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
  // How the file keeps its colours; libjpeg converts from input to this space while writing.
  J_COLOR_SPACE stored = JCS_YCbCr;
  bool progressive = false;
  bool subsampled = false;  // 4:2:0 instead of 4:4:4
  bool adobe_marker = true;
};

// 8x8 tiles of flat colour line up with the DCT blocks, so the lossy round
// trip stays close; subsampled chroma bleeds across tiles, so those images
// are one colour.
constexpr std::uint8_t kTileColours[][4] = {
    {200, 30, 40, 10}, {20, 180, 60, 90},   {30, 50, 220, 200}, {250, 250, 250, 0},
    {10, 10, 10, 255}, {128, 128, 128, 64}, {240, 200, 20, 30}, {90, 20, 160, 128},
};

// Also the number of values taken from a tile colour, whose fourth value is used only as the black
// of CMYK.
int InputComponents(J_COLOR_SPACE input) {
  return input == JCS_GRAYSCALE ? 1 : input == JCS_CMYK ? 4 : 3;
}

struct JpegPicture {
  std::vector<JSAMPLE> samples;
  Rgb expected;
};

JpegPicture MakeJpegPicture(const JpegCase& c) {
  JpegPicture picture;
  const int components = InputComponents(c.input);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      // The tile number moves by 1 per block to the right and by 3 per block down. Pixel (8, 8)
      // gets (1 + 3) % 8 = 4, so touching blocks differ in colour and a misplaced block shows.
      const std::uint8_t* colour =
          c.subsampled ? kTileColours[2] : kTileColours[(x / 8 + y / 8 * 3) % 8];
      picture.samples.insert(picture.samples.end(), colour, colour + components);
      if (c.input == JCS_GRAYSCALE) {
        picture.expected.insert(picture.expected.end(), {colour[0], colour[0], colour[0]});
      } else if (c.input == JCS_CMYK) {
        // Light left by the inks; stored inverted when the Adobe marker says so.
        for (int i = 0; i < 3; ++i) {
          // The first tile, 200, 30, 40, 10, gives a red of 200 * 10 / 255 = 7 with the marker.
          // Without it the values count as ink, so red is 55 * 245 / 255 = 52.
          const unsigned ink = c.adobe_marker ? colour[i] : 255 - colour[i];
          const unsigned black = c.adobe_marker ? colour[3] : 255 - colour[3];
          picture.expected.push_back(static_cast<std::uint8_t>(ink * black / 255));
        }
      } else {
        picture.expected.insert(picture.expected.end(), colour, colour + 3);
      }
    }
  }
  return picture;
}

struct JpegWriteError {
  // Must stay the first member: libjpeg hands back a pointer to the manager, and OnWriteError
  // casts it to the whole struct to reach jump.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// goes back to the setjmp in WriteJpegUnderSetjmp, which must still be running.
[[noreturn]] void OnWriteError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegWriteError*>(cinfo->err)->jump, 1);
}

// Under setjmp, so no object with a destructor lives here.
bool WriteJpegUnderSetjmp(jpeg_compress_struct* cinfo, JpegWriteError* error, const JpegCase& c,
                          const JSAMPLE* samples, const jpeg_scan_info* script, int scans,
                          unsigned char** buffer, unsigned long* size) {
  // Set before jpeg_create_compress, since that call can already report an error.
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = c.width;
  cinfo->image_height = c.height;
  cinfo->input_components = InputComponents(c.input);
  cinfo->in_color_space = c.input;
  // Needs in_color_space to be set, and resets the other parameters, so all adjustments come after
  // it.
  jpeg_set_defaults(cinfo);
  // Fills comp_info for the stored space, so it has to run before the sampling factors are
  // changed.
  jpeg_set_colorspace(cinfo, c.stored);
  jpeg_set_quality(cinfo, 92, TRUE);
  for (int i = 0; i < cinfo->num_components; ++i) {
    // Components 0 and 3 are the brightness and, in YCCK, the black. Giving them 2 x 2 samples to
    // one of each chroma is what makes 4:2:0.
    const int factor = c.subsampled && (i == 0 || i == 3) ? 2 : 1;
    cinfo->comp_info[i].h_samp_factor = cinfo->comp_info[i].v_samp_factor = factor;
  }
  // Overrides what jpeg_set_colorspace chose. Files that are not CMYK input get no Adobe marker
  // whatever the case says, so a file stored as RGB has to be recognised by its component ids.
  cinfo->write_Adobe_marker = c.adobe_marker && c.input == JCS_CMYK;
  if (c.progressive) jpeg_simple_progression(cinfo);
  if (script != nullptr) {
    // libjpeg keeps the pointer, so the script must live until the file is finished.
    cinfo->scan_info = script;
    cinfo->num_scans = scans;
  }
  jpeg_start_compress(cinfo, TRUE);
  const std::size_t stride = std::size_t{c.width} * cinfo->input_components;
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
  // row. The const_cast is there because the library's row type is not const, though it only reads
  // the samples.
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(samples + stride * cinfo->next_scanline);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

Bytes WriteJpeg(const JpegCase& c, const std::vector<jpeg_scan_info>& script = {}) {
  const JpegPicture picture = MakeJpegPicture(c);
  JpegWriteError error;
  // Zeroed so that jpeg_destroy_compress can run even if creation failed before setting anything
  // up.
  jpeg_compress_struct cinfo{};
  cinfo.err = jpeg_std_error(&error.manager);
  // Must follow jpeg_std_error, which fills in the whole manager including the default error_exit.
  error.manager.error_exit = OnWriteError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = WriteJpegUnderSetjmp(&cinfo, &error, c, picture.samples.data(),
                                       script.empty() ? nullptr : script.data(),
                                       static_cast<int>(script.size()), &buffer, &size);
  jpeg_destroy_compress(&cinfo);
  // Copied before the buffer is released. jpeg_mem_dest allocates it with malloc and leaves it to
  // the caller, and freeing a null pointer after an early failure does nothing.
  Bytes out = ok ? Bytes(reinterpret_cast<char*>(buffer), size) : Bytes();
  std::free(buffer);
  EXPECT_TRUE(ok) << "libjpeg could not write " << c.name;
  return out;
}

// Neither 17 nor 9 is a multiple of 8, so the right and bottom blocks are partly padding that must
// not reach the image.
JpegCase SmallJpeg() { return {"baseline", 17, 9}; }

// The largest difference in any single channel. Different sizes fail the test, and the loop then
// stops at the shorter one.
int WorstDifference(const Rgb& a, const Rgb& b) {
  EXPECT_EQ(a.size(), b.size());
  int worst = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  }
  return worst;
}

class JpegColourTest : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegColourTest, GivesTheColoursWithinTolerance) {
  const JpegCase& c = GetParam();
  const Bytes file = WriteJpeg(c);
  const Rgb expected = MakeJpegPicture(c).expected;
  Image image;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(file, &image, &error)) << error;
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  EXPECT_LE(WorstDifference(image.rgb, expected), 10);
}

// Together the cases cover sizes that end inside a block, files stored without colour conversion,
// both chroma layouts, progressive scans, and CMYK with and without the Adobe marker.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, JpegColourTest,
    testing::Values(JpegCase{"baseline", 24, 16}, JpegCase{"odd_size", 17, 9},
                    JpegCase{"one_pixel", 1, 1}, JpegCase{"stored_as_rgb", 13, 7, JCS_RGB, JCS_RGB},
                    JpegCase{"subsampled", 13, 11, JCS_RGB, JCS_YCbCr, false, true},
                    JpegCase{"greyscale", 19, 5, JCS_GRAYSCALE, JCS_GRAYSCALE},
                    JpegCase{"progressive", 24, 17, JCS_RGB, JCS_YCbCr, true},
                    JpegCase{"progressive_subsampled", 7, 3, JCS_RGB, JCS_YCbCr, true, true},
                    JpegCase{"progressive_greyscale", 9, 9, JCS_GRAYSCALE, JCS_GRAYSCALE, true},
                    JpegCase{"adobe_cmyk", 16, 9, JCS_CMYK, JCS_CMYK},
                    JpegCase{"adobe_ycck", 11, 8, JCS_CMYK, JCS_YCCK},
                    JpegCase{"plain_cmyk", 9, 8, JCS_CMYK, JCS_CMYK, false, false, false}),
    [](const testing::TestParamInfo<JpegCase>& info) { return std::string(info.param.name); });

// Offset of the first entropy-coded byte after the first SOS segment.
std::size_t ScanDataStart(const Bytes& jpeg) {
  const std::size_t sos = jpeg.find("\xFF\xDA");
  EXPECT_NE(sos, Bytes::npos);
  // The segment's length is big-endian and counts its own two bytes but not the marker, hence sos
  // + 2 + length for the first byte behind it.
  const std::size_t length =
      static_cast<unsigned char>(jpeg[sos + 2]) << 8 | static_cast<unsigned char>(jpeg[sos + 3]);
  return sos + 2 + length;
}

// Width and height in the SOF0 segment replaced.
Bytes WithJpegSize(Bytes jpeg, std::uint32_t width, std::uint32_t height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  EXPECT_NE(sof, Bytes::npos);
  // Behind the 2-byte marker come a 2-byte length and one byte of precision, so height starts at 5
  // and width at 7, high byte first: 20000 is 0x4E20, stored as 4E 20. The argument is a copy, so
  // the caller's file stays as it was.
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

TEST(JpegDecodeTest, RefusesBadFilesWithAReason) {
  const Bytes good = WriteJpeg({"bigger", 64, 48});
  const Bytes progressive = WriteJpeg({"progressive", 64, 48, JCS_RGB, JCS_YCbCr, true});
  const std::size_t scan = ScanDataStart(good);
  // The scan runs up to the 2-byte EOI marker at the end of the file.
  const std::size_t scan_size = good.size() - 2 - scan;

  // All-one bits are no code of libjpeg's tables.
  Bytes bad_huffman = good;
  // In scan data FF must be followed by a stuffed 00 to count as data, so each pair is eight 1
  // bits. Eight pairs give 64 in a row, more than the 16 bits of the longest Huffman code.
  for (std::size_t i = 0; i < 16; i += 2) bad_huffman.replace(scan + 4 + i, 2, "\xFF\x00", 2);
  // A restart marker in a file without restart intervals.
  Bytes stray_marker = good;
  stray_marker.replace(scan + scan_size / 2, 2, "\xFF\xD3");

  Bytes twelve_bit = good;
  // The precision byte sits right behind the marker and the length in the SOF0 segment.
  twelve_bit[good.find("\xFF\xC0") + 4] = 12;

  const BadFile cases[] = {
      {"empty", "", "empty file"},
      {"SOI only", "\xFF\xD8", "truncated"},
      {"one byte", "\xFF", "truncated"},
      {"inside the header", good.substr(0, 30), "truncated"},
      {"before the scan data", good.substr(0, scan), "truncated"},
      {"inside the scan data", good.substr(0, scan + scan_size / 2), "truncated"},
      {"before EOI", good.substr(0, good.size() - 2), "truncated"},
      {"inside a progressive scan", progressive.substr(0, progressive.size() / 2), "truncated"},
      {"progressive before EOI", progressive.substr(0, progressive.size() - 2), "truncated"},
      {"PNG bytes", SmallPngFile(), "not a JPEG file"},
      {"20000 x 20000", WithJpegSize(good, 20000, 20000), "too large: 20000 x 20000 pixels"},
      {"65535 x 65535", WithJpegSize(good, 65535, 65535), "too large: 65535 x 65535 pixels"},
      {"zero width", WithJpegSize(good, 0, 48), "corrupt data:"},
      {"bad Huffman code", bad_huffman, "corrupt data:"},
      {"stray marker in the scan", stray_marker, "corrupt data:"},
      {"12-bit samples", twelve_bit, "unsupported: Unsupported JPEG data precision 12"},
  };
  for (const BadFile& bad : cases) ExpectFailure(DecodeJpeg, bad);
}

// Stray bytes before a marker are common and cost no pixel.
TEST(JpegDecodeTest, AcceptsExtraneousBytesBeforeAMarker) {
  const Bytes good = WriteJpeg(SmallJpeg());
  const std::size_t dqt = good.find("\xFF\xDB");
  ASSERT_NE(dqt, Bytes::npos);
  // The added bytes contain no 0xFF, so a search for the next marker passes over them and finds
  // the table intact.
  const Bytes padded = good.substr(0, dqt) + "junk" + good.substr(dqt);
  Image expected, image;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(good, &expected, &error)) << error;
  ASSERT_TRUE(DecodeJpeg(padded, &image, &error)) << error;
  EXPECT_EQ(image.rgb, expected.rgb);
}

// A valid progression of more than a thousand scans (each AC coefficient of
// each component alone, refined bit by bit) is refused, not decoded scan by
// scan.
TEST(JpegDecodeTest, RefusesTooManyScans) {
  std::vector<jpeg_scan_info> script;
  // The fields are the number of components, their indices, first and last coefficient, and the
  // previous and current bit position. The DC values of all three components go in one scan,
  // because a progression must send DC before AC.
  script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
  for (int component = 0; component < 3; ++component) {
    for (int k = 1; k < 64; ++k) {
      // The first pass sends coefficient k without its low 10 bits, and the inner loop adds them
      // one scan at a time. That is 11 scans for each of 3 * 63 coefficients, 2080 with the DC
      // scan.
      script.push_back({1, {component, 0, 0, 0}, k, k, 0, 10});
      for (int bit = 9; bit >= 0; --bit) {
        script.push_back({1, {component, 0, 0, 0}, k, k, bit + 1, bit});
      }
    }
  }
  // Guards the test itself: a shorter script would no longer reach the limit.
  ASSERT_GT(script.size(), 1000u);
  const Bytes file = WriteJpeg({"many scans", 8, 8}, script);
  ExpectFailure(DecodeJpeg, {"many scans", file, "unsupported: more than 1000 scans"});
}

TEST(JpegDecodeTest, SurvivesEveryCutAndFlippedByte) {
  SweepCutsAndFlips(WriteJpeg(SmallJpeg()), DecodeJpeg);
  SweepCutsAndFlips(WriteJpeg({"progressive", 9, 9, JCS_RGB, JCS_YCbCr, true}), DecodeJpeg);
}

// --- Through the format dispatch -------------------------------------------

TEST(PngJpegDispatchTest, DecodeImageReadsBothFormats) {
  Image png, jpeg;
  std::string error;
  ASSERT_TRUE(DecodeImage(SmallPngFile(), &png, &error)) << error;
  // DecodeImage is not told the format and has to find it from the bytes. The expected pixels are
  // built anew, which works because the picture depends only on its case.
  EXPECT_EQ(png.rgb, MakePngPicture(SmallRgbPng()).expected);
  ASSERT_TRUE(DecodeImage(WriteJpeg(SmallJpeg()), &jpeg, &error)) << error;
  EXPECT_EQ(jpeg.width, SmallJpeg().width);
  EXPECT_EQ(jpeg.height, SmallJpeg().height);
  EXPECT_LE(WorstDifference(jpeg.rgb, MakeJpegPicture(SmallJpeg()).expected), 10);
}

}  // namespace
}  // namespace zorbic
