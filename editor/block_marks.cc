// Marks and folds are Scintilla's own: a marker per faulty line, which moves
// with the text until the next reading, and fold levels per line. Only the
// red line numbers are painted here, over the number margin, since Scintilla
// draws every number in one style.
#include "editor/block_marks.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "editor/editor_control.h"

namespace zorbic {
namespace {

using Sci = QsciScintillaBase;

const QColor kFaultRed(210, 0, 0);
const QColor kFaultRim(120, 0, 0);
const QColor kFoldLine(128, 128, 128);
const QColor kFoldBox(255, 255, 255);
constexpr int kMarkMarginWidth = 12;
constexpr int kFoldMarginWidth = 14;
// Scintilla's gap between a line number and the margin's right edge.
constexpr int kNumberPadding = 3;
constexpr long kFaultMask = 1L << BlockMarks::kFaultMarker;
constexpr long kHeaderFlag = Sci::SC_FOLDLEVELHEADERFLAG;
constexpr int kDeepestLevel = Sci::SC_FOLDLEVELNUMBERMASK - Sci::SC_FOLDLEVELBASE;

long Send(const QsciScintillaBase& control, unsigned int message, unsigned long w = 0, long l = 0) {
  return control.SendScintilla(message, w, l);
}

QColor FromScintilla(long colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

bool IsHeader(const QsciScintillaBase& control, long line) {
  return (Send(control, Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) & kHeaderFlag) !=
         0;
}

long CaretLineIndex(const QsciScintillaBase& control) {
  return Send(control, Sci::SCI_LINEFROMPOSITION,
              static_cast<unsigned long>(Send(control, Sci::SCI_GETCURRENTPOS)));
}

// A caret or selection end left inside a folded block would take typing
// out of sight; it goes to the end of the block's first line instead.
void KeepCaretInSight(EditorControl& editor, long header) {
  const long anchor_line = Send(editor, Sci::SCI_LINEFROMPOSITION,
                                static_cast<unsigned long>(Send(editor, Sci::SCI_GETANCHOR)));
  if (Send(editor, Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(CaretLineIndex(editor))) &&
      Send(editor, Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(anchor_line))) {
    return;
  }
  const int end = static_cast<int>(editor.GetLineText(static_cast<int>(header)).size()) + 1;
  editor.SelectRange(static_cast<int>(header), end, static_cast<int>(header), end);
}

// Margin changes in bulk: no notification to QScintilla's handlers, which
// have no use for them, and for many lines one repaint of the view instead
// of one per line.
class QuietMargins {
 public:
  QuietMargins(EditorControl& editor, size_t changes)
      : editor_(editor),
        mask_(Send(editor, Sci::SCI_GETMODEVENTMASK)),
        batch_(changes > 64 && editor.viewport()->updatesEnabled()) {
    if (batch_) editor_.viewport()->setUpdatesEnabled(false);
    Send(editor_, Sci::SCI_SETMODEVENTMASK, 0);
  }
  ~QuietMargins() {
    Send(editor_, Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_));
    if (batch_) editor_.viewport()->setUpdatesEnabled(true);
  }
  QuietMargins(const QuietMargins&) = delete;
  QuietMargins& operator=(const QuietMargins&) = delete;

 private:
  EditorControl& editor_;
  long mask_;
  bool batch_;
};

// The line numbers of the marked lines, in red over Scintilla's black ones.
class MarginNumbers : public QWidget {
 public:
  explicit MarginNumbers(EditorControl* editor) : QWidget(editor->viewport()), editor_(editor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(editor->viewport()->rect());
  }
  bool has_marks = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!has_marks) return;
    const QsciScintillaBase& sci = *editor_;
    const int width = static_cast<int>(Send(sci, Sci::SCI_GETMARGINWIDTHN, 0));
    if (width <= 0 || event->rect().left() >= width) return;
    const int height = static_cast<int>(Send(sci, Sci::SCI_TEXTHEIGHT, 0));
    if (height <= 0) return;
    const long first = Send(sci, Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = Send(sci, Sci::SCI_LINESONSCREEN) + 1;
    const long lines = Send(sci, Sci::SCI_GETLINECOUNT);

    char face[128] = {};
    sci.SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_LINENUMBER, static_cast<void*>(face));
    QFont font(QString::fromLatin1(face));
    font.setPointSizeF(
        static_cast<double>(Send(sci, Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::STYLE_LINENUMBER)) /
        100.0);
    font.setBold(Send(sci, Sci::SCI_STYLEGETBOLD, Sci::STYLE_LINENUMBER) != 0);
    const QColor back = FromScintilla(Send(sci, Sci::SCI_STYLEGETBACK, Sci::STYLE_LINENUMBER));

    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(kFaultRed);
    const QFontMetrics metrics = painter.fontMetrics();
    for (long row = 0; row <= shown; ++row) {
      const long line =
          Send(sci, Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(first + row));
      if (line >= lines) break;
      if ((Send(sci, Sci::SCI_MARKERGET, static_cast<unsigned long>(line)) & kFaultMask) == 0) {
        continue;
      }
      const QRect cell(0, static_cast<int>(row) * height, width, height);
      if (!cell.intersects(event->rect())) continue;
      const QString number = QString::number(line + 1);
      painter.fillRect(cell, back);
      painter.drawText(width - metrics.horizontalAdvance(number) - kNumberPadding,
                       cell.top() + metrics.ascent(), number);
    }
  }

 private:
  EditorControl* editor_;
};

}  // namespace

BlockMarks::BlockMarks(EditorControl* editor) : QObject(editor), editor_(editor) {
  EditorControl& sci = *editor_;
  Send(sci, Sci::SCI_SETMARGINTYPEN, kMarkMargin, Sci::SC_MARGIN_SYMBOL);
  // Every marker but the folds belongs to a margin: a marker Scintilla has to
  // draw in the text makes it repaint the whole view at each fold change.
  Send(sci, Sci::SCI_SETMARGINMASKN, kMarkMargin, ~static_cast<long>(Sci::SC_MASK_FOLDERS));
  Send(sci, Sci::SCI_SETMARGINWIDTHN, kMarkMargin, kMarkMarginWidth);
  Send(sci, Sci::SCI_MARKERDEFINE, kFaultMarker, Sci::SC_MARK_CIRCLE);
  sci.SendScintilla(Sci::SCI_MARKERSETBACK, kFaultMarker, kFaultRed);
  sci.SendScintilla(Sci::SCI_MARKERSETFORE, kFaultMarker, kFaultRim);

  Send(sci, Sci::SCI_SETMARGINTYPEN, kFoldMargin, Sci::SC_MARGIN_SYMBOL);
  Send(sci, Sci::SCI_SETMARGINMASKN, kFoldMargin, static_cast<long>(Sci::SC_MASK_FOLDERS));
  Send(sci, Sci::SCI_SETMARGINWIDTHN, kFoldMargin, kFoldMarginWidth);
  Send(sci, Sci::SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
  const struct {
    int marker;
    int symbol;
  } kFoldSymbols[] = {
      {Sci::SC_MARKNUM_FOLDER, Sci::SC_MARK_BOXPLUS},
      {Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARK_BOXMINUS},
      {Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARK_VLINE},
      {Sci::SC_MARKNUM_FOLDERTAIL, Sci::SC_MARK_LCORNER},
      {Sci::SC_MARKNUM_FOLDEREND, Sci::SC_MARK_BOXPLUSCONNECTED},
      {Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARK_BOXMINUSCONNECTED},
      {Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARK_TCORNER},
  };
  for (const auto& fold : kFoldSymbols) {
    Send(sci, Sci::SCI_MARKERDEFINE, static_cast<unsigned long>(fold.marker), fold.symbol);
    sci.SendScintilla(Sci::SCI_MARKERSETFORE, static_cast<unsigned long>(fold.marker), kFoldBox);
    sci.SendScintilla(Sci::SCI_MARKERSETBACK, static_cast<unsigned long>(fold.marker), kFoldLine);
  }
  // A line under a folded block's first line. Clicks, edits in folded lines
  // and changes of the blocks are handled here.
  Send(sci, Sci::SCI_SETFOLDFLAGS, Sci::SC_FOLDFLAG_LINEAFTER_CONTRACTED);
  // The fold margin in the number margin's colour rather than Scintilla's checks.
  const QColor margin = FromScintilla(Send(sci, Sci::SCI_STYLEGETBACK, Sci::STYLE_LINENUMBER));
  sci.SendScintilla(Sci::SCI_SETFOLDMARGINCOLOUR, 1UL, margin);
  sci.SendScintilla(Sci::SCI_SETFOLDMARGINHICOLOUR, 1UL, margin);
  numbers_ = new MarginNumbers(editor_);
  viewport_ = editor_->viewport();
  viewport_->installEventFilter(this);

  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, &BlockMarks::Refresh);
  // Each edit starts the wait afresh; a burst of rewrites (Format all, a
  // load) is read once after it.
  connect(editor_, &EditorControl::TextEditing, this, [this] { timer_.start(); });
  connect(editor_, &EditorControl::TextChanging, this, &BlockMarks::NoteChange);
  connect(editor_, &EditorControl::TextRewritten, this, [this] {
    if (!timer_.isActive()) timer_.start();
  });
  connect(editor_, &QsciScintilla::marginClicked, this,
          [this](int margin, int line, Qt::KeyboardModifiers) {
            if (margin == kFoldMargin) ToggleFold(line);
          });
  connect(editor_, &QsciScintillaBase::SCN_NEEDSHOWN, this,
          [this](int position, int length) { ShowEditedLines(position, length); });
  timer_.start();
}

void BlockMarks::NoteChange(long position, long removed, long inserted) {
  if (!changed_) {
    changed_ = true;
    change_start_ = position;
    change_end_ = position;
    change_shift_ = 0;
  }
  // The stretch grows to hold this change, in the text as it is after it.
  change_start_ = std::min(change_start_, position);
  if (position + removed <= change_end_) {
    change_end_ += inserted - removed;
  } else {
    change_end_ = position + inserted;
  }
  change_shift_ += inserted - removed;
}

void BlockMarks::Refresh() {
  timer_.stop();
  const EditorControl& sci = *editor_;
  const long length = Send(sci, Sci::SCI_GETLENGTH);
  // The document's own bytes, without a copy.
  const char* text =
      static_cast<const char*>(sci.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  const std::string_view bytes(text != nullptr ? text : "", text != nullptr ? length : 0);
  const bool changed = read_ && changed_ && change_start_ <= change_end_ && change_end_ <= length &&
                       change_end_ - change_shift_ >= change_start_ &&
                       static_cast<long>(reading_.size()) + change_shift_ == length;
  if (changed) {
    reading_.Update(bytes, static_cast<size_t>(change_start_),
                    static_cast<size_t>(change_end_ - change_shift_),
                    static_cast<size_t>(change_end_));
  } else {
    reading_.ReadAll(bytes);
  }
  read_ = true;
  const BlockStructure structure = reading_.Structure();
  ApplyFolds(FoldLines(structure), changed);
  changed_ = false;
  ApplyMarks(structure.faults);
}

void BlockMarks::ApplyFolds(const std::vector<FoldLine>& folds, bool changed) {
  EditorControl& sci = *editor_;
  const long count =
      std::min<long>(Send(sci, Sci::SCI_GETLINECOUNT), static_cast<long>(folds.size()));
  const auto level_of = [&](long line) {
    return Send(sci, Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
  };
  // Scintilla keeps the levels of the lines an edit did not touch; those of
  // the lines it touched, and of the line before, which can take a removed
  // line's header flag, are asked.
  long first = 0, last = count - 1;
  if (changed) {
    first = Send(sci, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(change_start_));
    last = Send(sci, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(change_end_));
    const long old_last = last - (count - static_cast<long>(levels_.size()));
    if (first > 0) --first;
    if (old_last < first || old_last >= static_cast<long>(levels_.size())) {
      first = 0;
      last = count - 1;
    } else {
      levels_.erase(levels_.begin() + first, levels_.begin() + old_last + 1);
      levels_.insert(levels_.begin() + first, static_cast<size_t>(last - first + 1), 0);
    }
  }
  if (first == 0 && last == count - 1) levels_.assign(static_cast<size_t>(count), 0);
  for (long line = first; line <= last && line < count; ++line) {
    levels_[static_cast<size_t>(line)] = level_of(line);
  }
  std::vector<std::pair<long, long>> changes;  // line, level
  for (long line = 0; line < count; ++line) {
    const FoldLine& fold = folds[static_cast<size_t>(line)];
    const long level = (Sci::SC_FOLDLEVELBASE + std::min(fold.depth, kDeepestLevel)) |
                       (fold.header ? kHeaderFlag : 0);
    if (levels_[static_cast<size_t>(line)] != level) {
      changes.emplace_back(line, level);
      levels_[static_cast<size_t>(line)] = level;
    }
  }
  if (!changes.empty()) {
    // With something folded, Scintilla keeps folded blocks whole as levels
    // change (unfolding one that stops being a block); with nothing folded
    // that work, which colours the text to each block's end, is spared.
    const bool folded = Send(sci, Sci::SCI_CONTRACTEDFOLDNEXT, 0) >= 0;
    Send(sci, Sci::SCI_SETAUTOMATICFOLD, folded ? Sci::SC_AUTOMATICFOLD_CHANGE : 0);
    {
      QuietMargins quiet(sci, changes.size());
      for (const auto& [line, level] : changes) {
        Send(sci, Sci::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), level);
      }
    }
    Send(sci, Sci::SCI_SETAUTOMATICFOLD, 0);
  }
}

void BlockMarks::ApplyMarks(const std::vector<BlockFault>& faults) {
  EditorControl& sci = *editor_;
  std::vector<long> lines;
  std::vector<QString> reasons;
  for (const BlockFault& fault : faults) {
    const QString reason =
        QString::fromLatin1(fault.reason.data(), static_cast<qsizetype>(fault.reason.size()));
    if (!lines.empty() && lines.back() == fault.line) {
      reasons.back() += QLatin1Char('\n') + reason;
    } else {
      lines.push_back(fault.line);
      reasons.push_back(reason);
    }
  }
  // Nothing to redraw when the marks already stand where they belong.
  bool same = reasons == reasons_;
  size_t i = 0;
  for (long line = Send(sci, Sci::SCI_MARKERNEXT, 0, kFaultMask); same && line >= 0;
       line = Send(sci, Sci::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), kFaultMask)) {
    same = i < lines.size() && lines[i] == line;
    ++i;
  }
  if (same && i == lines.size()) return;

  {
    QuietMargins quiet(sci, reasons_.size() + lines.size());
    Send(sci, Sci::SCI_MARKERDELETEALL, kFaultMarker);
    for (const long line : lines) {
      Send(sci, Sci::SCI_MARKERADD, static_cast<unsigned long>(line), kFaultMarker);
    }
  }
  reasons_ = std::move(reasons);
  if (auto* numbers = static_cast<MarginNumbers*>(numbers_.data())) {
    numbers->has_marks = !reasons_.empty();
    numbers->update();
  }
}

QString BlockMarks::ReasonOn(int line) const {
  const EditorControl& sci = *editor_;
  if (line < 0 ||
      (Send(sci, Sci::SCI_MARKERGET, static_cast<unsigned long>(line)) & kFaultMask) == 0) {
    return QString();
  }
  size_t index = 0;
  for (long at = Send(sci, Sci::SCI_MARKERNEXT, 0, kFaultMask); at >= 0 && at < line;
       at = Send(sci, Sci::SCI_MARKERNEXT, static_cast<unsigned long>(at + 1), kFaultMask)) {
    ++index;
  }
  return index < reasons_.size() ? reasons_[index] : QString();
}

bool BlockMarks::eventFilter(QObject* watched, QEvent* event) {
  // The text control may be half torn down when its view's last events come.
  if (watched != viewport_) return false;
  QWidget* viewport = viewport_;
  if (event->type() == QEvent::Resize) {
    if (numbers_ != nullptr) numbers_->setGeometry(viewport->rect());
    return false;
  }
  if (event->type() != QEvent::ToolTip) return false;
  const EditorControl& sci = *editor_;
  const auto* help = static_cast<QHelpEvent*>(event);
  const int margins = static_cast<int>(Send(sci, Sci::SCI_GETMARGINWIDTHN, 0) +
                                       Send(sci, Sci::SCI_GETMARGINWIDTHN, kMarkMargin));
  const int height = static_cast<int>(Send(sci, Sci::SCI_TEXTHEIGHT, 0));
  if (help->pos().x() >= margins || height <= 0) return false;
  const int row = help->pos().y() / height;
  const long line = Send(sci, Sci::SCI_DOCLINEFROMVISIBLE,
                         static_cast<unsigned long>(Send(sci, Sci::SCI_GETFIRSTVISIBLELINE) + row));
  const QString reason = ReasonOn(static_cast<int>(line));
  if (reason.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), reason, viewport,
                       QRect(0, row * height, margins, height));
  }
  return true;
}

void BlockMarks::ShowEditedLines(int position, int length) {
  EditorControl& sci = *editor_;
  // The editor's own rewrites (a line's case, a load) run with
  // notifications off and keep folded blocks folded; undo, paste and the
  // like show what they change.
  if (Send(sci, Sci::SCI_GETMODEVENTMASK) == 0) return;
  const long first = Send(sci, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
  const long last =
      Send(sci, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position + length));
  for (long line = first; line <= last; ++line) {
    if (!Send(sci, Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line))) {
      Send(sci, Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
    }
  }
}

void BlockMarks::ToggleFold(int line) {
  if (!IsHeader(*editor_, line)) return;
  Send(*editor_, Sci::SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
  KeepCaretInSight(*editor_, line);
}

void FoldBlockAtCaret(EditorControl& editor) {
  const long line = CaretLineIndex(editor);
  long header = line;
  if (!IsHeader(editor, header) ||
      !Send(editor, Sci::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(header))) {
    header = Send(editor, Sci::SCI_GETFOLDPARENT, static_cast<unsigned long>(line));
    while (header >= 0 &&
           !Send(editor, Sci::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(header))) {
      header = Send(editor, Sci::SCI_GETFOLDPARENT, static_cast<unsigned long>(header));
    }
  }
  if (header < 0) return;
  Send(editor, Sci::SCI_FOLDLINE, static_cast<unsigned long>(header), Sci::SC_FOLDACTION_CONTRACT);
  KeepCaretInSight(editor, header);
}

void UnfoldBlockAtCaret(EditorControl& editor) {
  const long line = CaretLineIndex(editor);
  if (!IsHeader(editor, line)) return;
  if (Send(editor, Sci::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line))) {
    Send(editor, Sci::SCI_FOLDCHILDREN, static_cast<unsigned long>(line),
         Sci::SC_FOLDACTION_EXPAND);
  } else {
    Send(editor, Sci::SCI_FOLDLINE, static_cast<unsigned long>(line), Sci::SC_FOLDACTION_EXPAND);
  }
}

}  // namespace zorbic
