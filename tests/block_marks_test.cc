// Marks of unmatched block words and folded blocks in the real window, with
// real keys, clicks and tooltips.
#include "editor/block_marks.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using Sci = QsciScintillaBase;
using test::EditorFixture;
using test::ReadAll;
using test::TempDir;

// Drives the real editor window and reads the result back through Scintilla messages, tooltips and
// painted pixels. Helpers take and return lines counted from 1, while Scintilla's own messages,
// ReasonOn, GetLineText and the line arguments of SelectRange count from 0.
class BlockMarksTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
    // marks_ is found as a child of the editor, so this has to follow Start(). The ASSERT ends the
    // setup on null, before a test can use the pointer.
    marks_ = editor().findChild<BlockMarks*>();
    ASSERT_NE(marks_, nullptr);
  }

  long Send(unsigned int message, unsigned long w = 0, long l = 0) {
    return editor().SendScintilla(message, w, l);
  }
  // Lets the text rest until it has been read.
  void Settle() {
    Pump();
    // Reading the blocks lags behind an edit, so marks and folds may be checked only once nothing
    // is pending; the wait gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !marks_->pending(); }, 5000));
    Pump();
  }
  void Load(const std::string& text, int caret_line = 1) {
    SetText(text, caret_line);
    Settle();
  }
  // Lines (from 1) that carry the fault mark.
  std::vector<int> MarkedLines() {
    std::vector<int> lines;
    for (int line = 0; line < editor().LineCount(); ++line) {
      // SCI_MARKERGET returns a bit mask with one bit per marker number, so other markers on the
      // same line do not disturb the test.
      if (Send(Sci::SCI_MARKERGET, line) & (1L << BlockMarks::kFaultMarker))
        lines.push_back(line + 1);
    }
    return lines;
  }
  // Lines (from 1) hidden in a folded block.
  std::vector<int> HiddenLines() {
    std::vector<int> lines;
    for (int line = 0; line < editor().LineCount(); ++line) {
      if (!Send(Sci::SCI_GETLINEVISIBLE, line)) lines.push_back(line + 1);
    }
    return lines;
  }
  int Margin(int margin) { return static_cast<int>(Send(Sci::SCI_GETMARGINWIDTHN, margin)); }
  // The middle of `line` (from 1) in `margin`, in the viewport.
  QPoint InMargin(int margin, int line) {
    // Margins stand side by side from the left, so one starts where the widths of those before it
    // end.
    int x = 0;
    for (int m = 0; m < margin; ++m) x += Margin(m);
    const long row =
        Send(Sci::SCI_VISIBLEFROMDOCLINE, line - 1) - Send(Sci::SCI_GETFIRSTVISIBLELINE);
    const int height = static_cast<int>(Send(Sci::SCI_TEXTHEIGHT, 0));
    return QPoint(x + Margin(margin) / 2, static_cast<int>(row) * height + height / 2);
  }
  QString TooltipAt(QPoint at) {
    // The previous tooltip has to be gone first, or its text would be taken for the answer at this
    // place. A null string comes back when no tooltip shows, and it compares equal to "".
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QHelpEvent help(QEvent::ToolTip, at, editor().viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(editor().viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  // Pixels of `line` (from 1) in `margin` that are clearly red.
  int RedPixels(int margin, int line) {
    const QImage image = editor().viewport()->grab().toImage();
    const QPoint centre = InMargin(margin, line);
    const int height = static_cast<int>(Send(Sci::SCI_TEXTHEIGHT, 0));
    int x0 = 0;
    for (int m = 0; m < margin; ++m) x0 += Margin(m);
    int red = 0;
    for (int y = centre.y() - height / 2; y < centre.y() + height / 2; ++y) {
      for (int x = x0; x < x0 + Margin(margin); ++x) {
        // The grabbed image can have more pixels than the viewport has units on a scaled display.
        // At a scale of 2, x = 10 is read from image column 20.
        const QColor c = image.pixelColor(x * image.width() / editor().viewport()->width(),
                                          y * image.height() / editor().viewport()->height());
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
      }
    }
    return red;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&editor(), static_cast<Qt::Key>(key), modifiers);
    Pump();
  }
  void Fold() { Key(Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier); }
  void Unfold() { Key(Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier); }
  // A click toggles the fold, so two in a row restore the view. The line must itself be shown and
  // within the viewport, or the computed point misses its box.
  void ClickFoldBox(int line) {
    QTest::mouseClick(editor().viewport(), Qt::LeftButton, Qt::NoModifier,
                      InMargin(BlockMarks::kFoldMargin, line));
    Pump();
  }

  // Owned by the editor it was found in, so the fixture never deletes it.
  BlockMarks* marks_ = nullptr;
};

TEST_F(BlockMarksTest, AStrayNextIsMarkedUntilItsForIsTyped) {
  Load("x=1\rPRINT x\rWAIT KEY\rNEXT i\rEND");
  EXPECT_EQ(MarkedLines(), std::vector<int>{4});
  EXPECT_EQ(TooltipAt(InMargin(BlockMarks::kMarkMargin, 4)), "NEXT without FOR");
  EXPECT_EQ(TooltipAt(InMargin(0, 4)), "NEXT without FOR");
  EXPECT_EQ(TooltipAt(InMargin(BlockMarks::kMarkMargin, 3)), "");
  // A red mark beside a red number; the lines around stay plain.
  EXPECT_GT(RedPixels(BlockMarks::kMarkMargin, 4), 10);
  EXPECT_GT(RedPixels(0, 4), 5);
  EXPECT_EQ(RedPixels(0, 3), 0);
  EXPECT_EQ(RedPixels(BlockMarks::kMarkMargin, 5), 0);

  // Typed above it: the keys themselves read nothing; the rest after them does.
  editor().SelectRange(1, 1, 1, 1);
  Pump();
  QTest::keyClicks(&editor(), "FOR i=1 TO 3");
  Key(Qt::Key_Return);
  // Must be checked before Settle(): the old mark is still there because the typed FOR has not
  // been read yet.
  EXPECT_TRUE(marks_->pending());
  EXPECT_EQ(MarkedLines(), std::vector<int>{5});  // the mark moved down with its line
  Settle();
  EXPECT_TRUE(MarkedLines().empty());
  EXPECT_EQ(TooltipAt(InMargin(BlockMarks::kMarkMargin, 5)), "");
  EXPECT_EQ(RedPixels(0, 5), 0);
  EXPECT_EQ(editor().Text(), "x=1\rFOR i=1 TO 3\rPRINT x\rWAIT KEY\rNEXT i\rEND");

  // Deleted again: the NEXT is alone once more.
  Key(Qt::Key_Up);
  Key(Qt::Key_End);
  Key(Qt::Key_Home, Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  Settle();
  EXPECT_EQ(MarkedLines(), std::vector<int>{5});
}

TEST_F(BlockMarksTest, EveryFaultIsMarkedWithItsReasonAndCommentsAreNoCode) {
  Load(
      "FOR i=1 TO 2\rIF a\rNEXT i\rENDIF\rPRINT \"NEXT\" : REM ENDIF\rREMSTART\rLOOP\rREMEND\r"
      "LOOP : UNTIL x\rIF a THEN b=1\rWHILE x");
  EXPECT_EQ(MarkedLines(), (std::vector<int>{2, 4, 9, 11}));
  EXPECT_EQ(marks_->ReasonOn(1), "IF without ENDIF");
  EXPECT_EQ(marks_->ReasonOn(3), "ENDIF without IF");
  // Two faults on one line share a single mark, and the tooltip lists their reasons one below the
  // other.
  EXPECT_EQ(TooltipAt(InMargin(BlockMarks::kMarkMargin, 9)),
            "LOOP without DO\nUNTIL without REPEAT");
  EXPECT_EQ(marks_->ReasonOn(10), "WHILE without ENDWHILE");
  // F4 still asks the compiler: the marks leave the status bar alone.
  EXPECT_EQ(Status(0), "Ready !");
}

TEST_F(BlockMarksTest, EveryKindOfBlockFoldsAndUnfoldsByKeyAndByClick) {
  const struct {
    const char* kind;
    const char* text;
  } kBlocks[] = {
      {"FUNCTION", "FUNCTION f(a)\r  b=a\r  c=b\rENDFUNCTION c\rx=1"},
      {"FOR", "FOR i=1 TO 3\r  b=i\r  c=b\rNEXT i\rx=1"},
      {"DO", "DO\r  b=1\r  c=b\rLOOP\rx=1"},
      {"WHILE", "WHILE a\r  b=1\r  c=b\rENDWHILE\rx=1"},
      {"REPEAT", "REPEAT\r  b=1\r  c=b\rUNTIL a\rx=1"},
      {"IF", "IF a\r  b=1\r  c=b\rENDIF\rx=1"},
      {"REMSTART", "REMSTART\r  b=1\r  c=b\rREMEND\rx=1"},
  };
  for (const auto& block : kBlocks) {
    SCOPED_TRACE(block.kind);
    Load(block.text, 3);
    Fold();
    EXPECT_EQ(HiddenLines(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(editor().CaretLine(), 1);  // out of the hidden lines
    Unfold();
    EXPECT_TRUE(HiddenLines().empty());
    ClickFoldBox(1);
    EXPECT_EQ(HiddenLines(), (std::vector<int>{2, 3, 4}));
    ClickFoldBox(1);
    EXPECT_TRUE(HiddenLines().empty());
    EXPECT_EQ(editor().Text(), block.text);
  }
  // A one-line IF is no block; a fold key there does nothing.
  Load("IF a THEN b=1\rc=2\rd=3", 1);
  Fold();
  ClickFoldBox(1);
  EXPECT_TRUE(HiddenLines().empty());
}

TEST_F(BlockMarksTest, FoldKeysWorkOutwardsAndUnfoldInwards) {
  Load("FOR i\r  DO\r    x\r  LOOP\r  y\rNEXT\rz", 3);
  Fold();  // the DO around the caret
  EXPECT_EQ(HiddenLines(), (std::vector<int>{3, 4}));
  // The caret is now on the DO, which is already folded, so the next fold key has to reach out to
  // the FOR.
  EXPECT_EQ(editor().CaretLine(), 2);
  Fold();  // then the FOR around it
  EXPECT_EQ(HiddenLines(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(editor().CaretLine(), 1);
  Unfold();  // the FOR; the DO inside stays folded
  EXPECT_EQ(HiddenLines(), (std::vector<int>{3, 4}));
  Unfold();  // on an open block: everything inside
  EXPECT_TRUE(HiddenLines().empty());
  // The closing line folds with its block, so the key works there too.
  editor().SelectRange(5, 1, 5, 1);
  Pump();
  Fold();
  EXPECT_EQ(HiddenLines(), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(BlockMarksTest, FoldingChangesNeitherTheTextNorItsNumbersNorTheFile) {
  const std::string path = program_.File("game.zra");
  state().current_source_path = path;
  Load("x=1\rFOR i=1 TO 3\r  PRINT i\rNEXT i\rEND", 3);
  Fold();
  ASSERT_EQ(HiddenLines(), (std::vector<int>{3, 4}));
  Key(Qt::Key_Down);  // over the folded lines to the next shown one
  Key(Qt::Key_Home);
  EXPECT_EQ(Status(1), "5:1");
  EXPECT_EQ(editor().LineCount(), 5);
  EXPECT_EQ(editor().GetLineText(2), "  PRINT i");
  Key(Qt::Key_S, Qt::ControlModifier);
  // The editor holds bare CR line ends and the file gets CR LF; the folded lines are written like
  // the others.
  EXPECT_EQ(ReadAll(path), "x=1\r\nFOR i=1 TO 3\r\n  PRINT i\r\nNEXT i\r\nEND");
  EXPECT_EQ(HiddenLines(), (std::vector<int>{3, 4}));
}

TEST_F(BlockMarksTest, SelectingALineInAFoldedBlockUnfoldsIt) {
  Load("FUNCTION f()\r  needle=1\rENDFUNCTION\rx=1", 1);
  ClickFoldBox(1);
  ASSERT_EQ(HiddenLines(), (std::vector<int>{2, 3}));
  state().search_text = "needle";
  Key(Qt::Key_F3);  // Find again
  EXPECT_TRUE(HiddenLines().empty());
  EXPECT_EQ(editor().selectedText(), "needle");
}

TEST_F(BlockMarksTest, GotoLabelUnfoldsTheBlockOfItsLine) {
  Load("FUNCTION f()\r  again:\r  x=1\rENDFUNCTION\rEND", 5);
  ClickFoldBox(1);
  ASSERT_EQ(HiddenLines(), (std::vector<int>{2, 3, 4}));
  bool chosen = false;
  // Queued before the command is sent, so it runs from the event loop once the list is up, even if
  // the command does not return until that window closes.
  QTimer::singleShot(0, &window(), [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // Passes over hidden windows, the main window and menus, which leaves the window holding the
      // label list.
      if (!top->isVisible() || top == &window() || qobject_cast<QMenu*>(top)) continue;
      auto* list = top->findChild<QListWidget*>("gotoList");
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 1);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->item(0)).center());
      chosen = true;
      // Checked before the window is closed: the click on the entry alone has to unfold the block
      // and select the line.
      EXPECT_TRUE(HiddenLines().empty());
      EXPECT_EQ(editor().selectedText(), "  again:");
      top->close();
    }
  });
  Command(command::kGotoLabel);
  Pump();
  // Without this the test would pass when no list window appeared, since the checks in the timer
  // would not have run.
  EXPECT_TRUE(chosen);
}

// With the stand-in compiler, whose fault line lies in a folded block.
class BlockMarksCompilerTest : public BlockMarksTest {
 protected:
  // The base SetUp is not called because it starts the window, and here zr.exe has to be in the
  // program folder before Start().
  void SetUp() override {
    ASSERT_TRUE(test::CopyFileForTest(test::BuildDir() + "zr.exe", program_.File("zr.exe")));
    Start();
    marks_ = editor().findChild<BlockMarks*>();
    state().current_source_path = games_.File("game.zra");
  }
  TempDir games_;
};

TEST_F(BlockMarksCompilerTest, TheCompilersFaultLineUnfoldsItsBlock) {
  Load("DO\r  x=1\r  IF a\rLOOP\rEND", 5);
  EXPECT_EQ(MarkedLines(), std::vector<int>{3});
  EXPECT_EQ(marks_->ReasonOn(2), "IF without ENDIF");
  ClickFoldBox(1);
  ASSERT_EQ(HiddenLines(), (std::vector<int>{2, 3, 4}));
  QString selected;
  // Runs while the message is being given, so it shows that the line is already unfolded and
  // selected by then. The selection is copied out to be compared after the key press.
  platform_.on_message = [&](const test::ScriptedPlatform::Message&) {
    selected = editor().selectedText();
    EXPECT_TRUE(HiddenLines().empty());
  };
  Key(Qt::Key_F4);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "IF without ENDIF at line 3");
  EXPECT_EQ(selected, "  IF a");
}

TEST_F(BlockMarksTest, RewritesKeepFoldsAndUndoShowsWhatItChanges) {
  Load("for i=1 to 3\r  print i\rnext i\rend", 4);
  ClickFoldBox(1);
  ASSERT_EQ(HiddenLines(), (std::vector<int>{2, 3}));
  Command(command::kFormatAll);
  Pump();
  EXPECT_EQ(editor().Text(), "FOR i=1 TO 3\r  PRINT i\rNEXT i\rEND");
  EXPECT_EQ(HiddenLines(), (std::vector<int>{2, 3}));
  Key(Qt::Key_Z, Qt::ControlModifier);  // undoes the last line's rewrite
  Key(Qt::Key_Z, Qt::ControlModifier);  // and one inside the folded block
  EXPECT_EQ(editor().GetLineText(2), "next i");
  EXPECT_TRUE(HiddenLines().empty());
}

// What Scintilla keeps per line survives Format all, wherever its changes
// start and end.
TEST_F(BlockMarksTest, FormatAllKeepsMarksFoldsColoursAndTheView) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "x" + std::to_string(i) + "=1\r";
  text +=
      "next a\rfor i=1 to 3\r  print i\r  for j=1 to 2\r    print j\r  next j\rnext i\r"
      "until b\rprint \"a\" : rem Note\r";
  for (int i = 0; i < 60; ++i) text += "y" + std::to_string(i) + "=2\r";
  // With "end" the rewriting reaches the very last line; with "END" that line already has its
  // final form and the changes stop earlier.
  for (const std::string& last : {std::string("end"), std::string("END")}) {
    SCOPED_TRACE(last);
    Load(text + last, 1);
    Send(Sci::SCI_SETFIRSTVISIBLELINE, 58);
    // The inner block is folded first, as its box is out of sight once the outer one is folded.
    // The scrolling above brings both boxes into the viewport.
    ClickFoldBox(64);  // the inner FOR
    ClickFoldBox(62);  // and the outer one around it
    const std::vector<int> hidden = HiddenLines();
    ASSERT_EQ(hidden, (std::vector<int>{63, 64, 65, 66, 67}));
    ASSERT_EQ(MarkedLines(), (std::vector<int>{61, 68}));
    std::vector<long> levels;
    for (int line = 0; line < editor().LineCount(); ++line)
      levels.push_back(Send(Sci::SCI_GETFOLDLEVEL, line));
    editor().SelectRange(59, 2, 59, 2);
    Send(Sci::SCI_SETFIRSTVISIBLELINE, 55);

    Command(command::kFormatAll);
    Pump();
    EXPECT_EQ(editor().GetLineText(62), "  PRINT i");
    EXPECT_EQ(editor().GetLineText(68), "PRINT \"a\" : REM note");
    EXPECT_EQ(HiddenLines(), hidden);
    EXPECT_EQ(MarkedLines(), (std::vector<int>{61, 68}));
    EXPECT_EQ(marks_->ReasonOn(60), "NEXT without FOR");
    for (int line = 0; line < editor().LineCount(); ++line)
      EXPECT_EQ(Send(Sci::SCI_GETFOLDLEVEL, line), levels[line]) << line;
    EXPECT_EQ(Send(Sci::SCI_GETFIRSTVISIBLELINE), 55);
    EXPECT_EQ(editor().CaretLine(), 60);
    EXPECT_EQ(editor().CaretColumn(), 2);
    // The colours of every character, once the colouring has passed where
    // it counts the text as not yet coloured, are what a fresh one gives.
    Send(Sci::SCI_COLOURISE, 0, -1);
    // Styles are kept per byte position, so the formatted text is saved with them and set again
    // below; both readings then cover the same bytes.
    const std::string formatted = editor().Text();
    std::vector<long> styles;
    for (long at = 0; at < static_cast<long>(formatted.size()); ++at)
      styles.push_back(Send(Sci::SCI_GETSTYLEAT, at));
    editor().ResetText(formatted);
    Send(Sci::SCI_COLOURISE, 0, -1);
    for (long at = 0; at < static_cast<long>(formatted.size()); ++at)
      ASSERT_EQ(Send(Sci::SCI_GETSTYLEAT, at), styles[at]) << at;
  }
}

// The marks and folds after each edit, which reads only the lines it can
// change, are what reading the whole text gives.
TEST_F(BlockMarksTest, AfterEditsAnywhereMarksAndFoldsAreThoseOfTheWholeText) {
  Load(
      "FOR i\r  IF a\r    x=1\r  ENDIF\rNEXT i\rDO\r  y\rLOOP\rREMSTART\rnote\rREMEND\r"
      "WHILE b\rENDWHILE",
      1);
  // The edits run one after another on the same text, so each position counts on the edits before
  // it: the O deleted from FOR is typed back by the next entry. Reordering or removing an entry
  // shifts the later ones.
  const struct {
    const char* what;
    int line, column;  // where the caret goes, from 1
    std::function<void()> edit;
  } kEdits[] = {
      {"a letter inside a block", 3, 5, [&] { QTest::keyClicks(&editor(), "z"); }},
      {"an opener broken", 1, 2, [&] { Key(Qt::Key_Delete); }},
      {"the opener mended", 1, 2, [&] { QTest::keyClicks(&editor(), "O"); }},
      {"a closer's line joined to the next", 4, 8, [&] { Key(Qt::Key_Delete); }},
      {"a block broken by a line end", 6, 2, [&] { Key(Qt::Key_Return); }},
      {"REMSTART opened at the start of the text", 1, 1,
       [&] { QTest::keyClicks(&editor(), "REMSTART : "); }},
      {"undone", 1, 1, [&] { Key(Qt::Key_Z, Qt::ControlModifier); }},
      {"a line added at the end", 99, 1,
       [&] {
         Key(Qt::Key_End, Qt::ControlModifier);
         Key(Qt::Key_Return);
         QTest::keyClicks(&editor(), "UNTIL x");
       }},
      {"a pasted block in the middle", 7, 1,
       [&] {
         QApplication::clipboard()->setText("DO\nFOR j\n");
         Key(Qt::Key_V, Qt::ControlModifier);
       }},
      {"the first line removed", 1, 1,
       [&] {
         Key(Qt::Key_Down, Qt::ShiftModifier);
         Key(Qt::Key_Delete);
       }},
  };
  for (const auto& e : kEdits) {
    SCOPED_TRACE(e.what);
    // 99 stands for no position: that edit moves the caret itself with Ctrl+End.
    if (e.line < 99) editor().SelectRange(e.line - 1, e.column, e.line - 1, e.column);
    e.edit();
    Settle();
    // A reading of the whole text from scratch is the yardstick for the marks and fold levels kept
    // up to date edit by edit.
    const BlockStructure whole = ReadBlockStructure(editor().Text());
    std::vector<int> faulty;
    for (const BlockFault& fault : whole.faults) {
      // A line with several faults carries one mark, so repeats are dropped. Looking at the last
      // entry is enough as long as faults come in line order.
      if (faulty.empty() || faulty.back() != fault.line + 1) faulty.push_back(fault.line + 1);
    }
    EXPECT_EQ(MarkedLines(), faulty);
    const std::vector<FoldLine> folds = FoldLines(whole);
    ASSERT_EQ(static_cast<int>(folds.size()), editor().LineCount());
    for (int line = 0; line < editor().LineCount(); ++line) {
      // Scintilla packs the depth, counted up from SC_FOLDLEVELBASE, and the header flag into one
      // number. A DO directly inside a FOR has depth 1 and the flag set.
      EXPECT_EQ(Send(Sci::SCI_GETFOLDLEVEL, line),
                (Sci::SC_FOLDLEVELBASE + folds[line].depth) |
                    (folds[line].header ? Sci::SC_FOLDLEVELHEADERFLAG : 0))
          << "line " << line + 1;
    }
  }
}

TEST_F(BlockMarksTest, ABlockThatStopsBeingOneUnfolds) {
  Load("FOR i=1 TO 3\r  PRINT i\rNEXT i\rEND", 1);
  ClickFoldBox(1);
  ASSERT_EQ(HiddenLines(), (std::vector<int>{2, 3}));
  Key(Qt::Key_End);
  Key(Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClicks(&editor(), "x=1");
  Settle();
  EXPECT_TRUE(HiddenLines().empty());
  EXPECT_EQ(MarkedLines(), std::vector<int>{3});  // the NEXT is alone now

  // A new text starts with nothing folded, even where the old one was.
  Load("FOR i=1 TO 3\r  PRINT i\rNEXT i\rEND", 4);
  ClickFoldBox(1);
  Load("DO\r  x=1\rLOOP", 3);
  EXPECT_TRUE(HiddenLines().empty());
  EXPECT_TRUE(Send(Sci::SCI_GETFOLDEXPANDED, 0));
  ClickFoldBox(1);
  EXPECT_EQ(HiddenLines(), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace zorbic
