// The bytes 0x80-0x9F of the 8-bit text are Windows-1252 characters (the
// euro sign, typographic quotes, the trade mark sign, ...). The text
// control draws its 8-bit text as Latin-1, where those bytes are control
// codes without a glyph, so they would show as empty boxes: this draws
// each one's character in its cell after the control has painted.
#ifndef ZORBIC_EDITOR_HIGH_BYTE_GLYPHS_H_
#define ZORBIC_EDITOR_HIGH_BYTE_GLYPHS_H_

#include <QColor>
#include <QRect>

class QsciScintillaBase;
class QFont;

namespace zorbic {

struct SelectionColours {
  QColor back;
  QColor fore;
};

// Draws over `area` of the control's viewport, in `font`.
void DrawHighByteGlyphs(QsciScintillaBase& control, const QRect& area, const QFont& font,
                        const SelectionColours& selection);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_HIGH_BYTE_GLYPHS_H_
