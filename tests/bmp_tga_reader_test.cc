// BMP and TGA readers on images built byte by byte: every kind each reader
// accepts, with exact colours, and the inputs each must refuse.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/test_util.h"
#include "tools/image.h"

namespace zorbic {
namespace {

using Decoder = bool (*)(std::string_view, Image*, std::string*);

// Values go in one by one, so zero bytes stay in the string like any others. Only the low eight
// bits of a value are kept.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned value : values) out.push_back(static_cast<char>(value));
  return out;
}

// Writes the low `size` bytes of the value, lowest first, and drops the rest. Signed fields are
// cast to 32 bits before the call, so a height of -2 comes out as FE FF FF FF.
void PutLe(std::string* out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Pads each stored BMP row to a multiple of 4 bytes.
std::string Rows(std::initializer_list<std::string> rows) {
  std::string out;
  for (const std::string& row : rows) {
    out += row;
    // A 3-byte row gets (4 - 3) % 4 = 1 zero byte. The outer % 4 matters for a row of 4 or 8
    // bytes, which would otherwise gain four bytes it does not need.
    out.append((4 - row.size() % 4) % 4, '\0');
  }
  return out;
}

// The defaults describe an uncompressed 1 x 1 image at 24 bits with a 40-byte header. MakeBmp
// writes the fields as given and does not check that they agree, which is how the refusal tests
// build contradictory files.
struct BmpParts {
  std::uint32_t header_size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  unsigned bpp = 24;
  std::uint32_t compression = 0;
  // Set by hand, not taken from the palette size. Zero stands for the full palette of the depth,
  // such as 16 entries at 4 bits.
  std::uint32_t colours_used = 0;
  std::vector<std::uint32_t> masks;    // inside a longer header, else after it
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  // Exactly the bytes to store: the caller pads rows with Rows, or supplies an RLE stream, and
  // puts the bottom row first unless the height is negative.
  std::string pixels;
};

// Gathers everything between the header size field and the pixels in `info`, because the pixel
// offset in the file header is known only once masks, padding and palette are in place. `info`
// leaves out the 4-byte size field itself, which is why 4 turns up in the length sums below.
std::string MakeBmp(const BmpParts& parts) {
  std::string info;
  // The 12-byte header has 2-byte sizes and ends after the depth: 4 + 2 + 2 + 2 + 2 = 12.
  // Compression and colours_used are therefore not written for it.
  if (parts.header_size == 12) {
    PutLe(&info, static_cast<std::uint32_t>(parts.width), 2);
    PutLe(&info, static_cast<std::uint32_t>(parts.height), 2);
    PutLe(&info, 1, 2);
    PutLe(&info, parts.bpp, 2);
  } else {
    PutLe(&info, static_cast<std::uint32_t>(parts.width), 4);
    PutLe(&info, static_cast<std::uint32_t>(parts.height), 4);
    PutLe(&info, 1, 2);
    PutLe(&info, parts.bpp, 2);
    PutLe(&info, parts.compression, 4);
    PutLe(&info, parts.pixels.size(), 4);
    PutLe(&info, 2835, 4);
    PutLe(&info, 2835, 4);
    PutLe(&info, parts.colours_used, 4);
    PutLe(&info, 0, 4);
  }
  // The ten fields above take 36 bytes, so with a 40-byte header the masks land just behind it.
  // With 52 bytes, three masks fill it exactly: 36 + 12 + 4 = 52.
  for (std::uint32_t mask : parts.masks) PutLe(&info, mask, 4);
  // This only ever lengthens `info`, so masks that follow a 40-byte header are kept. It has to run
  // after the masks and before the palette, since the palette starts where the declared header
  // ends. A 108-byte header with four masks grows from 52 to 104 bytes here.
  if (info.size() + 4 < parts.header_size) info.resize(parts.header_size - 4, '\0');
  for (std::uint32_t colour : parts.palette) {
    // Entries are stored blue, green, red, with a fourth zero byte except under the 12-byte
    // header, whose entries are 3 bytes long.
    PutLe(&info, colour & 0xFF, 1);
    PutLe(&info, (colour >> 8) & 0xFF, 1);
    PutLe(&info, (colour >> 16) & 0xFF, 1);
    if (parts.header_size != 12) PutLe(&info, 0, 1);
  }
  // 14 bytes of file header plus the 4-byte size field plus `info`. For a plain 40-byte header
  // that is 14 + 4 + 36 = 54.
  const std::size_t offset = 14 + 4 + info.size();
  std::string out = "BM";
  PutLe(&out, offset + parts.pixels.size(), 4);
  PutLe(&out, 0, 4);
  PutLe(&out, offset, 4);
  PutLe(&out, parts.header_size, 4);
  return out + info + parts.pixels;
}

// Takes the file by value, so the caller's good copy stays intact for the next case. The four
// bytes from `at` on must already exist.
std::string SetLe(std::string bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Entry i has i * 17 in all three channels, so index 10 becomes 0xAAAAAA and a 4-bit pixel can be
// read straight off the expected colour.
std::vector<std::uint32_t> Greys16() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 16; ++i) palette.push_back(0x111111 * i);
  return palette;
}

// The defaults give an uncompressed 1 x 1 true-colour image at 24 bits, bottom row first. As with
// BmpParts, nothing checks that the fields fit together.
struct TgaParts {
  unsigned image_type = 2;
  unsigned width = 1;
  unsigned height = 1;
  unsigned depth = 24;
  // Bit 0x20 puts the top row first, bit 0x10 runs each row from right to left, and the low four
  // bits count attribute bits.
  unsigned descriptor = 0;
  std::string id;
  unsigned colour_map_type = 0;
  unsigned colour_map_length = 0;
  unsigned colour_map_bits = 0;
  std::string data;  // colour map, then pixels
};

// The header fields add up to 18 bytes, followed by the id, the colour map and the pixels. The cut
// positions in the refusal tests count on this length.
std::string MakeTga(const TgaParts& parts) {
  std::string out;
  PutLe(&out, parts.id.size(), 1);
  PutLe(&out, parts.colour_map_type, 1);
  PutLe(&out, parts.image_type, 1);
  PutLe(&out, 0, 2);
  PutLe(&out, parts.colour_map_length, 2);
  PutLe(&out, parts.colour_map_bits, 1);
  PutLe(&out, 0, 4);  // origin
  PutLe(&out, parts.width, 2);
  PutLe(&out, parts.height, 2);
  PutLe(&out, parts.depth, 1);
  PutLe(&out, parts.descriptor, 1);
  return out + parts.id + parts.data;
}

// Decodes from a heap copy of exactly the input's size, so that the
// sanitizer sees any read past its end.
bool Decode(Decoder decoder, std::string_view bytes, Image* image, std::string* error) {
  // For empty input the vector's data pointer may be null, so the decoder must cope with an empty
  // view that points nowhere.
  std::vector<char> copy(bytes.begin(), bytes.end());
  return decoder(std::string_view(copy.data(), copy.size()), image, error);
}

// Packs each red, green, blue triple into one 0xRRGGBB number, so that a failed comparison prints
// readable colours.
std::vector<std::uint32_t> Colours(const Image& image) {
  std::vector<std::uint32_t> out;
  // Writing the bound as i + 2 < size avoids the unsigned wrap that size - 2 would give on an
  // empty image. A leftover of one or two bytes is ignored, so ExpectDecodes checks the buffer
  // size first.
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    out.push_back((std::uint32_t{image.rgb[i]} << 16) | (std::uint32_t{image.rgb[i + 1]} << 8) |
                  image.rgb[i + 2]);
  }
  return out;
}

struct GoodCase {
  std::string name;
  std::string bytes;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, top row first
};

struct BadCase {
  std::string name;
  std::string bytes;
  // Compared as a prefix, so a case can pin just the class of error, such as "truncated", or a
  // longer part of the message.
  std::string reason;  // the error starts with this
};

// The ASSERT lines return from this helper at the first file that fails to decode or has the wrong
// buffer size, so later cases in the list are not run. SCOPED_TRACE puts the case name in the
// failure.
void ExpectDecodes(Decoder decoder, const std::vector<GoodCase>& cases) {
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    std::string error;
    ASSERT_TRUE(Decode(decoder, c.bytes, &image, &error)) << error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    ASSERT_EQ(image.rgb.size(), 3u * c.width * c.height);
    EXPECT_EQ(Colours(image), c.pixels);
  }
}

// Uses EXPECT throughout, so one wrong case does not hide the others. If the error is shorter than
// the reason, substr yields the whole error and the comparison fails.
void ExpectRefuses(Decoder decoder, const std::vector<BadCase>& cases) {
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    std::string error;
    EXPECT_FALSE(Decode(decoder, c.bytes, &image, &error));
    EXPECT_EQ(error.substr(0, c.reason.size()), c.reason) << error;
  }
}

// A file that ends early is an error wherever it ends.
void ExpectEveryCutRefused(Decoder decoder, const std::vector<GoodCase>& cases) {
  for (const GoodCase& c : cases) {
    // The full length is left out because the whole file is valid. Each shorter length must fail,
    // down to a lost row padding byte or half of an end-of-bitmap marker, so a good case must not
    // carry trailing bytes that the reader can do without.
    for (std::size_t size = 0; size < c.bytes.size(); ++size) {
      SCOPED_TRACE(c.name + ", cut to " + std::to_string(size) + " bytes");
      Image image;
      std::string error;
      EXPECT_FALSE(Decode(decoder, std::string_view(c.bytes).substr(0, size), &image, &error));
      EXPECT_FALSE(error.empty());
    }
  }
}

// Both the decoding test and the cut test run over this list, so a case added here is also tried
// at every shorter length. Expected pixels are listed top row first, even where the file stores
// the bottom row first.
std::vector<GoodCase> GoodBmps() {
  std::vector<GoodCase> cases;
  {
    BmpParts p;
    p.width = 7, p.height = 2, p.bpp = 1, p.palette = {0x123456, 0xFEDCBA};
    // The bottom row first; the unused last bit is set and must be ignored.
    p.pixels = Rows({Bytes({0xAB}), Bytes({0xCC})});
    const std::uint32_t a = 0x123456, b = 0xFEDCBA;
    // Bits are read from the high end. 0xCC starts 1100110, which gives the top row b b a a b b a,
    // and 0xAB starts 1010101, which gives the bottom row.
    cases.push_back({"1-bit, width 7, bottom-up",
                     MakeBmp(p),
                     7,
                     2,
                     {b, b, a, a, b, b, a, b, a, b, a, b, a, b}});
  }
  {
    BmpParts p;
    // Entry i has the value i + 1, so the expected 1 2 3 4 3 are the indices 0 1 2 3 2 plus one.
    p.width = 5, p.bpp = 2, p.palette = {0x000001, 0x000002, 0x000003, 0x000004};
    p.pixels = Rows({Bytes({0x1B, 0x80})});  // 0 1 2 3 | 2
    cases.push_back({"2-bit, width 5", MakeBmp(p), 5, 1, {1, 2, 3, 4, 3}});
  }
  {
    BmpParts p;
    // The negative height means the first stored row is the top one. Five pixels take two and a
    // half bytes, so the low half of 0x5F is filler and its F must not show up in the output.
    p.width = 5, p.height = -2, p.bpp = 4, p.palette = Greys16();
    p.pixels = Rows({Bytes({0x12, 0x34, 0x5F}), Bytes({0xFE, 0xDC, 0xB0})});
    cases.push_back({"4-bit, width 5, top-down",
                     MakeBmp(p),
                     5,
                     2,
                     {0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0xFFFFFF, 0xEEEEEE,
                      0xDDDDDD, 0xCCCCCC, 0xBBBBBB}});
  }
  {
    BmpParts p;
    // With colours_used at 3, the pixels start right after three palette entries instead of after
    // the 256 that 8 bits could address.
    p.width = 3, p.height = 2, p.bpp = 8, p.colours_used = 3;
    p.palette = {0x0A0B0C, 0x102030, 0xFFFFFF};
    p.pixels = Rows({Bytes({2, 1, 0}), Bytes({0, 0, 1})});
    cases.push_back({"8-bit, width 3, three palette entries",
                     MakeBmp(p),
                     3,
                     2,
                     {0x0A0B0C, 0x0A0B0C, 0x102030, 0xFFFFFF, 0x102030, 0x0A0B0C}});
  }
  {
    BmpParts p;
    p.width = 3, p.height = 2, p.bpp = 16;
    // 5-5-5: top bit ignored; 16 -> 132, 1 -> 8, 30 -> 247.
    p.pixels = Rows(
        {Bytes({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}), Bytes({0xFF, 0xFF, 0x00, 0x00, 0x3E, 0x40})});
    // The bytes 3E 40 form the little-endian value 0x403E, which splits into red 16, green 1 and
    // blue 30 and so gives 0x8408F7. The pixel 0xFFFF has its top bit set and must still come out
    // plain white.
    cases.push_back({"16-bit 5-5-5 by default, width 3",
                     MakeBmp(p),
                     3,
                     2,
                     {0xFFFFFF, 0x000000, 0x8408F7, 0xFF0000, 0x00FF00, 0x0000FF}});
  }
  {
    BmpParts p;
    p.width = 1, p.height = 2, p.bpp = 16, p.compression = 3;
    p.masks = {0xF800, 0x07E0, 0x001F};
    // 5-6-5: red 16 -> 132, green 32 -> 130, blue 1 -> 8.
    p.pixels = Rows({Bytes({0x01, 0x84}), Bytes({0xE0, 0x07})});
    // The bottom pixel is 0x8401. Green has six bits here, so its 32 scales against 63, not 31,
    // and becomes 130.
    cases.push_back({"16-bit 5-6-5 bit fields after a 40-byte header, width 1",
                     MakeBmp(p),
                     1,
                     2,
                     {0x00FF00, 0x848208}});
  }
  {
    BmpParts p;
    p.header_size = 52, p.width = 1, p.bpp = 16, p.compression = 3;
    p.masks = {0x001F, 0x03E0, 0x7C00};  // red and blue swapped
    // The pixel is 0x401F. Its low five bits are red under these masks and give 255, and bits 10
    // to 14 hold 16, which becomes blue 0x84. A reader that ignored the masks would swap the two
    // channels.
    p.pixels = Rows({Bytes({0x1F, 0x40})});
    cases.push_back({"16-bit bit fields inside a 52-byte header", MakeBmp(p), 1, 1, {0xFF0084}});
  }
  {
    BmpParts p;
    // Compression 6 adds a fourth mask, for alpha, so 16 bytes stand between the header and the
    // pixels. The pixel 0xF81F has all its alpha bits set, and they leave no trace in the result.
    p.width = 1, p.bpp = 16, p.compression = 6;
    p.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    // 4-bit fields: 8 -> 136, 1 -> 17.
    p.pixels = Rows({Bytes({0x1F, 0xF8})});
    cases.push_back(
        {"16-bit 4-4-4-4 alpha bit fields after a 40-byte header", MakeBmp(p), 1, 1, {0x8811FF}});
  }
  {
    BmpParts p;
    p.header_size = 108, p.width = 3, p.height = -1, p.bpp = 32, p.compression = 3;
    p.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    // The masks put red in the lowest byte, the reverse of the usual order. The alpha bytes 0x44,
    // 0x00 and 0xFF differ to show that alpha does not change the colour.
    p.pixels = Rows({Bytes({0x11, 0x22, 0x33, 0x44, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF})});
    cases.push_back({"32-bit bit fields inside a V4 header, top-down",
                     MakeBmp(p),
                     3,
                     1,
                     {0x112233, 0xFF0000, 0x0000FF}});
  }
  {
    BmpParts p;
    p.header_size = 124, p.width = 1, p.height = 1, p.bpp = 32, p.compression = 3;
    // Only three masks are given, so MakeBmp's padding leaves the fourth mask field of this header
    // zero.
    p.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
    // 10-bit fields: 1023 -> 255, 512 -> 128.
    PutLe(&p.pixels, (1023u << 20) | (0u << 10) | 512u, 4);
    cases.push_back(
        {"32-bit 10-10-10 bit fields inside a V5 header", MakeBmp(p), 1, 1, {0xFF0080}});
  }
  {
    BmpParts p;
    p.width = 1, p.height = 2;
    p.pixels = Rows({Bytes({0x01, 0x02, 0x03}), Bytes({0x30, 0x20, 0x10})});
    cases.push_back({"24-bit, width 1", MakeBmp(p), 1, 2, {0x102030, 0x030201}});
  }
  {
    BmpParts p;
    p.width = 5, p.height = -2;
    p.pixels = Rows({Bytes({0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 1, 2, 3}),
                     Bytes({3, 2, 1, 0, 0, 0, 0x10, 0x20, 0x30, 0x80, 0x80, 0x80, 9, 9, 9})});
    cases.push_back({"24-bit, width 5, top-down",
                     MakeBmp(p),
                     5,
                     2,
                     {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x030201, 0x010203, 0x000000,
                      0x302010, 0x808080, 0x090909}});
  }
  {
    BmpParts p;
    // The header has room for masks, but they stay zero. With compression 0 the pixel must be read
    // in the fixed blue, green, red order instead.
    p.header_size = 56, p.width = 1, p.bpp = 32;
    p.pixels = Bytes({0x10, 0x20, 0x30, 0x99});  // alpha dropped
    cases.push_back({"32-bit plain, 56-byte header", MakeBmp(p), 1, 1, {0x302010}});
  }
  {
    BmpParts p;
    // This header cannot state a palette size, so all 16 entries must be there: 48 bytes, which
    // puts the pixels at 14 + 12 + 48 = 74.
    p.header_size = 12, p.width = 3, p.height = 1, p.bpp = 4, p.palette = Greys16();
    p.pixels = Rows({Bytes({0x1A, 0xF0})});
    cases.push_back({"OS/2 1.x header, 4-bit with 3-byte palette entries, width 3",
                     MakeBmp(p),
                     3,
                     1,
                     {0x111111, 0xAAAAAA, 0xFFFFFF}});
  }
  {
    BmpParts p;
    p.header_size = 12, p.width = 3, p.height = 2, p.bpp = 24;
    p.pixels = Rows({Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), Bytes({9, 8, 7, 6, 5, 4, 3, 2, 1})});
    cases.push_back({"OS/2 1.x header, 24-bit",
                     MakeBmp(p),
                     3,
                     2,
                     {0x070809, 0x040506, 0x010203, 0x030201, 0x060504, 0x090807}});
  }
  {
    BmpParts p;
    // The fields fill 40 of the 64 bytes and zeros the rest, so the palette is found only by
    // honouring the declared header size.
    p.header_size = 64, p.width = 1, p.bpp = 8, p.colours_used = 2;
    p.palette = {0x000000, 0xABCDEF};
    p.pixels = Rows({Bytes({1})});
    cases.push_back({"OS/2 2.x header, 8-bit", MakeBmp(p), 1, 1, {0xABCDEF}});
  }
  {
    BmpParts p;
    p.width = 5, p.height = 3, p.bpp = 8, p.compression = 1, p.colours_used = 4;
    p.palette = {0x0F0F0F, 0xFF0000, 0x00FF00, 0x0000FF};
    // RLE data is not passed through Rows: its only padding is the byte that brings an absolute
    // run to an even length.
    p.pixels = Bytes({
        0x02, 0x01,                          // bottom row: two of 1,
        0x00, 0x03, 0x02, 0x03, 0x02, 0x00,  // then 2 3 2 absolute, padded
        0x00, 0x00,                          // end of line
        0x00, 0x02, 0x02, 0x01,              // jump 2 right, 1 up: middle row untouched
        0x02, 0x03,                          // two of 3 on the top row
        0x00, 0x01,                          // end of bitmap
    });
    // Pixels that the stream jumps over take palette entry 0. That entry is 0x0F0F0F and not
    // black, so a buffer merely left at zero would fail the comparison.
    const std::uint32_t o = 0x0F0F0F, r = 0xFF0000, g = 0x00FF00, b = 0x0000FF;
    cases.push_back(
        {"RLE8, width 5", MakeBmp(p), 5, 3, {o, o, b, b, o, o, o, o, o, o, r, r, g, b, g}});
  }
  {
    BmpParts p;
    p.width = 7, p.height = 2, p.bpp = 4, p.compression = 2, p.palette = Greys16();
    p.pixels = Bytes({
        0x05, 0x12, 0x02, 0x34,              // bottom row: 1 2 1 2 1, then 3 4
        0x00, 0x00,                          // end of line
        0x00, 0x05, 0x56, 0x78, 0x90, 0x00,  // absolute 5 6 7 8 9, padded
        0x01, 0xAB,                          // one of A; the last pixel stays 0
        0x00, 0x01,                          // end of bitmap
    });
    // The top row comes first in this list, though the stream stores it second. The factor
    // 0x111111 mirrors Greys16, and the 0 after the 10 is the pixel that no run reached.
    std::vector<std::uint32_t> expected;
    for (std::uint32_t index : {5, 6, 7, 8, 9, 10, 0, 1, 2, 1, 2, 1, 3, 4}) {
      expected.push_back(0x111111 * index);
    }
    cases.push_back({"RLE4, width 7", MakeBmp(p), 7, 2, expected});
  }
  {
    // Runs past the row end are cut there, runs below the last row dropped.
    BmpParts p;
    p.width = 3, p.height = 2, p.bpp = 8, p.compression = 1, p.colours_used = 3;
    p.palette = {0x000000, 0xFFFFFF, 0xFF0000};
    // A cut run must still be consumed whole. The absolute run fills three pixels but holds four
    // bytes, and stopping after three would make the reader take the last one for a new command.
    p.pixels = Bytes({
        0x02, 0x01, 0x03, 0x02,              // bottom row: 1 1, then 2 2 2 cut to one
        0x01, 0x01,                          // past the row end: dropped
        0x00, 0x00,                          // end of line
        0x00, 0x04, 0x02, 0x01, 0x02, 0x01,  // absolute 2 1 2 1, cut to three
        0x00, 0x00,                          // end of line: below the last row
        0x04, 0x01,                          // dropped
        0x00, 0x01,                          // end of bitmap
    });
    const std::uint32_t w = 0xFFFFFF, r = 0xFF0000;
    cases.push_back(
        {"RLE8, runs past the row and image end", MakeBmp(p), 3, 2, {r, w, r, w, w, r}});
    // The size of 3 x 2 carries over from the case above, but colours_used must return to 0: left
    // at 3, the indices 3, 4 and 5 below would lie beyond the palette.
    p.bpp = 4, p.compression = 2, p.colours_used = 0, p.palette = Greys16();
    p.pixels = Bytes({
        0x05, 0x12,                          // bottom row: 1 2 1 cut from 1 2 1 2 1
        0x00, 0x00,                          // end of line
        0x00, 0x05, 0x34, 0x56, 0x70, 0x00,  // absolute 3 4 5 cut from 3 4 5 6 7, padded
        0x00, 0x01,                          // end of bitmap
    });
    cases.push_back({"RLE4, runs past the row end",
                     MakeBmp(p),
                     3,
                     2,
                     {0x333333, 0x444444, 0x555555, 0x111111, 0x222222, 0x111111}});
  }
  return cases;
}

TEST(BmpReaderTest, DecodesEveryKind) { ExpectDecodes(DecodeBmp, GoodBmps()); }

TEST(BmpReaderTest, RefusesEveryCutFile) { ExpectEveryCutRefused(DecodeBmp, GoodBmps()); }

// Files as a common converter writes them, RLE8 at widths that are not a
// multiple of four (each row's runs padded to the stored row's width, and
// at width 1 a run after the last row), read as the same image saved
// uncompressed. Made with `convert s.png -type Palette -compress RLE
// bmp3:wN-rle8.bmp` and `-compress None bmp3:wN-plain.bmp`; that converter
// writes no RLE4.
TEST(BmpReaderTest, ReadsRleFilesAsTheirUncompressedForm) {
  for (int width : {1, 2, 3, 5, 7, 333}) {
    const std::string name = test::SourceDir() + "tests/fixtures/rle-bmp/w" + std::to_string(width);
    SCOPED_TRACE(name);
    Image rle, plain;
    std::string error;
    ASSERT_TRUE(Decode(DecodeBmp, test::ReadAll(name + "-plain.bmp"), &plain, &error)) << error;
    ASSERT_TRUE(Decode(DecodeBmp, test::ReadAll(name + "-rle8.bmp"), &rle, &error)) << error;
    EXPECT_EQ(rle.width, static_cast<std::uint32_t>(width));
    EXPECT_EQ(rle.height, plain.height);
    // This compares two results of the same reader, so it shows only that both forms agree. Exact
    // colours are pinned by GoodBmps.
    EXPECT_EQ(rle.rgb, plain.rgb);
  }
}

// The row rule of every reader, on a row stored in more bytes (4 a pixel)
// than it decodes to (3).
TEST(BmpReaderTest, RefusesAStoredRowOverTheLimit) {
  BmpParts p;
  // Five pixels take 20 bytes as stored and 15 once decoded. A limit of 19 lies between the two,
  // so a check on the decoded row alone would let the file through.
  p.width = 5, p.bpp = 32, p.pixels = std::string(20, '\x40');
  const std::string file = MakeBmp(p);
  Image image;
  ImageBuilder at_limit(&image);
  std::string error;
  // A row of exactly the limit is accepted, so the bound is inclusive. ReadBmp is called directly
  // because the limit is passed in ReadOptions, which Decoder functions do not take.
  EXPECT_TRUE(ReadBmp(file, ReadOptions{.max_row_bytes = 20}, &at_limit, &error)) << error;
  EXPECT_EQ(Colours(image), std::vector<std::uint32_t>(5, 0x404040));
  Image refused;
  ImageBuilder over(&refused);
  EXPECT_FALSE(ReadBmp(file, ReadOptions{.max_row_bytes = 19}, &over, &error));
  EXPECT_EQ(error, "too large: 5 x 1 pixels, rows of 20 bytes (at most 19)");
  EXPECT_EQ(refused.width, 0u);  // the sink never began
}

TEST(BmpReaderTest, RefusesBadInputs) {
  std::vector<BadCase> cases;
  BmpParts plain;
  plain.width = 3, plain.height = 2;
  plain.pixels = Rows({Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9})});
  // The file is 54 bytes of headers plus two padded rows of 12, 78 in all. The cuts at 14 and 30
  // bytes therefore end right after the file header and inside the info header.
  const std::string good = MakeBmp(plain);

  cases.push_back({"empty", "", "truncated"});
  cases.push_back({"file header only", good.substr(0, 14), "truncated"});
  cases.push_back({"half an info header", good.substr(0, 30), "truncated"});
  cases.push_back({"one pixel byte short", good.substr(0, good.size() - 1), "truncated"});
  cases.push_back({"wrong magic", "BX" + good.substr(2), "not a BMP"});
  // Position 10 holds the pixel offset and position 14 the header size. An offset of 1000 lies
  // beyond the 78 bytes, and 20 falls inside the header, which ends at 54.
  cases.push_back({"pixel offset past the file", SetLe(good, 10, 1000), "corrupt data"});
  cases.push_back({"pixel offset inside the header", SetLe(good, 10, 20), "corrupt data"});
  cases.push_back({"header of 20 bytes", SetLe(good, 14, 20), "unsupported"});
  {
    BmpParts p;
    p.width = 100000, p.height = 100000;
    // The file holds no pixels at all, yet the error must be about size and not "truncated", so
    // the dimensions have to be judged before the pixel data is looked for.
    cases.push_back({"100000 x 100000, no pixels", MakeBmp(p), "too large: 100000 x 100000"});
    p.height = -100000;
    // The message gives the height without its sign, even though the file stores -100000.
    cases.push_back({"100000 x 100000 top-down", MakeBmp(p), "too large: 100000 x 100000"});
    p.width = 0, p.height = 1;
    cases.push_back({"width 0", MakeBmp(p), "no pixels"});
    p.width = -3;
    cases.push_back({"negative width", MakeBmp(p), "corrupt data"});
  }
  for (unsigned bpp : {0u, 7u, 64u}) {
    BmpParts p = plain;
    p.bpp = bpp;
    cases.push_back({std::to_string(bpp) + "-bit", MakeBmp(p), "unsupported"});
  }
  {
    // The same `p` is changed step by step, so each case inherits what the previous ones set. The
    // masks of the bit-field case, for instance, are still in the file for "RLE8 at 24 bits".
    BmpParts p = plain;
    p.compression = 4;  // embedded JPEG
    cases.push_back({"compression 4", MakeBmp(p), "unsupported"});
    p.compression = 3, p.masks = {0xFF0000, 0xFF00, 0xFF};
    cases.push_back({"24-bit bit fields", MakeBmp(p), "unsupported"});
    p.compression = 1;
    cases.push_back({"RLE8 at 24 bits", MakeBmp(p), "unsupported"});
    // RLE8 at 8 bits is accepted under a 40-byte header, so what must be refused here is the
    // combination of compression with the 64-byte header.
    p.header_size = 64, p.compression = 1, p.bpp = 8, p.masks = {};
    cases.push_back({"OS/2 2.x compressed", MakeBmp(p), "unsupported"});
  }
  {
    BmpParts p;
    p.width = 1, p.bpp = 16, p.compression = 3;
    p.masks = {0xF800, 0x07E0};  // the blue mask is cut off with the file
    // Two masks end at 14 + 40 + 8 = 62, so the file stops exactly where the third should begin.
    cases.push_back({"bit-field masks missing", MakeBmp(p).substr(0, 62), "truncated"});
  }
  // The longer prefix makes sure the case fails for its palette index and not for some other kind
  // of corrupt data.
  const std::string out_of_range = "corrupt data: palette index out of range";
  {
    BmpParts p;
    p.width = 3, p.bpp = 8, p.colours_used = 2, p.palette = {0x000000, 0xFFFFFF};
    p.pixels = Rows({Bytes({0, 1, 2})});
    cases.push_back({"8-bit index beyond the palette", MakeBmp(p), out_of_range});
    // 0x20 is 00100000, so the third pixel is the one with index 1. It lies within the width of 3,
    // where the unused bits after it would not count.
    p.bpp = 1, p.colours_used = 1, p.palette = {0x000000}, p.pixels = Rows({Bytes({0x20})});
    cases.push_back({"1-bit index beyond a one-entry palette", MakeBmp(p), out_of_range});
  }
  BmpParts rle;
  rle.width = 3, rle.height = 1, rle.bpp = 8, rle.compression = 1, rle.colours_used = 2;
  rle.palette = {0x000000, 0xFFFFFF};
  // Each call copies the shared 3 x 1 header with its two-entry palette and swaps in its own
  // stream, so no case affects the next.
  auto rle8 = [&](std::string name, std::string stream, std::string reason) {
    BmpParts p = rle;
    p.pixels = std::move(stream);
    cases.push_back({"RLE8 " + name, MakeBmp(p), reason});
  };
  // Jumps are held to a stricter rule than runs: a run past the row end is cut, as GoodBmps shows,
  // but a jump to column 4 of 3, or two rows up in a one-row image, is an error.
  rle8("delta past the row end", Bytes({0x00, 0x02, 0x04, 0x00, 0x00, 0x01}), "corrupt data");
  rle8("delta past the last row", Bytes({0x00, 0x02, 0x00, 0x02, 0x00, 0x01}), "corrupt data");
  rle8("index beyond the palette", Bytes({0x01, 0x02, 0x00, 0x01}), out_of_range);
  // The run fills the only row completely, and the file is still refused, because the
  // end-of-bitmap marker itself is required.
  rle8("without end of bitmap", Bytes({0x03, 0x01, 0x00, 0x00}), "truncated");
  rle8("absolute run cut short", Bytes({0x00, 0x03, 1, 1}), "truncated");
  ExpectRefuses(DecodeBmp, cases);
}

std::vector<GoodCase> GoodTgas() {
  std::vector<GoodCase> cases;
  // Pixels are stored blue, green, red, so 00 00 FF is red and 01 02 03 is 0x030201. TGA rows have
  // no padding: three pixels take exactly 9 bytes.
  const std::string rows_3x2 = Bytes({
      0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00,  // stored first
      0x01, 0x02, 0x03, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF,  // stored second
  });
  const std::uint32_t r = 0xFF0000, g = 0x00FF00, b = 0x0000FF, w = 0xFFFFFF;
  const std::uint32_t c1 = 0x030201, c2 = 0x302010;
  {
    TgaParts p;
    p.width = 3, p.height = 2, p.data = rows_3x2;
    cases.push_back({"24-bit, bottom-up", MakeTga(p), 3, 2, {c1, c2, w, r, g, b}});
    // The four orientations share the same bytes. Bit 0x20 swaps which stored row is on top, and
    // bit 0x10 reverses the pixels inside each row without moving the rows.
    p.descriptor = 0x20;
    cases.push_back({"24-bit, top-down", MakeTga(p), 3, 2, {r, g, b, c1, c2, w}});
    p.descriptor = 0x30;
    cases.push_back({"24-bit, top-down, right to left", MakeTga(p), 3, 2, {b, g, r, w, c2, c1}});
    p.descriptor = 0x10;
    cases.push_back({"24-bit, bottom-up, right to left", MakeTga(p), 3, 2, {w, c2, c1, b, g, r}});
    p.descriptor = 0x28;  // attribute bits count is not a pixel order
    cases.push_back({"24-bit with attribute bits set", MakeTga(p), 3, 2, {r, g, b, c1, c2, w}});
  }
  {
    TgaParts p;
    p.width = 3, p.height = 2, p.id = "hello";
    p.colour_map_type = 1, p.colour_map_length = 3, p.colour_map_bits = 24;
    // Three map entries of 24 bits make the 9 filler bytes. A reader that did not step over both
    // the id and the map would decode them as pixels.
    p.data = std::string(9, '\x77') + rows_3x2;
    cases.push_back(
        {"24-bit with id and colour map to skip", MakeTga(p), 3, 2, {c1, c2, w, r, g, b}});
  }
  {
    TgaParts p;
    p.width = 1, p.depth = 32, p.descriptor = 0x28;
    p.data = Bytes({0x10, 0x20, 0x30, 0x00});  // alpha dropped
    cases.push_back({"32-bit", MakeTga(p), 1, 1, {0x302010}});
  }
  {
    TgaParts p;
    p.width = 5, p.depth = 16, p.descriptor = 0x01;
    // 5-5-5 with the attribute bit: 16 -> 132, 1 -> 8, 30 -> 247.
    p.data = Bytes({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0xFF, 0x3E, 0x40});
    cases.push_back({"16-bit, width 5", MakeTga(p), 5, 1, {r, g, b, w, 0x8408F7}});
    // The same ten bytes serve for both depths: a 15-bit pixel also occupies two bytes.
    p.depth = 15, p.descriptor = 0;
    cases.push_back({"15-bit, width 5", MakeTga(p), 5, 1, {r, g, b, w, 0x8408F7}});
  }
  {
    TgaParts p;
    p.image_type = 3, p.width = 3, p.depth = 8, p.data = Bytes({0x00, 0x80, 0xFF});
    cases.push_back({"8-bit greyscale", MakeTga(p), 3, 1, {0x000000, 0x808080, 0xFFFFFF}});
  }
  {
    TgaParts p;
    p.image_type = 10, p.width = 3, p.height = 2;
    // A run of four crosses from the first stored row into the second.
    p.data = Bytes({0x83, 0x00, 0x00, 0xFF, 0x01, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF});
    cases.push_back({"RLE 24-bit, a run across rows", MakeTga(p), 3, 2, {r, c1, w, r, r, r}});
  }
  {
    TgaParts p;
    p.image_type = 10, p.width = 7, p.height = 3, p.descriptor = 0x20;
    // 0x94 is 0x80 + 20, a run of 21 = 7 * 3 pixels, so it crosses two row ends.
    p.data = Bytes({0x94, 0xFF, 0x00, 0x00});  // one run of 21
    cases.push_back({"RLE 24-bit, one run for the whole image", MakeTga(p), 7, 3,
                     std::vector<std::uint32_t>(21, b)});
  }
  {
    TgaParts p;
    p.image_type = 10, p.width = 5, p.depth = 32, p.descriptor = 0x28;
    p.data = Bytes({0x01, 0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x00,  // raw two
                    0x82, 0xFF, 0xFF, 0xFF, 0x00});                        // run of three
    cases.push_back({"RLE 32-bit", MakeTga(p), 5, 1, {0x302010, 0x605040, w, w, w}});
  }
  {
    TgaParts p;
    p.image_type = 10, p.width = 3, p.depth = 16;
    p.data = Bytes({0x81, 0x00, 0x7C, 0x00, 0x1F, 0x00});
    cases.push_back({"RLE 16-bit", MakeTga(p), 3, 1, {r, r, b}});
  }
  {
    TgaParts p;
    p.image_type = 11, p.width = 3, p.depth = 8, p.data = Bytes({0x81, 0x40, 0x00, 0xC0});
    cases.push_back({"RLE 8-bit greyscale", MakeTga(p), 3, 1, {0x404040, 0x404040, 0xC0C0C0}});
  }
  return cases;
}

TEST(TgaReaderTest, DecodesEveryKind) { ExpectDecodes(DecodeTga, GoodTgas()); }

TEST(TgaReaderTest, RefusesEveryCutFile) { ExpectEveryCutRefused(DecodeTga, GoodTgas()); }

TEST(TgaReaderTest, RefusesBadInputs) {
  std::vector<BadCase> cases;
  TgaParts plain;
  // Four pixels of 3 bytes behind the 18-byte header make a file of 30 bytes.
  plain.width = 2, plain.height = 2, plain.data = std::string(12, '\x40');
  // Applies one change to a fresh copy of the plain image, so each case differs from a valid file
  // only in what its lambda sets.
  auto with = [&](auto change) {
    TgaParts p = plain;
    change(p);
    return MakeTga(p);
  };
  cases.push_back({"empty", "", "truncated"});
  cases.push_back({"17 bytes", MakeTga(plain).substr(0, 17), "truncated"});
  cases.push_back({"one pixel byte short", MakeTga(plain).substr(0, 29), "truncated"});
  // The id would reach to byte 18 + 20 = 38, so the cut at 30 falls inside it.
  cases.push_back({"id past the end",
                   with([](TgaParts& p) { p.id = std::string(20, 'x'); }).substr(0, 30),
                   "truncated"});
  // The header promises 100 entries of 3 bytes, 300 in all, but only the 12 pixel bytes follow.
  cases.push_back({"colour map past the end", with([](TgaParts& p) {
                     p.colour_map_type = 1, p.colour_map_length = 100, p.colour_map_bits = 24;
                   }),
                   "truncated"});
  cases.push_back({"colour-mapped", with([](TgaParts& p) {
                     p.image_type = 1, p.depth = 8, p.colour_map_type = 1;
                     p.colour_map_length = 2, p.colour_map_bits = 24;
                   }),
                   "unsupported: 8-bit colour-mapped TGA"});
  cases.push_back({"8-bit true colour", with([](TgaParts& p) { p.depth = 8; }), "unsupported"});
  cases.push_back({"24-bit greyscale", with([](TgaParts& p) { p.image_type = 3; }), "unsupported"});
  cases.push_back({"image type 0", with([](TgaParts& p) { p.image_type = 0; }), "unsupported"});
  cases.push_back({"image type 7", with([](TgaParts& p) { p.image_type = 7; }), "unsupported"});
  cases.push_back(
      {"colour map type 2", with([](TgaParts& p) { p.colour_map_type = 2; }), "unsupported"});
  cases.push_back({"interleaved", with([](TgaParts& p) { p.descriptor = 0x40; }), "unsupported"});
  // As with BMP, the size must be refused before the missing pixels are noticed, since only 12
  // bytes of data are present.
  cases.push_back({"65535 x 65535", with([](TgaParts& p) { p.width = p.height = 65535; }),
                   "too large: 65535 x 65535 pixels"});
  cases.push_back({"width 0", with([](TgaParts& p) { p.width = 0; }), "no pixels"});
  auto rle = [&](std::string stream) {
    return with([&](TgaParts& p) { p.image_type = 10, p.data = stream; });
  };
  // 0x84 is a run of five for an image of four pixels. Unlike BMP runs, which are cut at the row
  // end, a TGA packet past the image end is an error.
  cases.push_back({"RLE run past the image end", rle(Bytes({0x84, 1, 2, 3})), "corrupt data"});
  // One pixel and then a raw packet of four make five. All their bytes are present, so the error
  // must be the overrun and not a short file.
  cases.push_back({"RLE raw packet past the image end",
                   rle(Bytes({0x00, 1, 2, 3, 0x03, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3})),
                   "corrupt data"});
  cases.push_back({"RLE raw packet cut short", rle(Bytes({0x03, 1, 2, 3, 4, 5, 6})), "truncated"});
  // A run of three leaves the fourth pixel without data.
  cases.push_back({"RLE stops early", rle(Bytes({0x82, 1, 2, 3})), "truncated"});
  ExpectRefuses(DecodeTga, cases);
}

TEST(BmpTgaReaderTest, DecodeImageDispatchesOnTheBytes) {
  BmpParts bmp;
  bmp.width = 1, bmp.pixels = Rows({Bytes({0x30, 0x20, 0x10})});
  TgaParts tga;
  tga.width = 2, tga.data = Bytes({0x01, 0x02, 0x03, 0x30, 0x20, 0x10});
  // TGA has no signature at its start, unlike the "BM" of a BMP, so the second file has to be
  // recognised by its header fields. Both tuples need the same type for the braced list to
  // compile.
  for (const auto& [bytes, format, pixels] :
       {std::tuple{MakeBmp(bmp), ImageFormat::kBmp, std::vector<std::uint32_t>{0x102030}},
        std::tuple{MakeTga(tga), ImageFormat::kTga,
                   std::vector<std::uint32_t>{0x030201, 0x102030}}}) {
    SCOPED_TRACE(format == ImageFormat::kBmp ? "BMP" : "TGA");
    EXPECT_EQ(DetectImageFormat(bytes), format);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, &image, &error)) << error;
    EXPECT_EQ(Colours(image), pixels);
  }
}

}  // namespace
}  // namespace zorbic
