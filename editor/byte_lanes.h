// Eight bytes of text in one 64-bit word, each tested in its own lane with
// plain integer arithmetic: how the formatter compares and changes several
// bytes in one step on any processor. A test answers with the top bit of
// each lane it holds for.
#ifndef ZORBIC_EDITOR_BYTE_LANES_H_
#define ZORBIC_EDITOR_BYTE_LANES_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorbic::lanes {

// The first byte of the text is the lowest lane.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kTops = 0x8080808080808080;

// The 8 bytes from `p`; NUL for those from `end` on, which are not read.
// Near the end, two loads that overlap, not a copy byte by byte, which the
// load after it would wait for.
inline std::uint64_t Load(const unsigned char* p, const unsigned char* end) {
  std::uint64_t bytes = 0;
  if (end - p >= 8) {
    std::memcpy(&bytes, p, 8);
    return bytes;
  }
  if (end <= p) return 0;
  const auto n = static_cast<size_t>(end - p);
  if (n >= 4) {
    std::uint32_t low = 0, high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, end - 4, 4);
    return low | std::uint64_t{high} << (8 * (n - 4));
  }
  return p[0] | std::uint64_t{p[n / 2]} << (8 * (n / 2)) | std::uint64_t{p[n - 1]} << (8 * (n - 1));
}

// The lanes holding `c` (at most 0x80) or more.
constexpr std::uint64_t AtLeast(std::uint64_t x, unsigned char c) {
  return (((x & ~kTops) + (0x80 - c) * kOnes) | x) & kTops;
}

// The lanes holding a-z.
constexpr std::uint64_t LowerCaseLetters(std::uint64_t x) {
  return AtLeast(x, 'a') & ~AtLeast(x, 'z' + 1);
}

}  // namespace zorbic::lanes

#endif  // ZORBIC_EDITOR_BYTE_LANES_H_
