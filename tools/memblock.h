// Memblock image files: a 12-byte header (width, height, 16) and one
// 16-bit word a pixel, rows from the top, all little-endian.
#ifndef ZORBIC_TOOLS_MEMBLOCK_H_
#define ZORBIC_TOOLS_MEMBLOCK_H_

#include <cstdint>
#include <string>

#include "tools/image.h"

namespace zorbic {

// Red in bits 15-12 (divided by 16), green in 10-6 and blue in 4-0
// (divided by 8); bits 11 and 5 stay 0.
constexpr std::uint16_t MemblockWord(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint16_t>(blue / 8 + 64 * (green / 8) + 4096 * (red / 16));
}

// Larger image files are refused unread.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 31;

// The whole file for `image`.
std::string MemblockBytes(const Image& image);

// Reads and decodes the image file at `path`; writes the memblock file of
// `image` to `path` through a temporary file. Both return false with a
// reason that names the file.
bool ReadImageFile(const std::string& path, Image* image, std::string* error);
bool WriteMemblockFile(const std::string& path, const Image& image, std::string* error);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_MEMBLOCK_H_
