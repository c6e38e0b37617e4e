/*
 * Picks an image reader from the leading bytes of the data and collects the pixels it delivers.
 * BeginImage checks the dimensions and begins the sink, after which pixels arrive through Put and
 * Fill. PixelStore counts them against the size given to Begin, asks its subclass for storage as
 * they come, and reorders the whole image when the count is reached. The Decode functions run a
 * reader into an ImageBuilder and also fail if that count falls short.
 */
#include "tools/image.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zorbic {

ImageFormat DetectImageFormat(std::string_view bytes) {
  // substr stops at the end of the data, so input shorter than a signature compares unequal and is
  // not read past its end.
  auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1A\n")) return ImageFormat::kPng;
  if (starts("\xFF\xD8\xFF")) return ImageFormat::kJpeg;
  if (starts("BM")) return ImageFormat::kBmp;
  // A TGA header is 18 bytes long, so bytes 1, 2 and 16 exist once this holds.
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

bool ReadImage(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
               std::string* error) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::kPng:
      return ReadPng(bytes, options, sink, error);
    case ImageFormat::kJpeg:
      return ReadJpeg(bytes, options, sink, error);
    case ImageFormat::kBmp:
      return ReadBmp(bytes, options, sink, error);
    case ImageFormat::kTga:
      return ReadTga(bytes, options, sink, error);
    case ImageFormat::kUnknown:
      break;
  }
  *error = bytes.empty() ? "empty file" : "not a BMP, JPEG, PNG or TGA image";
  return false;
}

namespace {

using Reader = bool (*)(std::string_view, const ReadOptions&, PixelSink*, std::string*);

// ReadImage has the same signature as the single-format readers, so all five Decode functions
// share this completeness check.
bool DecodeWith(Reader reader, std::string_view bytes, Image* image, std::string* error) {
  ImageBuilder builder(image);
  if (!reader(bytes, ReadOptions{}, &builder, error)) return false;
  if (!builder.complete()) {
    *error = "truncated";  // a reader that stops early without saying so
    return false;
  }
  return true;
}

}  // namespace

bool DecodeImage(std::string_view bytes, Image* image, std::string* error) {
  return DecodeWith(ReadImage, bytes, image, error);
}
bool DecodeBmp(std::string_view bytes, Image* image, std::string* error) {
  return DecodeWith(ReadBmp, bytes, image, error);
}
bool DecodeJpeg(std::string_view bytes, Image* image, std::string* error) {
  return DecodeWith(ReadJpeg, bytes, image, error);
}
bool DecodePng(std::string_view bytes, Image* image, std::string* error) {
  return DecodeWith(ReadPng, bytes, image, error);
}
bool DecodeTga(std::string_view bytes, Image* image, std::string* error) {
  return DecodeWith(ReadTga, bytes, image, error);
}

namespace {

// Returns false in every case, so that a caller can refuse and report in one return statement.
bool RowTooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t row_bytes,
                 const ReadOptions& options, std::string* error) {
  *error = "too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, rows of " + std::to_string(row_bytes) + " bytes (at most " +
           std::to_string(options.max_row_bytes) + ")";
  return false;
}

}  // namespace

bool CheckStoredRow(std::uint64_t width, std::uint64_t height, std::uint64_t row_bytes,
                    const ReadOptions& options, std::string* error) {
  if (row_bytes > options.max_row_bytes)
    return RowTooLarge(width, height, row_bytes, options, error);
  return true;
}

bool BeginImage(std::uint64_t width, std::uint64_t height, PixelOrder order,
                const ReadOptions& options, PixelSink* sink, std::string* error) {
  if (width == 0 || height == 0) {
    *error = "no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  const std::uint64_t limit = options.max_pixels;
  // Testing each side first keeps the product from wrapping: under the default limit of 2^28 it is
  // at most 2^56. A 20000 x 20000 image passes both side tests but is refused for its 400,000,000
  // pixels.
  if (width > limit || height > limit || width * height > limit) {
    *error = "too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  // With the default limit, a width of 89,478,485 gives 268,435,455 bytes and passes; one pixel
  // more is refused.
  if (3 * width > options.max_row_bytes)
    return RowTooLarge(width, height, 3 * width, options, error);
  return sink->Begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), order,
                     error);
}

bool PixelStore::Begin(std::uint32_t width, std::uint32_t height, PixelOrder order,
                       std::string* error) {
  width_ = width;
  height_ = height;
  pixels_ = std::uint64_t{width} * height;
  received_ = 0;
  order_ = order;
  try {
    Start(width, height);
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return false;
  }
  // Set only after Start succeeds, so a fresh store whose allocation failed goes on refusing
  // pixels.
  began_ = true;
  return true;
}

std::uint8_t* PixelStore::Room(std::uint64_t count, std::string* error) {
  // received_ never exceeds pixels_, so the subtraction cannot wrap, whereas adding a huge count
  // to received_ could. The callers advance received_ themselves, after encoding.
  if (!began_ || count > pixels_ - received_) {
    *error = "corrupt data: more pixels than the image holds";
    return nullptr;
  }
  try {
    return Grow(static_cast<std::size_t>(count * pixel_size_));
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return nullptr;
  }
}

bool PixelStore::Put(const std::uint8_t* rgb, std::size_t count, std::string* error) {
  // An empty batch must leave here: after the last pixel it would otherwise reach PutInOrder again
  // and undo the reordering.
  if (count == 0) return true;
  std::uint8_t* out = Room(count, error);
  if (out == nullptr) return false;
  Encode(rgb, count, out);
  received_ += count;
  if (received_ == pixels_) PutInOrder();
  return true;
}

bool PixelStore::Fill(RgbPixel colour, std::uint64_t count, std::string* error) {
  if (count == 0) return true;
  std::uint8_t* out = Room(count, error);
  if (out == nullptr) return false;
  const std::uint8_t rgb[3] = {colour.r, colour.g, colour.b};
  Encode(rgb, 1, out);
  // Doubling copies: a few calls of memcpy however many pixels.
  const std::size_t total = static_cast<std::size_t>(count) * pixel_size_;
  // Each copy doubles the finished part, and step never exceeds done, so source and destination do
  // not overlap. Five 3-byte pixels make 15 bytes: one is encoded, then 3, 6 and 3 bytes are
  // copied.
  for (std::size_t done = pixel_size_; done < total;) {
    const std::size_t step = std::min(done, total - done);
    std::memcpy(out + done, out, step);
    done += step;
  }
  received_ += count;
  if (received_ == pixels_) PutInOrder();
  return true;
}

// Works in place on the complete image. At least one pixel has arrived by now, so width_ and
// height_ are non-zero and subtracting 1 from them cannot wrap.
void PixelStore::PutInOrder() {
  std::uint8_t* first = First();
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * pixel_size_;
  if (order_.bottom_up) {
    // With five rows this swaps 0 with 4 and 1 with 3, and leaves row 2 alone.
    for (std::size_t top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(first + top * row_bytes, first + (top + 1) * row_bytes,
                       first + bottom * row_bytes);
    }
  }
  if (order_.right_to_left) {
    for (std::size_t y = 0; y < height_; ++y) {
      std::uint8_t* row = first + y * row_bytes;
      // Whole pixels are swapped, not single bytes, so the channel order within each pixel
      // survives.
      for (std::size_t left = 0, right = width_ - 1; left < right; ++left, --right) {
        std::swap_ranges(row + left * pixel_size_, row + (left + 1) * pixel_size_,
                         row + right * pixel_size_);
      }
    }
  }
}

void ImageBuilder::Start(std::uint32_t width, std::uint32_t height) {
  image_->width = width;
  image_->height = height;
  // Nothing is reserved for the stated size; memory is taken only as pixels arrive.
  image_->rgb.clear();
}

// resize may move the buffer, so the returned pointer holds only until the next Grow; PixelStore
// uses it within a single Put or Fill.
std::uint8_t* ImageBuilder::Grow(std::size_t bytes) {
  const std::size_t old_size = image_->rgb.size();
  image_->rgb.resize(old_size + bytes);
  return image_->rgb.data() + old_size;
}

void ImageBuilder::Encode(const std::uint8_t* rgb, std::size_t count, std::uint8_t* out) {
  std::memcpy(out, rgb, 3 * count);
}

}  // namespace zorbic
