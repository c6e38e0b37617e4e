// Every seed image decodes; every input the fuzzers ever tripped on comes
// back as an image or a reason, under the sanitizers of the test build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/test_util.h"
#include "tools/image.h"

namespace zorbic {
namespace {

std::vector<std::filesystem::path> FilesIn(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.is_regular_file() && entry.path().filename() != ".keep")
      files.push_back(entry.path());
  return files;
}

TEST(ImageFixturesTest, EverySeedDecodes) {
  const auto seeds = FilesIn(test::SourceDir() + "tests/fixtures/seeds");
  ASSERT_GE(seeds.size(), 10u);
  for (const auto& path : seeds) {
    SCOPED_TRACE(path.string());
    Image image;
    std::string error;
    EXPECT_TRUE(DecodeImage(test::ReadAll(path.string()), &image, &error)) << error;
    EXPECT_EQ(image.rgb.size(), 3u * image.width * image.height);
  }
}

TEST(ImageFixturesTest, InputsThatOnceTrippedAReaderAreHandled) {
  for (const auto& path : FilesIn(test::SourceDir() + "tests/fixtures/fuzz")) {
    SCOPED_TRACE(path.string());
    Image image;
    std::string error;
    if (DecodeImage(test::ReadAll(path.string()), &image, &error)) {
      EXPECT_EQ(image.rgb.size(), 3u * image.width * image.height);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace zorbic
