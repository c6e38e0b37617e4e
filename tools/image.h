// Decoded images for the memblock converter, and the one entry point that
// recognises a file's format from its bytes and decodes it. No reader ever
// reads or writes past a buffer; every failure comes back with a reason.
#ifndef ZORBIC_TOOLS_IMAGE_H_
#define ZORBIC_TOOLS_IMAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

// Red, green and blue of each pixel, row 0 at the top, rows left to right.
// Alpha is dropped: colours are taken as stored.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;  // 3 * width * height bytes
};

// More pixels than this are refused before any buffer of that size exists.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

enum class ImageFormat { kUnknown, kBmp, kJpeg, kPng, kTga };

// From the bytes, never the name. TGA has no signature: it is what a
// plausible true-colour TGA header is, tried last.
ImageFormat DetectImageFormat(std::string_view bytes);

// Each returns false with a short reason in `error` ("truncated", "corrupt
// data", "unsupported: 8-bit colour-mapped TGA", "too large: 100000 x
// 100000 pixels", ...); `image` is then unspecified.
bool DecodeImage(std::string_view bytes, Image* image, std::string* error);
bool DecodeBmp(std::string_view bytes, Image* image, std::string* error);
bool DecodeJpeg(std::string_view bytes, Image* image, std::string* error);
bool DecodePng(std::string_view bytes, Image* image, std::string* error);
bool DecodeTga(std::string_view bytes, Image* image, std::string* error);

// For the readers: checks the size against kMaxImagePixels and allocates.
bool AllocateImage(std::uint64_t width, std::uint64_t height, Image* image, std::string* error);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_IMAGE_H_
