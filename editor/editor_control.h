// The one text control of the main window: a QScintilla widget used as an
// 8-bit, CR-line-ended, unwrapped plain-text editor, with the line-oriented
// operations every editing feature goes through. Line indices count from 0,
// CaretLine and every column from 1; a line's text never holds its break.
#ifndef ZORBIC_EDITOR_EDITOR_CONTROL_H_
#define ZORBIC_EDITOR_EDITOR_CONTROL_H_

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QString>
#include <string>
#include <string_view>

#include "editor/source_codec.h"
#include "platform/qt_windows1252.h"

class QMimeData;

namespace zorbic {

// The file a drop offers to open: the first local file that is no folder
// among the dropped names, or "" when there is none (a text drag).
QString DroppedFile(const QMimeData* data);

class EditorControl : public QsciScintilla, public QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  // Characters the control holds at most; typing and pasting stop there.
  static constexpr int kCapacity = kTextCapacity;
  // Lines longer than this take long enough to lay out that the control
  // keeps every line's layout (see KeepLayouts).
  static constexpr long kLongLine = 2000;

  explicit EditorControl(QWidget* parent = nullptr);
  ~EditorControl() override;

  int LineCount() const;
  // "" for an index that names no line. Lines are read back whole.
  std::string GetLineText(int line) const;
  // The same without a copy: valid until the text next changes.
  std::string_view LineView(int line) const;
  // Replaces the characters of `line` (its break stays) as one undo step;
  // a "\r" in `text` splits the line. Caret just after the new text. Nothing
  // happens for an index that names no line.
  void SetLineText(int line, std::string_view text);
  // Replaces the text by `text`, which differs from it only in the case of
  // letters (Format all): each changed line is rewritten as by SetLineText,
  // one undo step a line, and an unchanged line adds none. The lines keep
  // their marks, fold levels and folding, the changed ones their colours,
  // and the view stays where it was; the caret is the caller's to put back.
  // A text of another length changes nothing.
  void RewriteLetterCase(std::string_view text);
  void ClearText();
  int CaretLine() const;    // line of the selection's start, from 1
  int CaretColumn() const;  // selection's end, counted from the start of that line, from 1
  // Selects [start, end) with the caret at the end and scrolls it into view.
  // A start line that names no line puts the caret at the end of the text.
  void SelectRange(int start_line, int start_column, int end_line, int end_column);
  // The selection as offsets, the anchor where it began and the caret
  // where it ends; either may come first.
  struct Selection {
    long anchor = 0;
    long caret = 0;
  };
  Selection GetSelection() const;
  // Puts back a selection read before an edit that moved no character,
  // scrolling the caret into view.
  void RestoreSelection(Selection selection);
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  void Focus();
  // The font of the whole text, every colour included.
  void SetEditorFont(const QFont& font);
  // Offers the command words that start with the text before the caret
  // (Ctrl+Space); the chosen one replaces that text in upper case.
  void ShowCompletion();

  // Drops the control's own binding of a key (Qt key code with modifiers) so
  // that a window shortcut on that key wins.
  void ReleaseKey(int qt_key);

  // The whole text as bytes, lines separated by "\r".
  std::string Text() const;
  // Replaces the whole text in one step and forgets the undo history (used
  // when a file is loaded). The caret goes to the end of the text.
  void ResetText(std::string_view text);
  int TextLength() const;
  // Whether the text differs from what it was when last marked unchanged
  // (a load or a save); undoing back to that point makes it unchanged.
  bool Changed() const;
  void MarkUnchanged();

 signals:
  // After a rewrite of a line, a load or a clear: edits made without
  // notifications, which textChanged does not report.
  void TextRewritten();
  // Before (or, while an assistive tool listens, also after) each change the
  // user makes: typing, deleting, pasting, undo and redo. Cheap, unlike
  // textChanged, which the control no longer sends while nothing listens
  // for accessibility.
  void TextEditing();
  // Before every change of the text, the control's own rewrites included:
  // the `removed` characters from `position` on are about to be replaced by
  // `inserted` ones.
  void TextChanging(long position, long removed, long inserted);
  // A line for status field 0 about what the control did to text it was
  // given: characters it could not hold, a paste it refused.
  void Notice(const QString& text);
  // A file was dropped on the control, accepted as a copy.
  void FileDropped(const QString& path);

 protected:
  void FitLineNumberMargin();
  // Whether the control keeps the layout of every line, not only of those
  // in view: for texts with a line of more than kLongLine characters.
  void KeepLayouts(bool all);

  // Clipboard and keyboard meet the 8-bit text through the Windows-1252
  // table, so typed or pasted characters of 0x80-0x9F arrive as their byte.
  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
  QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
  void keyPressEvent(QKeyEvent* event) override;
  // A dropped file is for the window to open; dropped text is the
  // control's as ever.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Draws the bytes 0x80-0x9F as their Windows-1252 characters.
  void paintEvent(QPaintEvent* event) override;
  // The control reports its changes only while an assistive tool listens.
  void accessibilityActiveChanged(bool active) override;

 private:
  class ZorbicLexer* lexer_ = nullptr;
  QColor selection_back_ = palette().color(QPalette::Highlight);
  QColor selection_fore_ = palette().color(QPalette::HighlightedText);
  int margin_digits_ = 0;
  bool keeps_all_layouts_ = false;
  bool insertion_refused_ = false;  // the capacity check vetoed an insertion
};

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_EDITOR_CONTROL_H_
