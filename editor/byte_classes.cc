/*
 * Sorts up to 64 bytes into four bit masks, with SSE2 compares where the build has them and a
 * plain loop otherwise. Both ways must give the same masks, with no bit set from size up.
 */
#include "editor/byte_classes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorbic {

ByteClasses ClassifyBytesOneByOne(const unsigned char* block, size_t size) {
  ByteClasses classes = {0, 0, 0, 0};
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = block[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '"') classes.quotes |= bit;
    if (c == 0 || c == '\n' || c == '\r') classes.ends |= bit;
    if (c >= 0x41 && c <= 0x7A) classes.letters |= bit;
    if (c >= 0x41) classes.highs |= bit;
  }
  return classes;
}

#if defined(__SSE2__)

// 16 bytes a step: a compare gives a lane of ones for each byte it holds
// for, and the lanes' top bits make the mask.
ByteClasses ClassifyBlock(const unsigned char* block, size_t size) {
  unsigned char padded[kBlockBytes];
  if (size < kBlockBytes) {
    // The loop below loads all 64 bytes whatever the size, so a short block is copied first to
    // keep it from reading past the caller's bytes.
    std::memcpy(padded, block, size);
    std::memset(padded + size, 0, kBlockBytes - size);
    block = padded;
  }
  ByteClasses classes = {0, 0, 0, 0};
  const auto bits = [](__m128i lanes) {
    // Widened before the shift: the last step moves its 16 bits up by 48, too far for an int.
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lanes))};
  };
  for (size_t i = 0; i < kBlockBytes; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    classes.quotes |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))) << i;
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_setzero_si128()),
                                      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                                                   _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))));
    classes.ends |= bits(ends) << i;
    // The compares are signed: bytes from 0x80 up are below zero.
    const __m128i from_41_to_7f = _mm_cmpgt_epi8(x, _mm_set1_epi8(0x40));
    classes.letters |= bits(_mm_and_si128(from_41_to_7f, _mm_cmplt_epi8(x, _mm_set1_epi8(0x7B))))
                       << i;
    // The mask of x itself adds the bytes from 0x80 up.
    classes.highs |= (bits(from_41_to_7f) | bits(x)) << i;
  }
  if (size < kBlockBytes) {
    // The zero padding was counted as NUL line ends: size 3 gives valid = 7, which drops them. A
    // full block must skip this, since a shift by 64 is undefined.
    const std::uint64_t valid = (std::uint64_t{1} << size) - 1;
    classes.quotes &= valid;
    classes.ends &= valid;
    classes.letters &= valid;
    classes.highs &= valid;
  }
  return classes;
}

#else

ByteClasses ClassifyBlock(const unsigned char* block, size_t size) {
  return ClassifyBytesOneByOne(block, size);
}

#endif

}  // namespace zorbic
