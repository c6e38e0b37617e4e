/*
 * Maps single bytes to code points and back, and encodes and decodes UTF-8; the whole-string
 * conversions are loops over those steps. Windows1252CodePoint and Windows1252Byte share one
 * table, so the two directions agree. Utf8ToWindows1252 and IsUtf8 walk their input with
 * DecodeUtf8, which moves the index itself and so brings their loops to an end. AsUtf8 checks the
 * whole text before it decides to convert.
 */
#include "platform/windows1252.h"

#include <array>

namespace zorbic {
namespace {

// Indexed by byte - 0x80: byte 0x85 takes entry 5, U+2026. Bytes from 0xA0 up need no entry, being
// their own code points.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// The range of `c` picks the length: U+20AC lies below 0x10000 and gives three bytes, E2 82 AC.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// `*i` must be below text.size(), as the lead byte is read without a check.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t* i) {
  const unsigned char lead = static_cast<unsigned char>(text[*i]);
  if (lead < 0x80) {
    ++*i;
    return lead;
  }
  int extra = 0;
  char32_t c = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    ++*i;
    return std::nullopt;
  }
  // The lead and `extra` more bytes must be there: with 3 bytes left and `extra` 3, 3 <= 3 refuses
  // before the loop reads past the end.
  if (text.size() - *i <= static_cast<size_t>(extra)) {
    ++*i;
    return std::nullopt;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // `least` catches overlong forms: C0 80 decodes to 0, below the 0x80 where two bytes begin.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++*i;
    return std::nullopt;
  }
  *i += static_cast<size_t>(extra) + 1;
  return c;
}

char32_t Windows1252CodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

int Windows1252Byte(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<int>(code_point);
  }
  // U+0081 is found at entry 1 and gives 0x81, but U+0080 has no entry and gives -1, since byte
  // 0x80 stands for U+20AC.
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) AppendUtf8(Windows1252CodePoint(static_cast<unsigned char>(c)), &out);
  return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = DecodeUtf8(utf8, &i);
    if (!c) return std::nullopt;
    const int byte = Windows1252Byte(*c);
    if (byte < 0) return std::nullopt;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (!DecodeUtf8(bytes, &i)) return false;
  }
  return true;
}

std::string AsUtf8(std::string_view bytes) {
  return IsUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

}  // namespace zorbic
