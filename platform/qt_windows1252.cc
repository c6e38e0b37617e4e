/*
 * Converts between Qt strings and Windows-1252 bytes one character at a time, through the lookups
 * of windows1252.h.
 */
#include "platform/qt_windows1252.h"

#include <QList>

#include "platform/windows1252.h"

namespace zorbic {

QString DecodeWindows1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    text.append(QChar(static_cast<char16_t>(Windows1252CodePoint(byte))));
  }
  return text;
}

std::string EncodeWindows1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  // Goes by code point, not UTF-16 unit, so a character above U+FFFF gives one '?' instead of two.
  for (const char32_t code_point : text.toUcs4()) {
    const int byte = Windows1252Byte(code_point);
    bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace zorbic
