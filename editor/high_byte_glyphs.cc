#include "editor/high_byte_glyphs.h"

#include <Qsci/qsciscintillabase.h>

#include <QFont>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <array>
#include <string>

#include "editor/windows1252.h"

namespace zorbic {
namespace {

using Sci = QsciScintillaBase;

constexpr long kWholeLineLimit = 1024;

QColor FromScintilla(long colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

long Send(QsciScintillaBase& control, unsigned int message, unsigned long w = 0, long l = 0) {
  return control.SendScintilla(message, w, l);
}

// The 32 characters laid out once per font: laying out a string for each
// cell would cost more than the control's own paint.
const QStaticText& Glyph(const QFont& font, unsigned char byte) {
  static QString laid_out_for;
  static std::array<QStaticText, 32> glyphs;
  const QString key = font.key();
  if (key != laid_out_for) {
    for (int i = 0; i < 32; ++i) {
      glyphs[i] =
          QStaticText(QString(QChar(static_cast<char16_t>(Windows1252CodePoint(0x80 + i)))));
      glyphs[i].setTextFormat(Qt::PlainText);
      glyphs[i].prepare(QTransform(), font);
    }
    laid_out_for = key;
  }
  return glyphs[byte - 0x80];
}

}  // namespace

void DrawHighByteGlyphs(QsciScintillaBase& control, const QRect& area, const QFont& font,
                        const SelectionColours& selection) {
  // Only what lies right of the margins is text.
  int text_left = static_cast<int>(Send(control, Sci::SCI_GETMARGINLEFT));
  for (unsigned long margin = 0; margin < 5; ++margin) {
    text_left += static_cast<int>(Send(control, Sci::SCI_GETMARGINWIDTHN, margin));
  }
  const QRect text_area = area.intersected(
      QRect(text_left, 0, control.viewport()->width() - text_left, control.viewport()->height()));
  if (text_area.isEmpty()) return;

  const long first_visible = Send(control, Sci::SCI_GETFIRSTVISIBLELINE);
  const long on_screen = Send(control, Sci::SCI_LINESONSCREEN) + 1;
  const long line_count = Send(control, Sci::SCI_GETLINECOUNT);
  const long selection_start = Send(control, Sci::SCI_GETSELECTIONSTART);
  const long selection_end = Send(control, Sci::SCI_GETSELECTIONEND);

  // Lines never wrap, so every shown line is one line height below the
  // one before: lines outside the area are passed over without asking
  // the control to lay them out.
  const int line_height = static_cast<int>(Send(control, Sci::SCI_TEXTHEIGHT, 0));
  if (line_height <= 0) return;
  const long first_in_area = first_visible + std::max(0, text_area.top()) / line_height;
  const long last_in_area =
      std::min(first_visible + on_screen, first_visible + text_area.bottom() / line_height + 1);

  QPainter painter;
  for (long shown = first_in_area; shown < last_in_area; ++shown) {
    const long line = Send(control, Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(shown));
    if (line >= line_count) break;
    const long line_start =
        Send(control, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long line_end =
        Send(control, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (line_end <= line_start) continue;
    const int top = static_cast<int>(shown - first_visible) * line_height;
    const int height = line_height;
    // Only the part of the line in view is read, as a copy: a pointer into
    // the text would move the control's gap on every paint. A short line
    // is read whole; finding the part in view would cost its layout.
    long start = line_start;
    long end = line_end;
    if (end - start > kWholeLineLimit) {
      start = std::max(line_start, Send(control, Sci::SCI_POSITIONFROMPOINT,
                                        static_cast<unsigned long>(text_area.left()), top));
      end = std::min(line_end, Send(control, Sci::SCI_POSITIONFROMPOINT,
                                    static_cast<unsigned long>(text_area.right()), top) +
                                   1);
      if (end <= start) continue;
    }
    std::string visible(static_cast<size_t>(end - start) + 1, '\0');
    control.SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, visible.data());
    const auto* bytes = reinterpret_cast<const unsigned char*>(visible.data());
    for (long i = 0; i < end - start; ++i) {
      if (bytes[i] < 0x80 || bytes[i] >= 0xA0) continue;
      const long position = start + i;
      const int left = static_cast<int>(Send(control, Sci::SCI_POINTXFROMPOSITION, 0, position));
      const int right =
          static_cast<int>(Send(control, Sci::SCI_POINTXFROMPOSITION, 0, position + 1));
      if (right <= text_area.left() || left > text_area.right()) continue;
      if (!painter.isActive()) {
        painter.begin(control.viewport());
        painter.setClipRect(text_area);
        painter.setFont(font);
      }
      const bool selected = position >= selection_start && position < selection_end;
      const long style = Send(control, Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
      const QColor back = selected ? selection.back
                                   : FromScintilla(Send(control, Sci::SCI_STYLEGETBACK,
                                                        static_cast<unsigned long>(style)));
      const QColor fore = selected ? selection.fore
                                   : FromScintilla(Send(control, Sci::SCI_STYLEGETFORE,
                                                        static_cast<unsigned long>(style)));
      // The cell's first pixel column stays: the caret may stand there.
      const QRect cell(left + 1, top, right - left - 1, height);
      painter.fillRect(cell, back);
      painter.setPen(fore);
      painter.drawStaticText(QPoint(left, top), Glyph(font, bytes[i]));
    }
  }
}

}  // namespace zorbic
