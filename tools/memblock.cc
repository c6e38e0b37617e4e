#include "tools/memblock.h"

#include <algorithm>

#include "platform/file_io.h"

namespace zorbic {
namespace {

void PutLittle32(std::string& out, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The largest file a reader may hand over: bounded so that no image file
// can ask for more memory than its pixels need.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 31;

}  // namespace

namespace {

// The words of `count` pixels from `rgb`: the same fields as MemblockWord,
// as masks and shifts the compiler can run on many pixels at once,
// assembled little-endian.
// GCC runs the loop on vectors; with AVX2, where the processor has it,
// several times faster than on the baseline's SSE2. The choice at load
// time needs ELF's indirect functions, which Windows programs lack.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
__attribute__((optimize("O3"), target_clones("avx2", "default")))
#endif
void PutWords(const std::uint8_t* __restrict rgb, size_t count, unsigned char* __restrict word) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    word[2 * i] = static_cast<unsigned char>(((g & 0xF8u) << 3 | b >> 3) & 0xFFu);
    word[2 * i + 1] = static_cast<unsigned char>((r & 0xF0u) | (g >> 5));
  }
}

std::string Header(const Image& image) {
  std::string header(12, '\0');
  PutLittle32(header, 0, image.width);
  PutLittle32(header, 4, image.height);
  PutLittle32(header, 8, 16);
  return header;
}

}  // namespace

std::string MemblockBytes(const Image& image) {
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  std::string out = Header(image);
  out.resize(12 + 2 * pixels);
  PutWords(image.rgb.data(), pixels, reinterpret_cast<unsigned char*>(out.data()) + 12);
  return out;
}

bool ReadImageFile(const std::string& path, Image* image, std::string* error) {
  std::string bytes, reason;
  switch (ReadFileBytes(path, &bytes, &reason, kMaxImageFileBytes)) {
    case ReadStatus::kMissing:
      *error = path + ": no such file";
      return false;
    case ReadStatus::kError:
      *error = path + ": " + reason;
      return false;
    case ReadStatus::kOk:
      break;
  }
  if (!DecodeImage(bytes, image, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  return true;
}

bool WriteMemblockFile(const std::string& path, const Image& image, std::string* error) {
  // Converted a slice at a time into one small buffer, so a large image
  // costs no second copy of itself in memory.
  constexpr size_t kPixelsAPiece = 32768;
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  const std::string header = Header(image);
  std::string buffer(2 * kPixelsAPiece, '\0');
  size_t done = 0;
  bool header_written = false;
  const auto next_piece = [&](std::string_view* piece) {
    if (!header_written) {
      header_written = true;
      *piece = header;
      return true;
    }
    const size_t count = std::min(kPixelsAPiece, pixels - done);
    PutWords(image.rgb.data() + 3 * done, count, reinterpret_cast<unsigned char*>(buffer.data()));
    done += count;
    *piece = std::string_view(buffer.data(), 2 * count);
    return true;
  };
  std::string reason;
  if (!WriteFileAtomicInPieces(path, next_piece, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace zorbic
