// zorbic-memblock: converts an image (BMP, JPEG, PNG, TGA) into a 16-bit
// memblock file, the same way the editor's converter does, for whole asset
// folders at a time.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_streams.h"
#include "platform/file_io.h"
#include "tools/image.h"
#include "tools/memblock.h"
#include "tools/memblock_stream.h"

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

// Standard output is no file the writing routine replaces: it gets the
// memblock once the whole of it is built.
bool ConvertToStandardOutput(const std::string& image_path, std::string* error) {
  zorbic::MemblockBuilder memblock;
  if (image_path != "-") {
    if (!zorbic::ReadImageAsMemblock(image_path, &memblock, error)) return false;
  } else {
    std::string bytes;
    if (!zorbic::ReadStandardInput(&bytes, error, zorbic::kMaxImageFileBytes) ||
        !zorbic::DecodeImageAsMemblock(bytes, &memblock, error)) {
      *error = "standard input: " + *error;
      return false;
    }
  }
  if (zorbic::WriteStandardOutput(memblock.bytes(), error)) return true;
  *error = "standard output: " + *error;
  return false;
}

// A file, device or pipe is written while the image is decoded.
bool Convert(const std::string& image_path, const std::string& memblock_path, std::string* error) {
  if (memblock_path == "-") return ConvertToStandardOutput(image_path, error);
  const auto non_regular = zorbic::NonRegularTarget::kWriteAsStream;
  if (image_path != "-") {
    return zorbic::ConvertImageFileToMemblock(image_path, memblock_path, error, non_regular);
  }
  std::string bytes;
  if (!zorbic::ReadStandardInput(&bytes, error, zorbic::kMaxImageFileBytes)) {
    *error = "standard input: " + *error;
    return false;
  }
  return zorbic::StreamImageAsMemblock(bytes, "standard input", memblock_path, error, non_regular);
}

}  // namespace

int main(int argc, char** argv) {
  zorbic::IgnoreFileSizeLimitSignal();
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
  std::string error;
  if (!Convert(operands[0], operands[1], &error)) {
    std::fprintf(stderr, "zorbic-memblock: %s\n", error.c_str());
    return kError;
  }
  return kDone;
}
