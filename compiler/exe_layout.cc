// The built-in executable icon: a violet-grey bevelled tile with a dark inner
// frame and a "Z", drawn in code so no binary resource has to be shipped.
#include "compiler/exe_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace zorbic {
namespace {

constexpr int kSide = 32;
constexpr int kColourCount = 16;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelRowBytes = kSide / 2;  // 4 bits a pixel
constexpr int kMaskRowBytes = kSide / 8;   // 1 bit a pixel; rows pad to 4 bytes, as here

struct Rgb {
  unsigned char r, g, b;
};

// Violet-greys from near-black to white, then an accent violet.
constexpr std::array<Rgb, kColourCount> kPalette = {{
    {0x16, 0x11, 0x20},  // 0 frame core
    {0x2e, 0x25, 0x40},  // 1 frame
    {0x45, 0x3b, 0x5a},  // 2
    {0x5d, 0x51, 0x75},  // 3 outline
    {0x75, 0x69, 0x8f},  // 4
    {0x8d, 0x81, 0xa8},  // 5
    {0xa5, 0x9a, 0xbf},  // 6
    {0xbc, 0xb2, 0xd3},  // 7
    {0xd2, 0xca, 0xe4},  // 8
    {0xe8, 0xe3, 0xf3},  // 9
    {0xff, 0xff, 0xff},  // 10
    {0x6e, 0x3f, 0xb8},  // 11 glyph
    {0x9d, 0x78, 0xe0},  // 12 glyph highlight
    {0x4c, 0x2a, 0x82},  // 13 glyph shade
    {0x9a, 0x94, 0xa6},  // 14 neutral grey
    {0x00, 0x00, 0x00},  // 15 black
}};

// The letter Z inside the 12 x 12 box at (10, 10): two bars and a
// three-pixel anti-diagonal.
bool InGlyph(int x, int y) {
  if (x < 10 || x > 21 || y < 10 || y > 21) return false;
  if (y <= 11 || y >= 20) return true;
  return x + y >= 30 && x + y <= 32;
}

// Palette index of the pixel at column x, row y (row 0 at the top).
int PixelAt(int x, int y) {
  const int ring = std::min(std::min(x, y), std::min(kSide - 1 - x, kSide - 1 - y));
  if (ring == 0) return 3;
  if (ring <= 3) {
    // Bevel: lit from the top left.
    const bool lit = (y == ring && x < kSide - 1 - ring) || (x == ring && y < kSide - 1 - ring);
    static constexpr int kLit[] = {0, 9, 8, 7};
    static constexpr int kShaded[] = {0, 4, 5, 6};
    return lit ? kLit[ring] : kShaded[ring];
  }
  if (ring == 4) return 1;
  if (ring == 5) return 0;
  if (InGlyph(x, y)) return InGlyph(x - 1, y - 1) ? 11 : 12;
  if (InGlyph(x - 1, y - 1)) return 13;           // drop shadow
  if (ring == 6 && (x == 6 || y == 6)) return 5;  // the frame's inner shadow
  return y < 12 ? 9 : (y < 19 ? 8 : 7);
}

void PutU16(std::string* out, unsigned value) {
  out->push_back(static_cast<char>(value & 0xff));
  out->push_back(static_cast<char>((value >> 8) & 0xff));
}

void PutU32(std::string* out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out->push_back(static_cast<char>((value >> shift) & 0xff));
}

std::string BuildIcon() {
  std::string out;
  out.reserve(kIconFileSize);
  // Icon directory and its one entry.
  PutU16(&out, 0);
  PutU16(&out, 1);
  PutU16(&out, 1);
  out.push_back(static_cast<char>(kSide));
  out.push_back(static_cast<char>(kSide));
  out.push_back(static_cast<char>(kColourCount));
  out.push_back(0);
  PutU16(&out, 1);
  PutU16(&out, 4);
  PutU32(&out, kIconImageSize);
  PutU32(&out, kIconHeaderSize);
  // BITMAPINFOHEADER: the height counts colour pixels and mask together.
  PutU32(&out, kInfoHeaderSize);
  PutU32(&out, kSide);
  PutU32(&out, 2 * kSide);
  PutU16(&out, 1);
  PutU16(&out, 4);
  PutU32(&out, 0);
  PutU32(&out, 0);
  PutU32(&out, 0);
  PutU32(&out, 0);
  PutU32(&out, kColourCount);
  PutU32(&out, 0);
  for (const Rgb& c : kPalette) {
    out.push_back(static_cast<char>(c.b));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.r));
    out.push_back(0);
  }
  for (int row = kSide - 1; row >= 0; --row) {
    for (int x = 0; x < kSide; x += 2) {
      out.push_back(static_cast<char>((PixelAt(x, row) << 4) | PixelAt(x + 1, row)));
    }
  }
  // All mask bits clear: every pixel opaque.
  out.append(static_cast<size_t>(kMaskRowBytes) * kSide, '\0');
  static_assert(kPixelRowBytes * kSide == 512);
  return out;
}

}  // namespace

std::string_view DefaultExeIcon() {
  static const std::string icon = BuildIcon();
  return icon;
}

std::string_view DefaultExeIconImage() { return DefaultExeIcon().substr(kIconHeaderSize); }

}  // namespace zorbic
