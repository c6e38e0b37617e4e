// Decoded images for the memblock converter, and the one entry point that
// recognises a file's format from its bytes and decodes it. No reader ever
// reads or writes past a buffer; every failure comes back with a reason.
//
// Readers hand their pixels to a PixelSink as they decode them, in the
// order the file stores them, so that nothing the size of the image exists
// before the data that describes it has been read: a sink grows as pixels
// arrive, and puts them in top-down order once the last one has.
#ifndef ZORBIC_TOOLS_IMAGE_H_
#define ZORBIC_TOOLS_IMAGE_H_

#include <cstddef>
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

struct RgbPixel {
  std::uint8_t r = 0, g = 0, b = 0;
};

// More pixels than this are refused before any of them is decoded.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

// A row of more bytes than this, as the file stores it or as three bytes a
// pixel, is refused before any row is allocated: a row is held whole before
// its data has been read, so a few header bytes could otherwise ask for
// gigabytes. No real image comes near it (it is 89 million RGB pixels).
inline constexpr std::uint64_t kMaxRowBytes = std::uint64_t{1} << 28;

struct ReadOptions {
  std::uint64_t max_pixels = kMaxImagePixels;
  std::uint64_t max_row_bytes = kMaxRowBytes;
};

// How a file stores its pixels: rows follow each other, each row's pixels
// follow each other, from the top left unless told otherwise.
struct PixelOrder {
  bool bottom_up = false;
  bool right_to_left = false;
};

// Where a reader puts its pixels. Each call returns false with a reason
// (out of memory) to stop the reader.
class PixelSink {
 public:
  virtual ~PixelSink() = default;
  // Once, after the reader has checked the size, before any pixel.
  virtual bool Begin(std::uint32_t width, std::uint32_t height, PixelOrder order,
                     std::string* error) = 0;
  // The next `count` pixels in file order, three bytes each.
  virtual bool Put(const std::uint8_t* rgb, std::size_t count, std::string* error) = 0;
  // The next `count` pixels, all of one colour.
  virtual bool Fill(RgbPixel colour, std::uint64_t count, std::string* error) = 0;
};

// A sink that keeps each pixel as `pixel_size` bytes after a fixed prefix,
// in storage that grows as pixels arrive; once the last one is in, the
// pixels are put top row first, each row left to right.
class PixelStore : public PixelSink {
 public:
  bool Begin(std::uint32_t width, std::uint32_t height, PixelOrder order, std::string* error) final;
  bool Put(const std::uint8_t* rgb, std::size_t count, std::string* error) final;
  bool Fill(RgbPixel colour, std::uint64_t count, std::string* error) final;

  // Every pixel the size asks for has arrived.
  bool complete() const { return began_ && received_ == pixels_; }

 protected:
  explicit PixelStore(std::size_t pixel_size) : pixel_size_(pixel_size) {}
  // Sets up empty storage for an image of this size.
  virtual void Start(std::uint32_t width, std::uint32_t height) = 0;
  // Adds `bytes` bytes at the end; returns the first of them.
  virtual std::uint8_t* Grow(std::size_t bytes) = 0;
  // The first byte of the first pixel.
  virtual std::uint8_t* First() = 0;
  // Stores `count` pixels of `rgb` at `out`.
  virtual void Encode(const std::uint8_t* rgb, std::size_t count, std::uint8_t* out) = 0;

 private:
  std::uint8_t* Room(std::uint64_t count, std::string* error);
  void PutInOrder();

  std::size_t pixel_size_;
  std::uint64_t width_ = 0, height_ = 0, pixels_ = 0, received_ = 0;
  PixelOrder order_;
  bool began_ = false;
};

// Collects the pixels into an Image.
class ImageBuilder : public PixelStore {
 public:
  explicit ImageBuilder(Image* image) : PixelStore(3), image_(image) {}

 private:
  void Start(std::uint32_t width, std::uint32_t height) override;
  std::uint8_t* Grow(std::size_t bytes) override;
  std::uint8_t* First() override { return image_->rgb.data(); }
  void Encode(const std::uint8_t* rgb, std::size_t count, std::uint8_t* out) override;

  Image* image_;
};

enum class ImageFormat { kUnknown, kBmp, kJpeg, kPng, kTga };

// From the bytes, never the name. TGA has no signature: it is what a
// plausible true-colour TGA header is, tried last.
ImageFormat DetectImageFormat(std::string_view bytes);

// Each returns false with a short reason in `error` ("truncated", "corrupt
// data", "unsupported: 8-bit colour-mapped TGA", "too large: 100000 x
// 100000 pixels", ...); the sink then holds part of the image at most.
bool ReadImage(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
               std::string* error);
bool ReadBmp(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
             std::string* error);
bool ReadJpeg(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
              std::string* error);
bool ReadPng(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
             std::string* error);
bool ReadTga(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
             std::string* error);

// The same into an Image, with the default options; `image` is unspecified
// after a failure.
bool DecodeImage(std::string_view bytes, Image* image, std::string* error);
bool DecodeBmp(std::string_view bytes, Image* image, std::string* error);
bool DecodeJpeg(std::string_view bytes, Image* image, std::string* error);
bool DecodePng(std::string_view bytes, Image* image, std::string* error);
bool DecodeTga(std::string_view bytes, Image* image, std::string* error);

// For the readers: refuses a row the file stores in more than the options'
// bytes; call it before anything the size of a row is allocated.
bool CheckStoredRow(std::uint64_t width, std::uint64_t height, std::uint64_t row_bytes,
                    const ReadOptions& options, std::string* error);

// For the readers: checks the size (the pixels, and the row at three bytes
// a pixel) against the options and begins the sink.
bool BeginImage(std::uint64_t width, std::uint64_t height, PixelOrder order,
                const ReadOptions& options, PixelSink* sink, std::string* error);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_IMAGE_H_
