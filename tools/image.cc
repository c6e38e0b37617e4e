#include "tools/image.h"

namespace zorbic {

ImageFormat DetectImageFormat(std::string_view bytes) {
  auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1A\n")) return ImageFormat::kPng;
  if (starts("\xFF\xD8\xFF")) return ImageFormat::kJpeg;
  if (starts("BM")) return ImageFormat::kBmp;
  if (bytes.size() >= 18) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned colour_map_type = byte(1), image_type = byte(2), depth = byte(16);
    const bool true_colour = image_type == 2 || image_type == 10;
    const bool colour_mapped = image_type == 1 || image_type == 9;
    const bool grey = image_type == 3 || image_type == 11;
    if (colour_map_type <= 1 && (true_colour || colour_mapped || grey) &&
        (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) {
      return ImageFormat::kTga;
    }
  }
  return ImageFormat::kUnknown;
}

bool DecodeImage(std::string_view bytes, Image* image, std::string* error) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::kPng:
      return DecodePng(bytes, image, error);
    case ImageFormat::kJpeg:
      return DecodeJpeg(bytes, image, error);
    case ImageFormat::kBmp:
      return DecodeBmp(bytes, image, error);
    case ImageFormat::kTga:
      return DecodeTga(bytes, image, error);
    case ImageFormat::kUnknown:
      break;
  }
  *error = bytes.empty() ? "empty file" : "not a BMP, JPEG, PNG or TGA image";
  return false;
}

bool AllocateImage(std::uint64_t width, std::uint64_t height, Image* image, std::string* error) {
  if (width == 0 || height == 0) {
    *error = "no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels) {
    *error = "too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  image->width = static_cast<std::uint32_t>(width);
  image->height = static_cast<std::uint32_t>(height);
  image->rgb.assign(3 * width * height, 0);
  return true;
}

}  // namespace zorbic
