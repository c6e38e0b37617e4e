#include "editor/zorbic_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <vector>

#include "editor/line_formatter.h"

namespace zorbic {

ZorbicLexer::ZorbicLexer(QObject* parent, const QColor& paper, const QFont& font)
    : QsciLexerCustom(parent) {
  setDefaultPaper(paper);
  setPaper(paper, -1);
  setDefaultFont(font);
  setFont(font, -1);
  for (int style = kDefault; style <= kNumber; ++style) setColor(defaultColor(style), style);
}

QString ZorbicLexer::description(int style) const {
  switch (style) {
    case kDefault:
      return QStringLiteral("Default");
    case kCommandWord:
      return QStringLiteral("Command word");
    case kString:
      return QStringLiteral("String");
    case kComment:
      return QStringLiteral("Comment");
    case kNumber:
      return QStringLiteral("Number");
    default:
      return QString();
  }
}

QColor ZorbicLexer::defaultColor(int style) const {
  // Dark inks that read well on the light-blue paper.
  switch (style) {
    case kCommandWord:
      return QColor(0, 0, 176);
    case kString:
      return QColor(150, 20, 20);
    case kComment:
      return QColor(0, 110, 40);
    case kNumber:
      return QColor(130, 0, 130);
    default:
      return QColor(0, 0, 0);
  }
}

void ZorbicLexer::styleText(int start, int end) {
  QsciScintilla* control = editor();
  if (control == nullptr) return;
  const long first_line = control->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
  const long last_line =
      control->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end > start ? end - 1 : end);
  std::vector<LineSpan> spans;
  for (long line = first_line; line <= last_line; ++line) {
    const long line_start = control->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long line_end = control->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const long next_line =
        control->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
    const long length = line_end - line_start;
    const char* text = reinterpret_cast<const char*>(
        control->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, line_start, length));
    ScanLine(std::string_view(text != nullptr ? text : "", text != nullptr ? length : 0), spans);
    startStyling(line_start);
    int at = 0;
    for (const LineSpan& span : spans) {
      if (span.start > at) setStyling(span.start - at, kDefault);
      const int style = span.kind == SpanKind::kCommandWord ? kCommandWord
                        : span.kind == SpanKind::kString    ? kString
                        : span.kind == SpanKind::kComment   ? kComment
                                                            : kNumber;
      setStyling(span.length, style);
      at = span.start + span.length;
    }
    // The rest of the line and its break.
    const long rest = (next_line > line_end ? next_line : line_end) - line_start - at;
    if (rest > 0) setStyling(static_cast<int>(rest), kDefault);
  }
}

}  // namespace zorbic
