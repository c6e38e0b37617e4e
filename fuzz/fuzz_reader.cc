// libFuzzer harness over one image reader, chosen when it is built
// (ZORBIC_FUZZ_READER): any input must come back as an image or a reason,
// never as a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorbic::Image image;
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (zorbic::ZORBIC_FUZZ_READER(bytes, &image, &error)) {
    // A decoded image always holds its pixels.
    if (image.rgb.size() != std::size_t{3} * image.width * image.height) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a failure always says why
  }
  return 0;
}
