// The block structure shown in the margins of the text control: every line
// whose block word has no partner gets a red mark beside a red line number,
// with the reason in the mark's tooltip, and every block spanning lines gets
// a box in the fold margin. The structure is read a moment after the text
// stops changing, so a key costs no more than restarting a timer. Folding
// hides lines from view only; the text and its line numbers stay as they are.
#ifndef ZORBIC_EDITOR_BLOCK_MARKS_H_
#define ZORBIC_EDITOR_BLOCK_MARKS_H_

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "editor/block_structure.h"

namespace zorbic {

class EditorControl;

class BlockMarks : public QObject {
  Q_OBJECT

 public:
  // How long the text must rest before it is read again.
  static constexpr int kDelayMs = 200;
  static constexpr int kMarkMargin = 1;
  static constexpr int kFoldMargin = 2;
  static constexpr int kFaultMarker = 20;

  explicit BlockMarks(EditorControl* editor);

  // Reads the text now and brings marks and folds up to date.
  void Refresh();
  // What the tooltip of line `line` (from 0) says; "" for a line without a mark.
  QString ReasonOn(int line) const;
  // Whether a reading is due: the text changed since the last one.
  bool pending() const { return timer_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // With `changed` set, only the lines the text changed on since the last
  // reading are asked for their levels; the others are as last set.
  void ApplyFolds(const std::vector<FoldLine>& folds, bool changed);
  void NoteChange(long position, long removed, long inserted);
  void ApplyMarks(const std::vector<BlockFault>& faults);
  // Lines shown again when an edit reaches into a folded block.
  void ShowEditedLines(int position, int length);
  void ToggleFold(int line);

  EditorControl* editor_;
  QTimer timer_;
  QPointer<QWidget> viewport_;
  QPointer<QWidget> numbers_;  // paints the red line numbers over the number margin
  // The reasons of the marked lines, in the order of the lines: markers
  // move with edits, and the order of the marks with them.
  std::vector<QString> reasons_;
  // The structure as last read, and the stretch of the text changed since:
  // [change_start_, change_end_) now, change_end_ - change_shift_ before.
  BlockReading reading_;
  bool read_ = false;
  bool changed_ = false;
  long change_start_ = 0, change_end_ = 0, change_shift_ = 0;
  // The fold level of every line as last set or read.
  std::vector<long> levels_;
};

// Folds the innermost unfolded block around the caret and puts a caret that
// would be hidden on the block's first line.
void FoldBlockAtCaret(EditorControl& editor);
// Unfolds the folded block on the caret line; on an unfolded one, every
// block inside it.
void UnfoldBlockAtCaret(EditorControl& editor);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_BLOCK_MARKS_H_
