// Colours for ZORBIC source: command words, strings, comments and numbers,
// exactly where the case formatter sees them (the same scan). Lines are
// independent, so only the lines Scintilla asks for are styled, and a
// request for the view that starts far above it (after a load, or Format
// all, with the caret at the end) styles the view first and the rest when
// the control is idle.
#ifndef ZORBIC_EDITOR_ZORBIC_LEXER_H_
#define ZORBIC_EDITOR_ZORBIC_LEXER_H_

#include <Qsci/qscilexercustom.h>

#include <QTimer>

namespace zorbic {

class ZorbicLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  enum Style { kDefault = 0, kCommandWord = 1, kString = 2, kComment = 3, kNumber = 4 };
  // On a line longer than kSplitLinesAbove characters, every other piece
  // of a run of one style takes the style's twin, which looks the same
  // (see StyleLines); kTwin + style is the twin.
  static constexpr int kTwin = 8;
  static constexpr long kSplitLinesAbove = 2000;
  // The colour a style stands for, a twin taken as its style.
  static int BaseStyle(int style) { return style >= kTwin ? style - kTwin : style; }

  ZorbicLexer(QObject* parent, const QColor& paper, const QFont& font);

  const char* language() const override { return "ZORBIC"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  void styleText(int start, int end) override;

  // Styles lines [first, last] now, after an edit that changed only the
  // case of letters there, and then sets Scintilla's mark of what is
  // styled to `styled_to`: what it styles again later of those lines
  // changes no colour and redraws nothing.
  void RestyleLines(long first, long last, long styled_to);

  // Lines waiting for the idle pass, [first, end); first == end when none.
  long PendingFirstLine() const { return pending_first_; }
  long PendingEndLine() const { return pending_end_; }

 private:
  // Styles lines [first, last] of the text as it is now.
  void StyleLines(long first, long last);
  // Slices of the waiting lines, nearest the view first, for one pass.
  void StylePendingSlices();

  long pending_first_ = 0, pending_end_ = 0;
  QTimer idle_;
};

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_ZORBIC_LEXER_H_
