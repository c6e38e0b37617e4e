// The memblock converter that writes while it decodes, in process and as
// zorbic-memblock: the bytes of the memblock built whole, and no trace of a
// conversion that fails half-way, on the image's side or the write's.
// clang-format off
// jpeglib.h wants FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_images.h"
#include "tests/test_util.h"
#include "tools/image.h"
#include "tools/memblock.h"
#include "tools/memblock_stream.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadAll;
using test::RunCommand;
using test::ScopedFaults;
using test::TempDir;
using test::WriteAll;

using test::Entries;

// A picture with detail in every row, as libjpeg writes it.
std::string Jpeg(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgb(3 * std::size_t{width} * height);
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    rgb[i] = static_cast<std::uint8_t>((i / 3 % width) / 8 + (seed >> 28) + 40 * (i % 3));
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &rgb[3 * std::size_t{cinfo.next_scanline} * width];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return out;
}

// A memblock of 4 MiB: many times what the converter holds at once, so
// that most of it is written before the decoder reaches the second half.
const std::string& BigJpeg() {
  static const std::string file = Jpeg(2048, 1024);
  return file;
}

// The file cut in the middle of its image data.
std::string CutJpeg() { return BigJpeg().substr(0, BigJpeg().size() / 2); }

// The memblock built whole, as the editor's command does.
std::string BuiltWhole(const std::string& image) {
  MemblockBuilder memblock;
  std::string error;
  EXPECT_TRUE(DecodeImageAsMemblock(image, &memblock, &error)) << error;
  return std::string(memblock.bytes());
}

TEST(MemblockStreamTest, WritesTheBytesOfTheMemblockBuiltWhole) {
  // An RLE8 bitmap stored top down whose early end leaves most pixels to
  // one fill, longer than several chunks.
  const std::string runs("\x05\x01\x00\x00\x03\x01\x02\x00\x00\x01", 10);
  std::string bgr;
  for (int i = 0; i < 300 * 200 * 3; ++i) bgr.push_back(static_cast<char>(i * 37 + i / 900));
  const struct {
    const char* name;
    std::string bytes;
  } kImages[] = {
      {"JPEG, 2048 x 1024", BigJpeg()},
      {"JPEG of odd size", Jpeg(333, 257)},
      {"JPEG of one pixel", Jpeg(1, 1)},
      {"RLE8 BMP, top down, one long fill", test::Bmp8(900, -700, 1, runs)},
      {"RLE8 BMP, bottom up (held whole), one long fill", test::Bmp8(900, 700, 1, runs)},
      {"BMP, bottom up (held whole)",
       test::Bmp24(300, 200, std::vector<std::uint8_t>(bgr.begin(), bgr.end()))},
      {"TGA, right to left (held whole)", test::Tga24(300, 200, 0x30, bgr)},
  };
  for (const auto& image : kImages) {
    SCOPED_TRACE(image.name);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(StreamImageAsMemblock(image.bytes, "image", dir.File("out.mem"), &error)) << error;
    EXPECT_EQ(ReadAll(dir.File("out.mem")), BuiltWhole(image.bytes));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.mem"});
  }
}

// What is half-written goes to a temporary file that is dropped, or is not
// written at all where the target itself would be.
TEST(MemblockStreamTest, AnImageBrokenHalfWayLeavesEveryTargetAsItWas) {
  const std::string cut = CutJpeg();
  struct Case {
    const char* name;
    bool exists, hard_link, named_temp;
  };
  for (const Case& c : {Case{"new file", false, false, false},
                        Case{"replaced, unnamed temporary file", true, false, false},
                        Case{"replaced, named temporary file", true, false, true},
                        Case{"written in place", true, true, false}}) {
    SCOPED_TRACE(c.name);
    ScopedFaults faults({-1, c.named_temp});
    TempDir dir;
    const std::string path = dir.File("out.mem");
    if (c.exists) WriteAll(path, "old");
    if (c.hard_link) fs::create_hard_link(path, dir.File("link.mem"));
    const std::vector<std::string> entries = Entries(dir.path());
    std::string error;
    EXPECT_FALSE(StreamImageAsMemblock(cut, "cut.jpg", path, &error));
    EXPECT_EQ(error, "cut.jpg: truncated");
    EXPECT_EQ(Entries(dir.path()), entries);
    if (c.exists) {
      EXPECT_TRUE(ReadAll(path) == "old");
    }
  }
}

TEST(MemblockStreamTest, AWriteThatFailsHalfWayLeavesNoFileAndTheImageIsBlamedFirst) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replaced" : "new file");
    TempDir dir;
    const std::string path = dir.File("out.mem");
    if (exists) WriteAll(path, "old");
    const std::vector<std::string> entries = Entries(dir.path());
    ScopedFaults faults({1 << 20, false});
    std::string error;
    EXPECT_FALSE(StreamImageAsMemblock(BigJpeg(), "big.jpg", path, &error));
    EXPECT_EQ(error, path + ": Input/output error");
    EXPECT_EQ(Entries(dir.path()), entries);
    if (exists) {
      EXPECT_TRUE(ReadAll(path) == "old");
    }
    // Read first and written after, a broken image was said first: so it
    // still is.
    EXPECT_FALSE(StreamImageAsMemblock(CutJpeg(), "cut.jpg", path, &error));
    EXPECT_EQ(error, "cut.jpg: truncated");
    EXPECT_EQ(Entries(dir.path()), entries);
  }
}

// --- zorbic-memblock, which converts this way -------------------------------

std::string Tool() { return Quote(test::Program("zorbic-memblock")); }

TEST(MemblockStreamProgramTest, ConvertsABigJpegFromAFileOrStandardInput) {
  TempDir dir;
  WriteAll(dir.File("big.jpg"), BigJpeg());
  const std::string expected = BuiltWhole(BigJpeg());
  EXPECT_EQ(RunCommand(Tool() + " " + Quote(dir.File("big.jpg")) + " " + Quote(dir.File("a.mem"))),
            0);
  EXPECT_EQ(ReadAll(dir.File("a.mem")), expected);
  EXPECT_EQ(
      RunCommand(Tool() + " - " + Quote(dir.File("b.mem")) + " < " + Quote(dir.File("big.jpg"))),
      0);
  EXPECT_EQ(ReadAll(dir.File("b.mem")), expected);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.mem", "b.mem", "big.jpg"}));
}

TEST(MemblockStreamProgramTest, ABrokenJpegWritesNothingAnywhere) {
  TempDir dir;
  const std::string cut = dir.File("cut.jpg");
  WriteAll(cut, CutJpeg());
  WriteAll(dir.File("kept.mem"), "old");
  std::vector<std::string> targets = {dir.File("new.mem"), dir.File("kept.mem")};
#ifndef _WIN32
  // A file of two names is written in place, a pipe as a stream.
  WriteAll(dir.File("linked.mem"), "old");
  fs::create_hard_link(dir.File("linked.mem"), dir.File("link.mem"));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  targets.push_back(dir.File("linked.mem"));
#endif
  const std::vector<std::string> entries = Entries(dir.path());
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    std::string out;
    EXPECT_EQ(RunCommand(Tool() + " " + Quote(cut) + " " + Quote(target) + " 2>&1", &out), 2);
    EXPECT_EQ(out, "zorbic-memblock: " + cut + ": truncated" + test::kTextLineEnd);
    EXPECT_EQ(Entries(dir.path()), entries);
  }
  EXPECT_TRUE(ReadAll(dir.File("kept.mem")) == "old");
#ifndef _WIN32
  EXPECT_TRUE(ReadAll(dir.File("linked.mem")) == "old");
  // Opened for reading and writing, the pipe lets the reader go even if
  // the tool never opened it.
  const std::string pipe = Quote(dir.File("pipe"));
  EXPECT_EQ(RunCommand("cat " + pipe + " > " + Quote(dir.File("got")) + " & " + Tool() + " " +
                       Quote(cut) + " " + pipe + " 2>/dev/null; status=$?; exec 3<>" + pipe +
                       "; exec 3>&-; wait; exit $status"),
            2);
  EXPECT_EQ(ReadAll(dir.File("got")).size(), 0u);
#endif
}

TEST(MemblockStreamProgramTest, AnUnwritableTargetGetsNothingAndSaysWhy) {
  TempDir dir;
  const std::string big = dir.File("big.jpg");
  WriteAll(big, BigJpeg());
  WriteAll(dir.File("kept.mem"), "old");
  // Read-only for everyone: on Windows the read-only attribute.
  fs::permissions(dir.File("kept.mem"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const struct {
    std::string target, reason;
  } kCases[] = {
      {dir.File("kept.mem"), "Permission denied"},
      {dir.path() + test::Native("gone/x.mem"), ""},  // the system's words differ
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    std::string out;
    EXPECT_EQ(RunCommand(Tool() + " " + Quote(big) + " " + Quote(c.target) + " 2>&1", &out), 2);
    EXPECT_EQ(out.rfind("zorbic-memblock: " + c.target + ": " + c.reason, 0), 0u) << out;
  }
  EXPECT_TRUE(ReadAll(dir.File("kept.mem")) == "old");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"big.jpg", "kept.mem"}));
}

#ifndef _WIN32
// A file-size limit stops the write half-way: the tool ignores the limit's
// signal itself, so the write fails and says so and leaves no file,
// whether or not the signal was ignored when the tool started.
TEST(MemblockStreamProgramTest, AWriteStoppedHalfWayLeavesNoFile) {
  TempDir dir;
  const std::string big = dir.File("big.jpg");
  WriteAll(big, BigJpeg());
  WriteAll(dir.File("kept.mem"), "old");
  for (const char* target : {"new.mem", "kept.mem"}) {
    for (const char* trap : {"trap '' XFSZ; ", ""}) {
      SCOPED_TRACE(std::string(target) + (*trap != '\0' ? ", ignored by the shell" : ""));
      // Blocks of 512 or 1024 bytes: well under the memblock's 4 MiB.
      const std::string limited = std::string(trap) + "ulimit -f 1024; " + Tool() + " " +
                                  Quote(big) + " " + Quote(dir.File(target));
      std::string out;
      EXPECT_EQ(RunCommand(limited + " 2>&1", &out), 2);
      EXPECT_EQ(out, "zorbic-memblock: " + dir.File(target) + ": File too large\n");
      EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"big.jpg", "kept.mem"}));
      EXPECT_TRUE(ReadAll(dir.File("kept.mem")) == "old");
    }
  }
}
#endif

}  // namespace
}  // namespace zorbic
