// Memblock image files: a 12-byte header (width, height, 16) and one
// 16-bit word a pixel, rows from the top, all little-endian.
#ifndef ZORBIC_TOOLS_MEMBLOCK_H_
#define ZORBIC_TOOLS_MEMBLOCK_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "tools/image.h"

namespace zorbic {

// Red in bits 15-12 (divided by 16), green in 10-6 and blue in 4-0
// (divided by 8); bits 11 and 5 stay 0.
constexpr std::uint16_t MemblockWord(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint16_t>(blue / 8 + 64 * (green / 8) + 4096 * (red / 16));
}

// The words of `count` pixels of `rgb` (three bytes each), little-endian,
// at `words` (two bytes each): MemblockWord on many pixels at once.
void PutMemblockWords(const std::uint8_t* rgb, std::size_t count, std::uint8_t* words);

// The 12 bytes that start the memblock file of a `width` x `height` image.
inline constexpr std::size_t kMemblockHeaderSize = 12;
void PutMemblockHeader(std::uint32_t width, std::uint32_t height, std::uint8_t* header);

// Builds the whole memblock file from a reader's pixels, each turned into
// its word as it arrives: no decoded image is ever held.
class MemblockBuilder : public PixelStore {
 public:
  MemblockBuilder() : PixelStore(2) {}

  // The file, once complete().
  std::string_view bytes() const {
    return std::string_view(reinterpret_cast<const char*>(data_.get()), size_);
  }

 private:
  void Start(std::uint32_t width, std::uint32_t height) override;
  std::uint8_t* Grow(std::size_t bytes) override;
  std::uint8_t* First() override { return data_.get() + kMemblockHeaderSize; }
  void Encode(const std::uint8_t* rgb, std::size_t count, std::uint8_t* out) override;

  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  // realloc, unlike a vector, neither zeroes what it adds nor copies a
  // large block to grow it.
  std::unique_ptr<std::uint8_t, Free> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

// Larger image files are refused unread.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 31;

// The whole file for `image`.
std::string MemblockBytes(const Image& image);

// Reads the image file at `path` whole, for a converter; false with a
// reason that names the file.
bool ReadImageFile(const std::string& path, std::string* bytes, std::string* error);

// Reads the image file at `path` and converts it into `memblock`; writes a
// built memblock to `path` through the writing routine (`non_regular` says
// what a device or a pipe gets). Both return false with a reason that names
// the file.
bool ReadImageAsMemblock(const std::string& path, MemblockBuilder* memblock, std::string* error);
// The same for an image file's bytes at hand (standard input); the reason
// names no file.
bool DecodeImageAsMemblock(std::string_view bytes, MemblockBuilder* memblock, std::string* error);
bool WriteMemblockFile(const std::string& path, const MemblockBuilder& memblock, std::string* error,
                       NonRegularTarget non_regular = NonRegularTarget::kRefuse);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_MEMBLOCK_H_
