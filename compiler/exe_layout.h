// What the editor and the compiler agree on about built executables: the
// marker that makes one patchable, where its icon image lies, and the
// built-in icon file that a build without a chosen icon receives.
#ifndef ZORBIC_COMPILER_EXE_LAYOUT_H_
#define ZORBIC_COMPILER_EXE_LAYOUT_H_

#include <cstdint>
#include <string_view>

namespace zorbic {

inline constexpr std::uint64_t kExeMarkerOffset = 1540346;
inline constexpr std::string_view kExeMarker = "papapaapaa";
inline constexpr std::uint64_t kExeIconOffset = 1540360;
inline constexpr int kIconFileSize = 766;
inline constexpr int kIconHeaderSize = 22;
inline constexpr int kIconImageSize = 744;  // kIconFileSize - kIconHeaderSize

// The built-in 766-byte icon file (32 x 32, 16 colours, one image).
std::string_view DefaultExeIcon();
// Its 744-byte image, the part written into executables.
std::string_view DefaultExeIconImage();

}  // namespace zorbic

#endif  // ZORBIC_COMPILER_EXE_LAYOUT_H_
