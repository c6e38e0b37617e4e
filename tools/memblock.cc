/*
 * Builds memblock files in one growing buffer and moves images and memblocks between memory and
 * disk. DecodeImageAsMemblock gives the builder to ReadImage, and the pixels end up in the buffer
 * as words behind the header that Start writes. Success from the reader is not enough: both
 * decoding and writing also ask the builder whether it is complete.
 */
#include "tools/memblock.h"

#include <algorithm>
#include <new>

#include "platform/file_io.h"

namespace zorbic {
namespace {

// Shifts, not a copy of the integer, fix the byte order on any host: 640 (0x280) becomes 80 02 00
// 00.
void PutLittle32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// The same fields as MemblockWord, as masks and shifts the compiler can run
// on many pixels at once, assembled little-endian.
// GCC runs the loop on vectors; with AVX2, where the processor has it,
// several times faster than on the baseline's SSE2. The choice at load
// time needs ELF's indirect functions, which Windows programs lack; and
// their resolver runs before ThreadSanitizer's runtime has started, which
// an instrumented resolver crashes.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_THREAD__)
__attribute__((optimize("O3"), target_clones("avx2", "default")))
#endif
void PutMemblockWords(const std::uint8_t* __restrict rgb, std::size_t count,
                      std::uint8_t* __restrict word) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    // Green straddles the two bytes: its low two kept bits go here, its top three into the next
    // byte. Red 255, green 200, blue 64 give 0x48 then 0xF6, the word 0xF648.
    word[2 * i] = static_cast<std::uint8_t>(((g & 0xF8u) << 3 | b >> 3) & 0xFFu);
    word[2 * i + 1] = static_cast<std::uint8_t>((r & 0xF0u) | (g >> 5));
  }
}

void PutMemblockHeader(std::uint32_t width, std::uint32_t height, std::uint8_t* header) {
  PutLittle32(header, width);
  PutLittle32(header + 4, height);
  PutLittle32(header + 8, 16);
}

void MemblockBuilder::Start(std::uint32_t width, std::uint32_t height) {
  // The capacity stays, so a builder started again reuses its buffer.
  size_ = 0;
  PutMemblockHeader(width, height, Grow(kMemblockHeaderSize));
}

std::uint8_t* MemblockBuilder::Grow(std::size_t bytes) {
  // Subtracting cannot wrap, as size_ never exceeds capacity_. Growth at least doubles the buffer,
  // from a minimum of 4096 bytes, and may move it, which leaves pointers from earlier calls
  // dangling.
  if (bytes > capacity_ - size_) {
    const std::size_t wanted = std::max(size_ + bytes, 2 * capacity_);
    void* grown = std::realloc(data_.get(), std::max<std::size_t>(wanted, 4096));
    if (grown == nullptr) throw std::bad_alloc();
    // realloc has already disposed of the old block, so it must be released, or reset would free
    // it again. When realloc fails, data_ still owns the old block.
    data_.release();
    data_.reset(static_cast<std::uint8_t*>(grown));
    capacity_ = std::max<std::size_t>(wanted, 4096);
  }
  std::uint8_t* out = data_.get() + size_;
  size_ += bytes;
  return out;
}

void MemblockBuilder::Encode(const std::uint8_t* rgb, std::size_t count, std::uint8_t* out) {
  PutMemblockWords(rgb, count, out);
}

std::string MemblockBytes(const Image& image) {
  MemblockBuilder memblock;
  std::string ignored;
  if (!memblock.Begin(image.width, image.height, PixelOrder{}, &ignored) ||
      !memblock.Put(image.rgb.data(), std::size_t{image.width} * image.height, &ignored)) {
    return std::string();
  }
  return std::string(memblock.bytes());
}

bool DecodeImageAsMemblock(std::string_view bytes, MemblockBuilder* memblock, std::string* error) {
  if (!ReadImage(bytes, ReadOptions{}, memblock, error)) return false;
  // A reader can stop early and still report success; the pixel count settles it.
  if (memblock->complete()) return true;
  *error = "truncated";
  return false;
}

bool ReadImageFile(const std::string& path, std::string* bytes, std::string* error) {
  std::string reason;
  switch (ReadFileBytes(path, bytes, &reason, kMaxImageFileBytes)) {
    case ReadStatus::kMissing:
      *error = path + ": no such file";
      return false;
    case ReadStatus::kError:
      *error = path + ": " + reason;
      return false;
    case ReadStatus::kOk:
      break;
  }
  return true;
}

bool ReadImageAsMemblock(const std::string& path, MemblockBuilder* memblock, std::string* error) {
  std::string bytes, reason;
  if (!ReadImageFile(path, &bytes, error)) return false;
  // The decoder's reason names no file, so the path is added here; ReadImageFile's already has it.
  if (!DecodeImageAsMemblock(bytes, memblock, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  return true;
}

bool WriteMemblockFile(const std::string& path, const MemblockBuilder& memblock, std::string* error,
                       NonRegularTarget non_regular) {
  if (!memblock.complete()) {
    *error = path + ": no complete image to write";
    return false;
  }
  bool given = false;
  // Hands over the whole file on the first call, then an empty piece to mark the end.
  const auto next_piece = [&](std::string_view* piece) {
    *piece = given ? std::string_view() : memblock.bytes();
    given = true;
    return true;
  };
  std::string reason;
  if (!WriteFileInPieces(path, next_piece, &reason, non_regular)) {
    *error = path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace zorbic
