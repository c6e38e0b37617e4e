// zorbic-memblock: converts an image (BMP, JPEG, PNG, TGA) into a 16-bit
// memblock file, the same way the editor's converter does, for whole asset
// folders at a time.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/memblock.h"

namespace {

constexpr const char* kUsage =
    "usage: zorbic-memblock IMAGE MEMBLOCK\n"
    "Reads IMAGE (BMP, JPEG, PNG or TGA, recognised from its bytes) and writes MEMBLOCK:\n"
    "width, height and 16 as 32-bit numbers, then one 16-bit word a pixel, little-endian.\n"
    "On failure nothing is written and an existing MEMBLOCK stays as it was.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  zorbic::MemblockBuilder memblock;
  std::string error;
  if (!zorbic::ReadImageAsMemblock(argv[1], &memblock, &error) ||
      !zorbic::WriteMemblockFile(argv[2], memblock, &error,
                                 zorbic::NonRegularTarget::kWriteAsStream)) {
    std::fprintf(stderr, "zorbic-memblock: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
