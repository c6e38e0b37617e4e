// The text's bytes that the whole-text formatter stops at, found for a
// block of them at a time and told as bit masks: bit i for the block's
// byte i.
#ifndef ZORBIC_EDITOR_BYTE_CLASSES_H_
#define ZORBIC_EDITOR_BYTE_CLASSES_H_

#include <cstddef>
#include <cstdint>

namespace zorbic {

inline constexpr size_t kBlockBytes = 64;

struct ByteClasses {
  std::uint64_t quotes;   // "
  std::uint64_t ends;     // NUL, LF, CR: line ends
  std::uint64_t letters;  // 0x41-0x7A: may begin a word
  std::uint64_t highs;    // from 0x41 up: no word begins right after one
};

// The classes of the `size` (1 to kBlockBytes) bytes from `block`.
ByteClasses ClassifyBlock(const unsigned char* block, size_t size);

// The same, a byte at a time: what ClassifyBlock does where the processor
// offers nothing faster, and what it is tested against.
ByteClasses ClassifyBytesOneByOne(const unsigned char* block, size_t size);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_BYTE_CLASSES_H_
