// Case mapping of the editor's 8-bit text (Windows ANSI): A-Z and 0xC0-0xDF
// lower-case by +0x20, a-z and 0xE0-0xFF upper-case by -0x20; lengths never
// change. Always index through unsigned char.
#ifndef ZORBIC_EDITOR_CASE_MAP_H_
#define ZORBIC_EDITOR_CASE_MAP_H_

#include <string>
#include <string_view>

namespace zorbic {

constexpr unsigned char LowerByte(unsigned char c) {
  return ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDF)) ? c + 0x20 : c;
}
constexpr unsigned char UpperByte(unsigned char c) {
  return ((c >= 0x61 && c <= 0x7A) || (c >= 0xE0)) ? c - 0x20 : c;
}

inline std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
  return out;
}
inline std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_CASE_MAP_H_
