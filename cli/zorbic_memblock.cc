// zorbic-memblock: converts an image (BMP, JPEG, PNG, TGA) into a 16-bit
// memblock file, the same way the editor's converter does, for whole asset
// folders at a time.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_streams.h"
#include "tools/image.h"
#include "tools/memblock.h"

namespace {

// The manual page (packaging/man/zorbic-memblock.1.scd) says the same.
constexpr const char* kUsage =
    "usage: zorbic-memblock IMAGE MEMBLOCK\n"
    "Reads IMAGE (BMP, JPEG, PNG or TGA, recognised from its bytes) and writes MEMBLOCK:\n"
    "width, height and 16 as 32-bit numbers, then one 16-bit word a pixel, little-endian.\n"
    "IMAGE '-' reads standard input; MEMBLOCK '-' writes standard output.\n"
    "On failure nothing is written and an existing MEMBLOCK stays as it was.\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's version\n"
    "Exit status: 0 done, 2 an error.\n";

enum Exit { kDone = 0, kError = 2 };

bool ReadImage(const std::string& path, zorbic::MemblockBuilder* memblock, std::string* error) {
  if (path != "-") return zorbic::ReadImageAsMemblock(path, memblock, error);
  std::string bytes;
  if (zorbic::ReadStandardInput(&bytes, error, zorbic::kMaxImageFileBytes) &&
      zorbic::DecodeImageAsMemblock(bytes, memblock, error)) {
    return true;
  }
  *error = "standard input: " + *error;
  return false;
}

bool WriteMemblock(const std::string& path, const zorbic::MemblockBuilder& memblock,
                   std::string* error) {
  if (path != "-") {
    return zorbic::WriteMemblockFile(path, memblock, error,
                                     zorbic::NonRegularTarget::kWriteAsStream);
  }
  if (zorbic::WriteStandardOutput(memblock.bytes(), error)) return true;
  *error = "standard output: " + *error;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands, flags;
  int exit_status = kDone;
  if (!zorbic::ParseCommandLine(argc, argv, "zorbic-memblock", kUsage, {}, &operands, &flags,
                                &exit_status)) {
    return exit_status;
  }
  if (operands.size() != 2) {
    std::fputs(kUsage, stderr);
    return kError;
  }
  zorbic::MemblockBuilder memblock;
  std::string error;
  if (!ReadImage(operands[0], &memblock, &error) || !WriteMemblock(operands[1], memblock, &error)) {
    std::fprintf(stderr, "zorbic-memblock: %s\n", error.c_str());
    return kError;
  }
  return kDone;
}
