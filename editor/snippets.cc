/*
 * Turns a colour, a font choice or a path into one line of source text; nothing is kept between
 * calls.
 */
#include "editor/snippets.h"

#include "platform/paths.h"

namespace zorbic {
namespace {

// Built by appending: GCC 12 at -O2 and above reports a false -Wrestrict on
// `"\"" + std::string&&` (its bug 105651).
std::string Quoted(const std::string& text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// Red is the lowest byte and bits above the third byte are ignored: 0x00FF8000 gives "0,128,255".
std::string Components(Rgb colour) {
  return std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
         std::to_string((colour >> 16) & 0xFF);
}

}  // namespace

std::string ColourSnippet(Rgb colour) { return "rgb(" + Components(colour) + ")"; }

std::string FontStylePiece(const FontChoice& font) {
  // Both flags are tested first, or bold italic text would come out as bold alone.
  if (font.bold && font.italic) return ":set text to bolditalic:";
  if (font.bold) return ":set text to bold:";
  if (font.italic) return ":set text to italic:";
  return ":set text to normal:";
}

std::string FontSnippet(const FontChoice& font) {
  // Integer division: 97 tenths give size 9. The style piece brings the colons on both its sides.
  return "set text font \"" + font.face + "\":set text size " +
         std::to_string(font.tenths_of_point / 10) + FontStylePiece(font) + "ink rgb(" +
         Components(font.colour) + "),0";
}

std::string FileNameSnippet(const std::string& path) { return Quoted(FileNamePart(path)); }

std::string AbsolutePathSnippet(const std::string& path) { return Quoted(path); }

// The name stands without quotes here, unlike in FileNameSnippet.
std::string IncludeSnippet(const std::string& path) { return "#include " + FileNamePart(path); }

}  // namespace zorbic
