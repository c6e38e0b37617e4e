// Tiny images built byte by byte for tests.
#ifndef ZORBIC_TESTS_TEST_IMAGES_H_
#define ZORBIC_TESTS_TEST_IMAGES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zorbic::test {

// A 24-bit bottom-up BMP of `width` x `height` from top-down RGB triples.
inline std::string Bmp24(int width, int height, const std::vector<std::uint8_t>& rgb) {
  const int row = (width * 3 + 3) / 4 * 4;
  std::string out(54 + row * height, '\0');
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  out[26] = 1;
  out[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t from = 3 * (y * width + x);
      const size_t to = 54 + (height - 1 - y) * row + 3 * x;
      out[to] = static_cast<char>(rgb[from + 2]);
      out[to + 1] = static_cast<char>(rgb[from + 1]);
      out[to + 2] = static_cast<char>(rgb[from]);
    }
  }
  return out;
}

inline void PutLe(std::string* out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An 8-bit BMP of two palette entries, black and white.
inline std::string Bmp8(std::int32_t width, std::int32_t height, std::uint32_t compression,
                        const std::string& pixels) {
  std::string out = "BM";
  PutLe(&out, 62 + pixels.size(), 4);
  PutLe(&out, 0, 4);
  PutLe(&out, 62, 4);
  PutLe(&out, 40, 4);
  PutLe(&out, static_cast<std::uint32_t>(width), 4);
  PutLe(&out, static_cast<std::uint32_t>(height), 4);
  PutLe(&out, 1, 2);
  PutLe(&out, 8, 2);
  PutLe(&out, compression, 4);
  PutLe(&out, pixels.size(), 4);
  PutLe(&out, 0, 8);
  PutLe(&out, 2, 4);  // colours used
  PutLe(&out, 0, 4);
  PutLe(&out, 0x000000, 4);
  PutLe(&out, 0xFFFFFF, 4);
  return out + pixels;
}

// A 24-bit TGA, uncompressed, `descriptor` giving the pixel order.
inline std::string Tga24(unsigned width, unsigned height, unsigned descriptor,
                         const std::string& bgr) {
  std::string out;
  PutLe(&out, 0, 2);
  PutLe(&out, 2, 1);
  out.append(9, '\0');  // colour map and origin
  PutLe(&out, width, 2);
  PutLe(&out, height, 2);
  PutLe(&out, 24, 1);
  PutLe(&out, descriptor, 1);
  return out + bgr;
}

}  // namespace zorbic::test

#endif  // ZORBIC_TESTS_TEST_IMAGES_H_
