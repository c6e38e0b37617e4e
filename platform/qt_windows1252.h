// Qt's text against the 8-bit Windows-1252 text of sources, the clipboard
// and the keyboard.
#ifndef ZORBIC_PLATFORM_QT_WINDOWS1252_H_
#define ZORBIC_PLATFORM_QT_WINDOWS1252_H_

#include <QString>
#include <string>
#include <string_view>

namespace zorbic {

QString DecodeWindows1252(std::string_view bytes);
std::string EncodeWindows1252(const QString& text);  // unmappable characters become '?'

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_QT_WINDOWS1252_H_
