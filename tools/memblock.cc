#include "tools/memblock.h"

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

std::string MemblockBytes(const Image& image) {
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  std::string out(12 + 2 * pixels, '\0');
  PutLittle32(out, 0, image.width);
  PutLittle32(out, 4, image.height);
  PutLittle32(out, 8, 16);
  char* word = out.data() + 12;
  const std::uint8_t* rgb = image.rgb.data();
  for (size_t i = 0; i < pixels; ++i, rgb += 3, word += 2) {
    const std::uint16_t value = MemblockWord(rgb[0], rgb[1], rgb[2]);
    word[0] = static_cast<char>(value & 0xFF);
    word[1] = static_cast<char>(value >> 8);
  }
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
  std::string reason;
  if (!WriteFileAtomic(path, MemblockBytes(image), &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace zorbic
