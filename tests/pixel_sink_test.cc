// Readers and the pixels they hand on: the reading limit, memblocks built
// straight from a reader's rows, and files whose header asks for far more
// than their data holds.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_images.h"
#include "tests/test_util.h"
#include "tools/image.h"
#include "tools/memblock.h"

namespace zorbic {
namespace {

using test::Bmp8;
using test::ReadAll;
using test::SourceDir;
using test::Tga24;

// Counts what a reader hands over.
class RecordingSink : public PixelSink {
 public:
  bool Begin(std::uint32_t, std::uint32_t, PixelOrder, std::string*) override {
    ++begins;
    return true;
  }
  bool Put(const std::uint8_t*, std::size_t count, std::string*) override {
    put += count;
    return true;
  }
  bool Fill(RgbPixel, std::uint64_t count, std::string*) override {
    ++fills;
    filled += count;
    return true;
  }
  int begins = 0, fills = 0;
  std::uint64_t put = 0, filled = 0;
};

std::string Seed(const std::string& name) {
  return ReadAll(SourceDir() + "tests/fixtures/seeds/" + name);
}

const char* const kSeeds[] = {"baseline.jpg", "progressive.jpg", "gray.jpg",       "rgb.png",
                              "gray.png",     "palette.png",     "interlaced.png", "rgb24.bmp",
                              "palette8.bmp", "rgb24.tga",       "rle24.tga"};

std::string Counting(std::size_t bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(i * 37 + 11));
  return out;
}

TEST(PixelSinkTest, EveryReaderRefusesAnImageOverTheLimitBeforeAnyPixel) {
  for (const char* name : kSeeds) {
    SCOPED_TRACE(name);
    const std::string bytes = Seed(name);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, &image, &error)) << error;
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;

    RecordingSink at_limit;
    EXPECT_TRUE(ReadImage(bytes, ReadOptions{.max_pixels = pixels}, &at_limit, &error)) << error;
    EXPECT_EQ(at_limit.put + at_limit.filled, pixels);

    RecordingSink over;
    EXPECT_FALSE(ReadImage(bytes, ReadOptions{.max_pixels = pixels - 1}, &over, &error));
    EXPECT_EQ(error.substr(0, 10), "too large:") << error;
    EXPECT_EQ(over.begins, 0);
  }
}

// No reader holds a row of more bytes than the limit; a decoded row is
// three bytes a pixel, a stored one may be more.
TEST(PixelSinkTest, EveryReaderRefusesARowOverTheLimitBeforeAnyPixel) {
  for (const char* name : kSeeds) {
    SCOPED_TRACE(name);
    const std::string bytes = Seed(name);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, &image, &error)) << error;
    RecordingSink over;
    EXPECT_FALSE(
        ReadImage(bytes, ReadOptions{.max_row_bytes = 3u * image.width - 1}, &over, &error));
    EXPECT_EQ(error.substr(0, 10), "too large:") << error;
    EXPECT_NE(error.find(", rows of "), std::string::npos) << error;
    EXPECT_EQ(over.begins, 0);
  }
}

// The stores put rows from the bottom up and pixels from right to left back
// in order; the memblock made from the reader's rows is the one made from
// the decoded image.
TEST(PixelSinkTest, MemblockFromTheRowsIsTheMemblockOfTheImage) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : kSeeds) files.emplace_back(name, Seed(name));
  const std::string rows = Counting(5 * 4 * 3);
  files.emplace_back("TGA right to left, bottom up", Tga24(5, 4, 0x10, rows));
  files.emplace_back("TGA right to left, top down", Tga24(5, 4, 0x30, rows));
  files.emplace_back("TGA top down", Tga24(5, 4, 0x20, rows));
  files.emplace_back("BMP top down",
                     Bmp8(3, -4, 0, std::string("\1\0\1\0\0\1\0\0\1\1\1\0\0\0\1\0", 16)));
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, &image, &error)) << error;
    MemblockBuilder memblock;
    ASSERT_TRUE(ReadImage(bytes, ReadOptions{}, &memblock, &error)) << error;
    ASSERT_TRUE(memblock.complete());
    EXPECT_EQ(memblock.bytes(), MemblockBytes(image));
  }
  // Right to left and bottom up, pixel by pixel: the file's first pixel is
  // the image's bottom right one.
  Image image;
  std::string error;
  ASSERT_TRUE(DecodeImage(Tga24(2, 2, 0x10, "\1\2\3\4\5\6\7\10\11\12\13\14"), &image, &error));
  EXPECT_EQ(image.rgb, (std::vector<std::uint8_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// An early end of bitmap leaves the rest in the first palette colour, given
// as one fill rather than pixel by pixel.
TEST(PixelSinkTest, AnEarlyEndOfBitmapIsOneFill) {
  const std::string file = Bmp8(4096, 4096, 1, std::string("\3\1\0\1", 4));
  RecordingSink sink;
  std::string error;
  ASSERT_TRUE(ReadBmp(file, ReadOptions{}, &sink, &error)) << error;
  EXPECT_EQ(sink.put, 3u);
  EXPECT_EQ(sink.fills, 1);
  EXPECT_EQ(sink.filled, 4096u * 4096u - 3u);

  // And the memblock has it so: the bottom row starts with three white
  // pixels, everything else is black.
  const std::string small = Bmp8(4, 2, 1, std::string("\3\1\0\1", 4));
  MemblockBuilder memblock;
  ASSERT_TRUE(ReadImage(small, ReadOptions{}, &memblock, &error)) << error;
  EXPECT_EQ(memblock.bytes().substr(12),
            std::string("\0\0\0\0\0\0\0\0\xDF\xF7\xDF\xF7\xDF\xF7\0\0", 16));
}

#ifndef _WIN32
// The memory a finished child held is read the POSIX way (wait4); Wine
// reports no such figure for a Windows child, so these stay out there.

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBe32(std::string* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string out;
  PutBe32(&out, static_cast<std::uint32_t>(data.size()));
  out += type + data;
  PutBe32(&out, Crc32(type + data));
  return out;
}

// A PNG of 16384 x 16384 whose only image data is that of a 3 x 2 seed.
std::string HugePng(bool interlaced) {
  const std::string seed = Seed("rgb.png");
  std::string idat;
  for (std::size_t at = 8; at + 8 <= seed.size();) {
    const std::uint32_t length = (std::uint32_t{static_cast<unsigned char>(seed[at])} << 24) |
                                 (static_cast<unsigned char>(seed[at + 1]) << 16) |
                                 (static_cast<unsigned char>(seed[at + 2]) << 8) |
                                 static_cast<unsigned char>(seed[at + 3]);
    if (seed.substr(at + 4, 4) == "IDAT") idat += seed.substr(at + 8, length);
    at += 12 + length;
  }
  std::string header;
  PutBe32(&header, 16384);
  PutBe32(&header, 16384);
  header += std::string("\x08\x02\x00\x00", 4) + (interlaced ? '\1' : '\0');
  return seed.substr(0, 8) + PngChunk("IHDR", header) + PngChunk("IDAT", idat) +
         PngChunk("IEND", "");
}

// The 304-byte baseline seed, its frame header saying 16384 x 16384.
std::string HugeJpeg() {
  std::string file = Seed("baseline.jpg");
  const std::size_t frame = file.find("\xFF\xC0");
  for (std::size_t at : {frame + 5, frame + 7}) file.replace(at, 2, "\x40\x00", 2);
  return file;
}

// Runs zorbic-memblock, its output to /dev/null; the exit status and the
// most memory it held, in KiB.
std::pair<int, long> RunConverter(const std::string& in, const std::string& out) {
  const std::string tool = test::BuildDir() + "zorbic-memblock";
  char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(in.c_str()),
                  const_cast<char*>(out.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, 0};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {-1, 0};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// A reader may only keep what the data it has read describes: a small file
// that claims 16384 x 16384 pixels is refused without ever holding memory
// for them (a quarter of a gigapixel, half a gigabyte as a memblock).
TEST(PixelSinkTest, ASmallFileClaimingAHugeImageIsRefusedWithoutItsMemory) {
  const struct {
    const char* name;
    std::string bytes;
  } kFiles[] = {
      {"RLE8 BMP, one run, no end", Bmp8(16384, 16384, 1, std::string("\3\1\0\0", 4))},
      {"JPEG", HugeJpeg()},
      {"PNG", HugePng(false)},
      {"interlaced PNG", HugePng(true)},
      // One row of 268,435,456 pixels: 2 GiB as stored, 768 MiB as RGB.
      {"PNG, 16-bit RGBA row", ReadAll(SourceDir() + "tests/fixtures/wide/rgba16-268435456x1.png")},
      {"PNG, 8-bit RGB row", ReadAll(SourceDir() + "tests/fixtures/wide/rgb8-268435456x1.png")},
  };
  test::TempDir dir;
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    test::WriteAll(dir.File("in"), file.bytes);
    const auto [status, most_kib] = RunConverter(dir.File("in"), dir.File("out"));
    EXPECT_EQ(status, 2);  // the tools' error status
    EXPECT_FALSE(test::PathExistsForTest(dir.File("out")));
    // A memblock of the claimed size alone would be 512 MiB.
    EXPECT_LT(most_kib, 160 * 1024);
  }
}
#endif

}  // namespace
}  // namespace zorbic
