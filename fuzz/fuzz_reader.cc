// libFuzzer harness over one image reader, chosen when it is built
// (ZORBIC_FUZZ_READER): any input must come back as an image or a reason,
// never as a crash, a hang or a sanitizer report; and the memblock built
// straight from the reader must be the one built from the decoded image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/image.h"
#include "tools/memblock.h"

namespace {

// A megapixel at most, so that the fuzzer spends its time decoding, not
// filling the huge images a few header bytes can ask for.
constexpr zorbic::ReadOptions kOptions{.max_pixels = std::uint64_t{1} << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zorbic::Image image;
  zorbic::ImageBuilder builder(&image);
  std::string error;
  if (!zorbic::ZORBIC_FUZZ_READER(bytes, kOptions, &builder, &error)) {
    if (error.empty()) __builtin_trap();  // a failure always says why
    return 0;
  }
  // A decoded image always holds its pixels.
  if (!builder.complete() || image.rgb.size() != std::size_t{3} * image.width * image.height) {
    __builtin_trap();
  }
  zorbic::MemblockBuilder memblock;
  if (!zorbic::ZORBIC_FUZZ_READER(bytes, kOptions, &memblock, &error) || !memblock.complete() ||
      memblock.bytes() != zorbic::MemblockBytes(image)) {
    __builtin_trap();
  }
  return 0;
}
