// Colours for ZORBIC source: command words, strings, comments and numbers,
// exactly where the case formatter sees them (the same scan). Lines are
// independent, so only the lines Scintilla asks for are styled.
#ifndef ZORBIC_EDITOR_ZORBIC_LEXER_H_
#define ZORBIC_EDITOR_ZORBIC_LEXER_H_

#include <Qsci/qscilexercustom.h>

namespace zorbic {

class ZorbicLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  enum Style { kDefault = 0, kCommandWord = 1, kString = 2, kComment = 3, kNumber = 4 };

  ZorbicLexer(QObject* parent, const QColor& paper, const QFont& font);

  const char* language() const override { return "ZORBIC"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  void styleText(int start, int end) override;
};

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_ZORBIC_LEXER_H_
