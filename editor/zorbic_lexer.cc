#include "editor/zorbic_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editor/line_formatter.h"
#include "editor/text_pointer.h"

namespace zorbic {
namespace {

// A request that reaches the view styles the lines above it at once when
// there are no more than this many; more wait for the idle pass, which
// styles this many a slice (well under a millisecond), slice after slice
// for up to kIdlePassMs at a time. Each pass makes the control lay out and
// repaint its whole view afresh, which costs more than a slice, so a pass
// takes several; a key typed meanwhile still waits less than a frame.
constexpr long kLinesStyledAtOnce = 1000;
constexpr long kLinesPerIdleSlice = 1000;
constexpr qint64 kIdlePassMs = 4;

// Scintilla measures a line in pieces that break where the style changes,
// and keeps the widths of pieces under 30 characters; a longer piece is
// measured again at every layout, at about a microsecond a character. A
// piece here ends after a space once it has kPieceAfterSpace characters,
// or at kPieceMost, so a rewrite that changes only the case of letters
// keeps every piece where it was (an insertion may move those after it,
// to the end of its run).
constexpr int kPieceAfterSpace = 22;
constexpr int kPieceMost = 29;

// Gives every other piece of each run of one style on the line its twin.
// Only the line's own characters, not its break.
void SplitRuns(std::string_view line, char* styles) {
  size_t run_start = 0;
  while (run_start < line.size()) {
    const char style = styles[run_start];
    size_t run_end = run_start + 1;
    while (run_end < line.size() && styles[run_end] == style) ++run_end;
    bool twin = false;
    int piece = 0;
    for (size_t i = run_start; i < run_end; ++i) {
      if (twin) styles[i] = static_cast<char>(style + ZorbicLexer::kTwin);
      ++piece;
      if ((line[i] == ' ' && piece >= kPieceAfterSpace) || piece >= kPieceMost) {
        twin = !twin;
        piece = 0;
      }
    }
    run_start = run_end;
  }
}

long Send(QsciScintilla& control, unsigned int message, unsigned long w = 0, long l = 0) {
  return control.SendScintilla(message, w, l);
}

}  // namespace

ZorbicLexer::ZorbicLexer(QObject* parent, const QColor& paper, const QFont& font)
    : QsciLexerCustom(parent) {
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, &ZorbicLexer::StylePendingSlices);
  setDefaultPaper(paper);
  setPaper(paper, -1);
  setDefaultFont(font);
  setFont(font, -1);
  for (int style = kDefault; style <= kNumber; ++style) {
    setColor(defaultColor(style), style);
    setColor(defaultColor(style), style + kTwin);
  }
}

QString ZorbicLexer::description(int style) const {
  // QScintilla sets up only the styles that have a description.
  if (style >= kTwin && style <= kTwin + kNumber) {
    return description(BaseStyle(style)) + QStringLiteral(" (twin)");
  }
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
  switch (BaseStyle(style)) {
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
  using Sci = QsciScintillaBase;
  const long first_line = Send(*control, Sci::SCI_LINEFROMPOSITION, start);
  const long last_line = Send(*control, Sci::SCI_LINEFROMPOSITION, end > start ? end - 1 : end);
  long from_line = first_line;
  const long view_first =
      Send(*control, Sci::SCI_DOCLINEFROMVISIBLE,
           static_cast<unsigned long>(Send(*control, Sci::SCI_GETFIRSTVISIBLELINE)));
  if (view_first - first_line > kLinesStyledAtOnce && view_first <= last_line) {
    // Scintilla counts everything before `end` as styled from here on; the
    // lines above the view are styled by the idle pass, nearest the view
    // first, long before anyone can scroll to them.
    pending_first_ =
        pending_first_ < pending_end_ ? std::min(pending_first_, first_line) : first_line;
    pending_end_ = std::max(pending_end_, view_first);
    from_line = view_first;
    idle_.start();
  }
  StyleLines(from_line, last_line);
}

void ZorbicLexer::StylePendingSlices() {
  QsciScintilla* control = editor();
  if (control == nullptr) return;
  using Sci = QsciScintillaBase;
  pending_end_ = std::min(pending_end_, Send(*control, Sci::SCI_GETLINECOUNT));
  // Styling moves Scintilla's mark of what is styled to the end of each
  // slice; it goes back where it stood, which an edit may have lowered.
  const long styled_to = Send(*control, Sci::SCI_GETENDSTYLED);
  QElapsedTimer pass;
  pass.start();
  while (pending_first_ < pending_end_ && pass.elapsed() < kIdlePassMs) {
    const long first = std::max(pending_first_, pending_end_ - kLinesPerIdleSlice);
    StyleLines(first, pending_end_ - 1);
    pending_end_ = first;
  }
  startStyling(static_cast<int>(styled_to));
  if (pending_first_ < pending_end_) {
    idle_.start();
  } else {
    pending_first_ = pending_end_ = 0;
  }
}

void ZorbicLexer::RestyleLines(long first, long last, long styled_to) {
  StyleLines(first, last);
  startStyling(static_cast<int>(styled_to));
}

void ZorbicLexer::StyleLines(long first_line, long last_line) {
  QsciScintilla* control = editor();
  if (control == nullptr) return;
  const long from = control->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first_line);
  const long to = control->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last_line + 1);
  if (to <= from) return;
  // One look at the text and one styling message for all the lines asked
  // for: a message per line costs more than scanning the line, and each
  // styling message makes the control look over its cached layouts.
  const char* text = TextPointer(*control, from, to - from);
  if (text == nullptr) return;
  std::string styles(static_cast<size_t>(to - from), static_cast<char>(kDefault));
  std::vector<LineSpan> spans;
  const std::string_view range(text, static_cast<size_t>(to - from));
  for (size_t line_start = 0; line_start < range.size();) {
    // The control's only line break is CR; an LF would break a line too.
    size_t line_end = line_start;
    while (line_end < range.size() && range[line_end] != '\r' && range[line_end] != '\n') {
      ++line_end;
    }
    ScanLine(range.substr(line_start, line_end - line_start), spans);
    char* line_styles = styles.data() + line_start;
    for (const LineSpan& span : spans) {
      const int style = span.kind == SpanKind::kCommandWord ? kCommandWord
                        : span.kind == SpanKind::kString    ? kString
                        : span.kind == SpanKind::kComment   ? kComment
                                                            : kNumber;
      std::fill_n(line_styles + span.start, span.length, static_cast<char>(style));
    }
    if (line_end - line_start > static_cast<size_t>(kSplitLinesAbove)) {
      SplitRuns(range.substr(line_start, line_end - line_start), line_styles);
    }
    // The break takes the style of the character before it. Scintilla keeps
    // a line's layout across edits elsewhere only when that holds; otherwise
    // it measures the line afresh after every edit, about 40 ms for a line
    // of 100,000 characters. Every style has the same paper, so the end of
    // the line looks the same.
    if (line_end > line_start && line_end < range.size()) {
      line_styles[line_end - line_start] = line_styles[line_end - line_start - 1];
    }
    line_start = line_end + 1;
  }
  startStyling(from);
  control->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()),
                         styles.data());
}

}  // namespace zorbic
