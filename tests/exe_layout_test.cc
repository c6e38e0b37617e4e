#include "compiler/exe_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zorbic {
namespace {

std::uint32_t U16(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t U32(std::string_view bytes, size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

// Palette index of the pixel at column x, row y (row 0 at the top).
int PixelIndex(std::string_view icon, int x, int y) {
  const unsigned char pair = static_cast<unsigned char>(icon[126 + (31 - y) * 16 + x / 2]);
  return x % 2 == 0 ? pair >> 4 : pair & 0x0f;
}

// Perceived brightness of a pixel, from its palette entry (blue, green, red).
int Brightness(std::string_view icon, int x, int y) {
  const size_t entry = 62 + 4 * static_cast<size_t>(PixelIndex(icon, x, y));
  const int b = static_cast<unsigned char>(icon[entry]);
  const int g = static_cast<unsigned char>(icon[entry + 1]);
  const int r = static_cast<unsigned char>(icon[entry + 2]);
  return 299 * r + 587 * g + 114 * b;
}

TEST(ExeLayoutTest, DefaultIconHasTheSingleImageLayout) {
  const std::string_view icon = DefaultExeIcon();
  ASSERT_EQ(icon.size(), 766u);
  // Icon directory and entry.
  EXPECT_EQ(U16(icon, 0), 0u);
  EXPECT_EQ(U16(icon, 2), 1u);
  EXPECT_EQ(U16(icon, 4), 1u);
  EXPECT_EQ(static_cast<unsigned char>(icon[6]), 32);
  EXPECT_EQ(static_cast<unsigned char>(icon[7]), 32);
  EXPECT_EQ(static_cast<unsigned char>(icon[8]), 16);
  EXPECT_EQ(static_cast<unsigned char>(icon[9]), 0);
  EXPECT_EQ(U16(icon, 10), 1u);
  EXPECT_EQ(U16(icon, 12), 4u);
  EXPECT_EQ(U32(icon, 14), 744u);
  EXPECT_EQ(U32(icon, 18), 22u);
  // BITMAPINFOHEADER.
  EXPECT_EQ(U32(icon, 22), 40u);
  EXPECT_EQ(U32(icon, 26), 32u);
  EXPECT_EQ(U32(icon, 30), 64u);
  EXPECT_EQ(U16(icon, 34), 1u);
  EXPECT_EQ(U16(icon, 36), 4u);
  for (size_t at : {38u, 42u, 46u, 50u}) EXPECT_EQ(U32(icon, at), 0u) << "offset " << at;
  EXPECT_EQ(U32(icon, 54), 16u);
  EXPECT_EQ(U32(icon, 58), 0u);
  // Palette entries end in a zero byte; the mask is all clear (opaque).
  for (int i = 0; i < 16; ++i) EXPECT_EQ(icon[62 + 4 * i + 3], '\0') << "entry " << i;
  EXPECT_EQ(icon.substr(638), std::string(128, '\0'));
}

TEST(ExeLayoutTest, ImageIsTheFileAfterItsHeader) {
  EXPECT_EQ(DefaultExeIconImage().size(), 744u);
  EXPECT_EQ(DefaultExeIconImage(), DefaultExeIcon().substr(22));
}

TEST(ExeLayoutTest, PictureHasADarkFrameInsideALighterBorder) {
  const std::string_view icon = DefaultExeIcon();
  // Walk from each edge to the middle: border, then frame, then the inside.
  for (int along : {8, 16, 23}) {
    SCOPED_TRACE(along);
    const int frame = Brightness(icon, 4, along);
    EXPECT_LT(frame, Brightness(icon, 2, along));
    EXPECT_LT(frame, Brightness(icon, 7, along));
    EXPECT_LT(Brightness(icon, along, 5), Brightness(icon, along, 1));
    EXPECT_LT(Brightness(icon, 27, along), Brightness(icon, 29, along));
    EXPECT_LT(Brightness(icon, along, 26), Brightness(icon, along, 30));
  }
  // The frame is one unbroken ring, the same all the way round.
  for (int i = 4; i < 28; ++i) {
    EXPECT_EQ(PixelIndex(icon, i, 4), PixelIndex(icon, 4, 4)) << i;
    EXPECT_EQ(PixelIndex(icon, 27, i), PixelIndex(icon, 4, 4)) << i;
  }
}

}  // namespace
}  // namespace zorbic
