// The 8-bit text of sources and the compiler against the UTF-8 of file
// names and of everything the desktop shows.
#ifndef ZORBIC_PLATFORM_WINDOWS1252_H_
#define ZORBIC_PLATFORM_WINDOWS1252_H_

#include <optional>
#include <string>
#include <string_view>

namespace zorbic {

// The code point of a byte. The five bytes Windows-1252 leaves undefined
// map to the C1 control of the same value, so every byte has one.
char32_t Windows1252CodePoint(unsigned char byte);
// The byte of a code point, or -1 when Windows-1252 has none.
int Windows1252Byte(char32_t code_point);

// UTF-8 one character at a time. DecodeUtf8 reads the character at
// `text[*i]` and moves `*i` past it; a malformed sequence (overlong forms
// and surrogates included) gives nothing and moves one byte.
void AppendUtf8(char32_t code_point, std::string* out);
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t* i);

std::string Windows1252ToUtf8(std::string_view bytes);
// Nothing when `utf8` is not UTF-8 or holds a character without a byte.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);
bool IsUtf8(std::string_view bytes);
// Text of unknown origin for showing: UTF-8 stays, anything else is read
// as Windows-1252 (which no byte string fails).
std::string AsUtf8(std::string_view bytes);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_WINDOWS1252_H_
