// The texts the Insert commands put on the clipboard.
#ifndef ZORBIC_EDITOR_SNIPPETS_H_
#define ZORBIC_EDITOR_SNIPPETS_H_

#include <string>

#include "platform/platform.h"

namespace zorbic {

// "rgb(r,g,b)" for a 0x00BBGGRR colour.
std::string ColourSnippet(Rgb colour);

// The style piece of a font: from bold and italic alone, since the
// language's text styles have no underline or strike-out.
std::string FontStylePiece(const FontChoice& font);
// The font, size, style and ink commands on one line; the size in whole
// points, the remainder dropped.
std::string FontSnippet(const FontChoice& font);

std::string FileNameSnippet(const std::string& path);      // "name.ext" in quotes
std::string AbsolutePathSnippet(const std::string& path);  // the whole path in quotes
std::string IncludeSnippet(const std::string& path);       // #include name.ext

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_SNIPPETS_H_
