// The bytes 0x80-0x9F on screen, read back from the painted control.
#include "editor/high_byte_glyphs.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QTest>

#include "editor/editor_control.h"

namespace zorbic {
namespace {

using Sci = QsciScintillaBase;

// Bytes 0x80-0x9F were stored right but drawn as empty boxes, all alike.
TEST(HighByteGlyphsTest, HighBytesAreDrawnAsTheirWindows1252Characters) {
  EditorControl editor_;
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  editor_.SetEditorFont(font);
  editor_.resize(400, 120);
  editor_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
  // The euro sign, the trade mark sign, an ellipsis; 0x81 has no
  // character and stays a box; then a selected euro sign.
  editor_.ResetText(
      "a\x80\x99\x85\x81 \x80"
      "b");
  editor_.SendScintilla(Sci::SCI_SETSEL, 6UL, 7L);
  const QImage shown = editor_.viewport()->grab().toImage();
  const auto cell = [&](long position) {
    const int left =
        static_cast<int>(editor_.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0L, position));
    const int right =
        static_cast<int>(editor_.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0L, position + 1));
    const int top =
        static_cast<int>(editor_.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0L, position));
    const int height = static_cast<int>(editor_.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
    return shown.copy(left + 1, top, right - left - 1, height);
  };
  // Pixels off the ground colour in rows [from, to) of the cell.
  const auto ink = [](const QImage& image, const QColor& ground, int from = 0, int to = -1) {
    int count = 0;
    for (int y = from; y < (to < 0 ? image.height() : to); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != ground) ++count;
    return count;
  };
  const QColor paper(184, 220, 240);
  const QImage euro = cell(1), trade_mark = cell(2), ellipsis = cell(3), box = cell(4);
  const int half = euro.height() / 2;
  EXPECT_EQ(ink(cell(5), paper), 0);  // the blank: a cell holds nothing else
  // A box has ink at its top and bottom alike; these characters do not.
  EXPECT_GT(ink(box, paper, 0, half), 0);
  EXPECT_GT(ink(box, paper, half), 0);
  EXPECT_GT(ink(euro, paper, 0, half), 3);
  EXPECT_GT(ink(euro, paper, half), 3);
  EXPECT_GT(ink(trade_mark, paper, 0, half), 3);
  EXPECT_EQ(ink(trade_mark, paper, half), 0);
  EXPECT_GT(ink(ellipsis, paper, half), 3);
  EXPECT_EQ(ink(ellipsis, paper, 0, half), 0);
  // Selected, it is drawn in the selection's colours.
  const QImage selected_euro = cell(6);
  const QColor highlight = editor_.palette().color(QPalette::Highlight);
  EXPECT_GT(ink(selected_euro, highlight), 3);
  EXPECT_LT(ink(selected_euro, highlight), selected_euro.width() * selected_euro.height() / 2);
}

}  // namespace
}  // namespace zorbic
