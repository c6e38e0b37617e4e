#include "editor/byte_classes.h"

#include <gtest/gtest.h>

#include <random>

namespace zorbic {
namespace {

// Where the processor has a faster way, it must sort every byte as the
// plain one does, a whole block or its short last part, unaligned.
TEST(ByteClassesTest, BlocksAreSortedAsByteByByte) {
  const unsigned char kEdges[] = {0,    '\n', '\r', '"',  ' ',  0x40, 0x41, 0x5A,
                                  0x60, 0x61, 0x7A, 0x7B, 0x7F, 0x80, 0xC0, 0xFF};
  std::mt19937 random(64);
  unsigned char bytes[kBlockBytes + 1];
  for (int n = 0; n < 20000; ++n) {
    for (unsigned char& byte : bytes) {
      byte = random() % 2 ? kEdges[random() % std::size(kEdges)]
                          : static_cast<unsigned char>(random());
    }
    const size_t size = 1 + random() % kBlockBytes;
    const unsigned char* block = bytes + random() % 2;
    const ByteClasses fast = ClassifyBlock(block, size);
    const ByteClasses plain = ClassifyBytesOneByOne(block, size);
    ASSERT_EQ(fast.quotes, plain.quotes);
    ASSERT_EQ(fast.ends, plain.ends);
    ASSERT_EQ(fast.letters, plain.letters);
    ASSERT_EQ(fast.highs, plain.highs);
  }
  const unsigned char kLine[] = "Print \"a\"\r\n";
  const ByteClasses line = ClassifyBytesOneByOne(kLine, sizeof kLine - 1);
  EXPECT_EQ(line.quotes, 0b0101000000u);
  EXPECT_EQ(line.ends, 0b11000000000u);
  EXPECT_EQ(line.letters, 0b0010011111u);
  EXPECT_EQ(line.highs, line.letters);
}

}  // namespace
}  // namespace zorbic
