// The text control: every line operation of the editor maps onto a few
// Scintilla messages on an 8-bit document whose only line break is CR.
#include "editor/editor_control.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdint>

#include "editor/case_map.h"
#include "editor/completion.h"
#include "editor/high_byte_glyphs.h"
#include "editor/text_pointer.h"
#include "editor/zorbic_lexer.h"
#include "platform/windows1252.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

const QColor kPaper(184, 220, 240);

// Other programs expect the desktop's own line ends on the clipboard.
#ifdef _WIN32
constexpr std::string_view kDesktopLineEnd = "\r\n";
#else
constexpr std::string_view kDesktopLineEnd = "\n";
#endif

// The byte for a code point, or -1 when Windows-1252 has none.
int ByteFor(char32_t code_point) { return Windows1252Byte(code_point); }

// A character Latin-1 lacks but Windows-1252 has (the euro sign, typographic
// quotes, ...): QScintilla's 8-bit input would turn it into '?'.
bool IsWindows1252Extra(char32_t code_point) {
  return code_point > 0xFF && ByteFor(code_point) >= 0;
}

// Characters that have no byte of their own and are stored as '?'.
int UnmappableCount(const QString& text) {
  int count = 0;
  for (const char32_t code_point : text.toUcs4()) {
    if (ByteFor(code_point) < 0) ++count;
  }
  return count;
}

QString ReplacedNotice(int count) {
  return count == 1 ? QStringLiteral("1 character that Windows-1252 cannot hold became \"?\"")
                    : QStringLiteral("%1 characters that Windows-1252 cannot hold became \"?\"")
                          .arg(count);
}

// On every insertion and deletion QScintilla counts the characters from the
// start of the document up to the change (for the accessibility interface),
// a cost that grows with the text: milliseconds per key at 512 KiB. The
// control therefore reports only the check before an insertion, which the
// capacity needs, and the changes themselves only while an assistive tool
// listens.
// The notifications before a change cost nothing of that kind; they tell
// the idle readers (the block marks) that the text is about to change.
unsigned long ModificationEvents() {
  unsigned long mask = QsciScintillaBase::SC_MOD_INSERTCHECK |
                       QsciScintillaBase::SC_MOD_BEFOREINSERT |
                       QsciScintillaBase::SC_MOD_BEFOREDELETE;
  if (QAccessible::isActive()) {
    mask |= QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
  }
  return mask;
}

// QScintilla's accessibility interface also counts the characters up to the
// caret after every key and caret move, and Qt creates it even when no
// assistive tool listens. Until one does, the control gets a plain widget
// interface instead; asked before QScintilla's, this factory wins.
QAccessibleInterface* PlainInterfaceWhileUnused(const QString&, QObject* object) {
  auto* control = qobject_cast<EditorControl*>(object);
  if (control == nullptr || QAccessible::isActive()) return nullptr;
  return new QAccessibleWidget(control, QAccessible::EditableText);
}

// Our own edits need no notification at all, so they run with the
// notifications switched off; this also exempts them from the capacity
// check of typed text.
class QuietEdits {
 public:
  explicit QuietEdits(QsciScintillaBase& control)
      : control_(control), mask_(control.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK)) {
    control_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
  }
  ~QuietEdits() {
    control_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                           static_cast<unsigned long>(mask_));
  }
  QuietEdits(const QuietEdits&) = delete;
  QuietEdits& operator=(const QuietEdits&) = delete;

 private:
  QsciScintillaBase& control_;
  long mask_;
};

std::string TextRange(const QsciScintillaBase& control, long start, long end) {
  if (end <= start) return std::string();
  // GETTEXTRANGE writes a terminating NUL after the range.
  std::string text(static_cast<size_t>(end - start) + 1, '\0');
  control.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(static_cast<size_t>(end - start));
  return text;
}

// CR LF and a lone LF become CR: Scintilla breaks lines at LF whatever the
// line-end mode, so an LF inside the text would be a line GetLineText cannot
// see the end of.
std::string ToCrLineEnds(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out.push_back('\r');
      ++i;
    } else if (bytes[i] == '\n') {
      out.push_back('\r');
    } else {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

}  // namespace

EditorControl::EditorControl(QWidget* parent) : QsciScintilla(parent) {
  setUtf8(false);
  SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(SC_EOL_CR));
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
  setWrapMode(WrapNone);
  SendScintilla(SCI_SETHSCROLLBAR, 1UL);
  SendScintilla(SCI_SETVSCROLLBAR, 1UL);
  // The horizontal scroll range follows the longest line shown so far.
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
  KeepLayouts(false);
  // Scintilla asks for every line up to the end of the view at once; the
  // lexer styles the view itself first and leaves a long stretch above it
  // to its own idle pass, so a big text shows at once and in colour.
  SendScintilla(SCI_SETIDLESTYLING, static_cast<unsigned long>(SC_IDLESTYLING_NONE));
  for (int margin = 0; margin < 3; ++margin) setMarginWidth(margin, 0);

  setPaper(kPaper);
  SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT), kPaper);
  SendScintilla(SCI_STYLECLEARALL);
  // Colours come from the same scan as the case formatter; the paper stays.
  lexer_ = new ZorbicLexer(this, kPaper, font());
  setLexer(lexer_);
  setPaper(kPaper);

  // Line numbers in a narrow margin that grows with the count.
  setMarginType(0, NumberMargin);
  setMarginLineNumbers(0, true);
  // Without the change notifications QScintilla does not tell when the line
  // count changed; the update after every change and caret move does, at the
  // cost of one look at the count.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
    FitLineNumberMargin();
    // A line grown long under the caret (typed or pasted) joins the rule.
    if (!keeps_all_layouts_) {
      const long caret = SendScintilla(SCI_GETCURRENTPOS);
      const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
      if (SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(line)) > kLongLine) {
        KeepLayouts(true);
      }
    }
  });
  FitLineNumberMargin();

  // Moving the caret scrolls by the least amount, so a jump to the end of
  // the text followed by a jump upwards shows the target as the top line.
  SendScintilla(SCI_SETYCARETPOLICY, static_cast<unsigned long>(CARET_EVEN), 0L);
  SendScintilla(SCI_HIDESELECTION, 0UL);
  // Known colours for the selection, so that the characters drawn over the
  // text match it.
  setSelectionBackgroundColor(selection_back_);
  setSelectionForegroundColor(selection_fore_);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // The main window shows its own popup menu.
  setContextMenuPolicy(Qt::NoContextMenu);

  // Typing beyond the capacity is refused. Scintilla asks before every
  // insertion; QScintilla hands over no text there, so all we can do is
  // veto the whole insertion.
  SendScintilla(SCI_SETMODEVENTMASK, ModificationEvents());
  static const bool factory_installed = [] {
    QAccessible::installFactory(PlainInterfaceWhileUnused);
    return true;
  }();
  (void)factory_installed;
  QAccessible::installActivationObserver(this);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modification, const char*, int length, int, int, int, int, int,
                 int) {
            const int inserted = length;
            if ((modification & SC_MOD_INSERTCHECK) != 0 &&
                static_cast<long>(TextLength()) + inserted > kCapacity) {
              SendScintilla(SCI_CHANGEINSERTION, uintptr_t{0}, "");
              insertion_refused_ = true;
            }
            if ((modification & (SC_MOD_INSERTCHECK | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE |
                                 SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) != 0) {
              emit TextEditing();
            }
            if ((modification & SC_MOD_BEFOREINSERT) != 0) emit TextChanging(position, 0, length);
            if ((modification & SC_MOD_BEFOREDELETE) != 0) emit TextChanging(position, length, 0);
          });
}

EditorControl::~EditorControl() { QAccessible::removeActivationObserver(this); }

void EditorControl::accessibilityActiveChanged(bool active) {
  SendScintilla(SCI_SETMODEVENTMASK, ModificationEvents());
  // Drop the plain interface; the next request gets QScintilla's own.
  if (active) {
    if (QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(this)) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
    }
  }
}

void EditorControl::SetEditorFont(const QFont& font) {
  QWidget::setFont(font);
  setFont(font);
  lexer_->setDefaultFont(font);
  lexer_->setFont(font, -1);
  setMarginsFont(font);
  // Scintilla spaces every line for the tallest font of any style; the
  // styles no colour of ours uses would otherwise keep the desktop's font.
  const QByteArray face = font.family().toLatin1();
  const auto size =
      static_cast<long>(font.pointSizeF() * static_cast<int>(SC_FONT_SIZE_MULTIPLIER));
  for (uintptr_t style = 0; style <= STYLE_MAX; ++style) {
    if (style == STYLE_LINENUMBER) continue;
    SendScintilla(SCI_STYLESETFONT, style, face.constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, style, size);
  }
  margin_digits_ = 0;
  FitLineNumberMargin();
}

void EditorControl::KeepLayouts(bool all) {
  // Scintilla lays a line out whole, at about a microsecond a character
  // here. By default it keeps the layouts of the lines in view, but the
  // caret's line always in one slot of its own, so a long line is laid out
  // afresh each time the caret comes onto it. Keeping the layout of every
  // line avoids that, at a cost per edit that grows with the line count, so
  // it is taken only for a text that has a long line.
  keeps_all_layouts_ = all;
  SendScintilla(SCI_SETLAYOUTCACHE,
                static_cast<unsigned long>(all ? SC_CACHE_DOCUMENT : SC_CACHE_PAGE));
  // Scintilla still drops every kept layout when a line is added. The
  // colouring cuts long lines into pieces whose widths Scintilla keeps in
  // this cache; room for a few lines of 100,000 characters (Scintilla's
  // default is 1024) makes laying one out again a matter of milliseconds.
  const unsigned long pieces = all ? 32768 : 1024;
  if (SendScintilla(SCI_GETPOSITIONCACHE) != static_cast<long>(pieces)) {
    SendScintilla(SCI_SETPOSITIONCACHE, pieces);
  }
}

void EditorControl::FitLineNumberMargin() {
  const int digits = std::max(2, static_cast<int>(QString::number(LineCount()).size()));
  if (digits == margin_digits_) return;
  margin_digits_ = digits;
  setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void EditorControl::ShowCompletion() {
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
  const long line_start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const std::string before = TextRange(*this, line_start, caret);
  const CommandWordChoice choice = ChooseCommandWords(before);
  if (choice.matches.empty()) return;
  std::string list;
  for (const int slot : choice.matches) {
    if (!list.empty()) list += '\n';
    list += KeywordAt(slot);
  }
  SendScintilla(SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>('\n'));
  SendScintilla(SCI_AUTOCSETIGNORECASE, 1UL);
  SendScintilla(SCI_AUTOCSETORDER, static_cast<unsigned long>(SC_ORDER_PERFORMSORT));
  SendScintilla(SCI_AUTOCSETAUTOHIDE, 0UL);
  SendScintilla(SCI_AUTOCSHOW, static_cast<uintptr_t>(before.size() - choice.start), list.c_str());
}

int EditorControl::LineCount() const { return static_cast<int>(SendScintilla(SCI_GETLINECOUNT)); }

std::string EditorControl::GetLineText(int line) const {
  if (line < 0 || line >= LineCount()) return std::string();
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  return TextRange(*this, start, end);
}

std::string_view EditorControl::LineView(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (end <= start) return {};
  const char* text = TextPointer(*this, start, end - start);
  return text == nullptr ? std::string_view()
                         : std::string_view(text, static_cast<size_t>(end - start));
}

void EditorControl::SetLineText(int line, std::string_view text) {
  if (line < 0 || line >= LineCount()) return;
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  emit TextChanging(start, end - start, static_cast<long>(text.size()));
  {
    QuietEdits quiet(*this);
    // One undo step for the whole rewrite, however Scintilla splits the
    // replace into deletion and insertion.
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.data());
    SendScintilla(SCI_ENDUNDOACTION);
  }
  if (text.find('\r') != std::string_view::npos) FitLineNumberMargin();
  emit TextRewritten();
  // Not GOTOPOS: its scrolling would dominate a rewrite of every line.
  SendScintilla(SCI_SETEMPTYSELECTION,
                static_cast<unsigned long>(start + static_cast<long>(text.size())));
}

void EditorControl::RewriteLetterCase(std::string_view text) {
  const long length = TextLength();
  if (static_cast<long>(text.size()) != length || length == 0) return;
  // A copy to compare with: the replaces move the control's gap.
  const std::string now = Text();
  const auto differs = [&](long at) {
    return now[static_cast<size_t>(at)] != text[static_cast<size_t>(at)];
  };
  const auto breaks_at = [&](long at) {
    return now[static_cast<size_t>(at)] == '\r' || now[static_cast<size_t>(at)] == '\n';
  };
  long first = 0;
  while (first < length && !differs(first)) ++first;
  if (first == length) return;
  long end = length;
  while (!differs(end - 1)) --end;
  const long styled_to = SendScintilla(SCI_GETENDSTYLED);
  emit TextChanging(first, end - first, end - first);
  // Kept layouts of every line cost a pass over all of them per change (see
  // KeepLayouts): the replaces go without, and the lines are laid out again
  // as they are next shown.
  const bool kept_all_layouts = keeps_all_layouts_;
  if (kept_all_layouts) KeepLayouts(false);
  {
    QuietEdits quiet(*this);
    // Each changed line is replaced whole, as one undo step, like a
    // rewrite of that line alone. Its break stays, and with it what
    // Scintilla keeps for the line: marks, fold level, folding.
    for (long at = first; at < end; ++at) {
      if (!differs(at)) continue;
      long start = at, stop = at;
      while (start > 0 && !breaks_at(start - 1)) --start;
      while (stop < length && !breaks_at(stop)) ++stop;
      SendScintilla(SCI_BEGINUNDOACTION);
      SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
      SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(stop));
      SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(stop - start), text.data() + start);
      SendScintilla(SCI_ENDUNDOACTION);
      at = stop;
    }
  }
  if (kept_all_layouts) KeepLayouts(true);
  const long first_line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(first));
  const long last_line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
  // The replaced characters come uncoloured. Coloured again now in one go,
  // they are what the colouring finds when it passes them again, and the
  // view is not redrawn for each slice of its idle pass; what was coloured
  // before stays counted as coloured.
  const long lines_end =
      SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last_line + 1));
  lexer_->RestyleLines(first_line, last_line,
                       styled_to >= lines_end ? styled_to : SendScintilla(SCI_GETENDSTYLED));
  emit TextRewritten();
}

void EditorControl::ClearText() {
  emit TextChanging(0, TextLength(), 0);
  {
    QuietEdits quiet(*this);
    SendScintilla(SCI_CLEARALL);
  }
  KeepLayouts(false);
  FitLineNumberMargin();  // the quiet edit told no one the lines changed
  emit TextRewritten();
}

int EditorControl::CaretLine() const {
  const long start = SendScintilla(SCI_GETSELECTIONSTART);
  return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(start))) +
         1;
}

int EditorControl::CaretColumn() const {
  const long start = SendScintilla(SCI_GETSELECTIONSTART);
  const long end = SendScintilla(SCI_GETSELECTIONEND);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long line_start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  return static_cast<int>(end - line_start + 1);
}

void EditorControl::SelectRange(int start_line, int start_column, int end_line, int end_column) {
  const int line_count = LineCount();
  const int64_t length = TextLength();
  if (start_line < 0 || start_line >= line_count) {
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(length), static_cast<long>(length));
    return;
  }
  // A column past the end of its line reaches into the following lines;
  // nothing reaches outside the text.
  const auto offset = [&](int line, int column) {
    int64_t line_start = 0;
    if (line >= line_count) {
      line_start = length;
    } else if (line > 0) {
      line_start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
    return std::clamp<int64_t>(line_start + column - 1, 0, length);
  };
  const int64_t start = offset(start_line, start_column);
  const int64_t end = offset(end_line, end_column);
  // A line inside a folded block unfolds before it is selected.
  for (const int64_t at : {start, end}) {
    SendScintilla(SCI_ENSUREVISIBLE, static_cast<unsigned long>(SendScintilla(
                                         SCI_LINEFROMPOSITION, static_cast<unsigned long>(at))));
  }
  // SETSEL puts the caret at its second argument and scrolls it into view.
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
}

EditorControl::Selection EditorControl::GetSelection() const {
  return {SendScintilla(SCI_GETANCHOR), SendScintilla(SCI_GETCURRENTPOS)};
}

void EditorControl::RestoreSelection(Selection selection) {
  const long length = TextLength();
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(std::clamp(selection.anchor, 0L, length)),
                std::clamp(selection.caret, 0L, length));
}

void EditorControl::Undo() { SendScintilla(SCI_UNDO); }

void EditorControl::Redo() { SendScintilla(SCI_REDO); }

// The clipboard operations go through QsciScintilla so that the text passes
// the Windows-1252 conversion of toMimeData and fromMimeData.
void EditorControl::Cut() { cut(); }

void EditorControl::Copy() { copy(); }

void EditorControl::Paste() { paste(); }

void EditorControl::Focus() { setFocus(); }

void EditorControl::ReleaseKey(int qt_key) {
  // A key may be the main or the alternate key of several commands; the
  // binding must go everywhere, or QScintilla still claims the key.
  while (QsciCommand* command = standardCommands()->boundTo(qt_key)) {
    if (command->key() == qt_key) command->setKey(0);
    if (command->alternateKey() == qt_key) command->setAlternateKey(0);
  }
}

std::string EditorControl::Text() const { return TextRange(*this, 0, TextLength()); }

void EditorControl::ResetText(std::string_view text) {
  emit TextChanging(0, TextLength(), static_cast<long>(text.size()));
  {
    QuietEdits quiet(*this);
    // The history is forgotten anyway: the text goes in without a copy in it.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
  }
  size_t longest = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\r', start), text.size());
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  KeepLayouts(longest > kLongLine);
  FitLineNumberMargin();
  emit TextRewritten();
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(TextLength()));
}

int EditorControl::TextLength() const { return static_cast<int>(SendScintilla(SCI_GETTEXTLENGTH)); }

bool EditorControl::Changed() const { return SendScintilla(SCI_GETMODIFY) != 0; }

void EditorControl::MarkUnchanged() { SendScintilla(SCI_SETSAVEPOINT); }

QByteArray EditorControl::fromMimeData(const QMimeData* source, bool& rectangular) const {
  // The base knows QScintilla's marks for a rectangular selection; its
  // Latin-1 text is not used.
  QsciScintilla::fromMimeData(source, rectangular);
  std::string bytes = ToCrLineEnds(EncodeWindows1252(source->text()));

  // A paste replaces the selection, so the selected characters count as room.
  int64_t selected = 0;
  const long selections = SendScintilla(SCI_GETSELECTIONS);
  for (long i = 0; i < selections; ++i) {
    selected += SendScintilla(SCI_GETSELECTIONNEND, static_cast<unsigned long>(i)) -
                SendScintilla(SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i));
  }
  const int64_t room = std::max<int64_t>(0, int64_t{kCapacity} - TextLength() + selected);
  // Qt asks this of a const control; telling the user changes no text.
  auto* self = const_cast<EditorControl*>(this);
  // Cut at the limit, a paste would end mid-line without a word: it is
  // refused whole.
  if (static_cast<int64_t>(bytes.size()) > room) {
    emit self->Notice(
        QStringLiteral("Paste refused: its %1 characters would take the text past the limit of %2")
            .arg(static_cast<qint64>(bytes.size()))
            .arg(kCapacity));
    return QByteArray();
  }
  if (const int unmappable = UnmappableCount(source->text()); unmappable > 0) {
    emit self->Notice(ReplacedNotice(unmappable));
  }
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return QString();
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty() && !QFileInfo(path).isDir()) return path;
  }
  return QString();
}

namespace {

// A file is taken as a copy, never a move, whatever the source proposes: a
// source that honours "move" would remove the file.
bool AcceptAsCopy(QDropEvent* event) {
  if (DroppedFile(event->mimeData()).isEmpty()) return false;
  if ((event->possibleActions() & Qt::CopyAction) == 0) {
    event->ignore();
    return true;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

}  // namespace

void EditorControl::dragEnterEvent(QDragEnterEvent* event) {
  if (!AcceptAsCopy(event)) QsciScintilla::dragEnterEvent(event);
}

void EditorControl::dragMoveEvent(QDragMoveEvent* event) {
  if (!AcceptAsCopy(event)) QsciScintilla::dragMoveEvent(event);
}

void EditorControl::dropEvent(QDropEvent* event) {
  if (!AcceptAsCopy(event)) {
    QsciScintilla::dropEvent(event);
    return;
  }
  if (event->isAccepted()) emit FileDropped(DroppedFile(event->mimeData()));
}

QMimeData* EditorControl::toMimeData(const QByteArray& text, bool rectangular) const {
  QMimeData* data = QsciScintilla::toMimeData(text, rectangular);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (const char c : std::string_view(text.constData(), static_cast<size_t>(text.size()))) {
    if (c == '\r') {
      bytes += kDesktopLineEnd;
    } else {
      bytes += c;
    }
  }
  data->setText(DecodeWindows1252(bytes));
  return data;
}

void EditorControl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
    ShowCompletion();
    event->accept();
    return;
  }
  // Alt with a character key is a menu's access key or nothing, never
  // typing; Ctrl+Alt stays typing, as AltGr arrives so on some desktops.
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if ((modifiers & Qt::AltModifier) != 0 && (modifiers & Qt::ControlModifier) == 0 &&
      !event->text().isEmpty() && event->text().at(0).isPrint()) {
    event->ignore();
    return;
  }
  const QString typed = event->text();
  // Ctrl with a character key is a command or nothing, never typing: the
  // control's own commands (Ctrl+V, Ctrl+keypad plus) still run, without
  // the character.
  if ((modifiers & Qt::ControlModifier) != 0 && (modifiers & Qt::AltModifier) == 0 &&
      !typed.isEmpty() && typed.at(0).isPrint()) {
    QKeyEvent bare(event->type(), event->key(), modifiers, event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), QString(),
                   event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QsciScintilla::keyPressEvent(&bare);
    event->setAccepted(bare.isAccepted());
    return;
  }
  bool has_extra = false;
  int unmappable = 0;
  bool all_printable_bytes = !typed.isEmpty();
  for (const char32_t code_point : typed.toUcs4()) {
    if (IsWindows1252Extra(code_point)) {
      has_extra = true;
    } else if (code_point > 0xFF && QChar::isPrint(code_point)) {
      ++unmappable;
    } else if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0) ||
               code_point > 0xFF) {
      all_printable_bytes = false;
    }
  }
  if ((!has_extra && unmappable == 0) || !all_printable_bytes || isReadOnly()) {
    QsciScintilla::keyPressEvent(event);
    return;
  }
  // REPLACESEL is an ordinary edit: it replaces the selection, goes into the
  // undo history and meets the capacity check like any typed character.
  const std::string bytes = EncodeWindows1252(typed);
  insertion_refused_ = false;
  SendScintilla(SCI_REPLACESEL, uintptr_t{0}, bytes.c_str());
  if (unmappable > 0 && !insertion_refused_) emit Notice(ReplacedNotice(unmappable));
  event->accept();
}

void EditorControl::paintEvent(QPaintEvent* event) {
  QsciScintilla::paintEvent(event);
  DrawHighByteGlyphs(*this, event->rect(), font(), {selection_back_, selection_fore_});
}

void EditorControl::changeEvent(QEvent* event) {
  // A disabled QsciScintilla repaints in the palette's grey; the control
  // keeps its colours while the main window waits for the compiler.
  if (event->type() == QEvent::EnabledChange) return;
  QsciScintilla::changeEvent(event);
}

}  // namespace zorbic
