// Find, Find again and the Goto windows through the real windows, with real
// clicks and keys inside their own loops.
#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;

class FindGotoTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
  }

  // Runs `command`; while its window is open, `act` drives it, then the
  // test closes it through its close box.
  void WithWindow(int command, const std::function<void(QWidget*)>& act) {
    bool ran = false;
    QTimer::singleShot(0, &window(), [&] {
      QWidget* tool = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != &window() && !qobject_cast<QMenu*>(top)) tool = top;
      ASSERT_NE(tool, nullptr);
      // Not qWaitForWindowActive: a transient window counts as active
      // already while its parent is.
      EXPECT_TRUE(QTest::qWaitFor([tool] { return QApplication::activeWindow() == tool; }));
      EXPECT_FALSE(window().isEnabled());
      // Kept above the main window by the desktop, without a taskbar entry.
      EXPECT_EQ(tool->windowHandle()->transientParent(), window().windowHandle());
      EXPECT_EQ(tool->windowType(), Qt::Dialog);
      EXPECT_TRUE(tool->isEnabled());
      act(tool);
      ran = true;
      tool->close();
    });
    Command(command);
    Pump();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(window().isEnabled());
    EXPECT_TRUE(window().isVisible());  // closing the tool window never closes the editor
  }
  void Click(QWidget* tool, const char* name) {
    auto* button = tool->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Search(QWidget* tool, const QString& text) {
    auto* field = tool->findChild<QLineEdit*>("searchText");
    field->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, text);
    }
    Click(tool, "findButton");
  }
  std::pair<long, long> Selection() {
    return {editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
            editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
  }
  void F3() {
    QTest::keyClick(&editor(), Qt::Key_F3);
    Pump();
  }
};

TEST_F(FindGotoTest, FindWindowLooksAsItShould) {
  WithWindow(command::kFind, [&](QWidget* tool) {
    EXPECT_EQ(tool->windowTitle(), "Find text");
    EXPECT_EQ(tool->size(), QSize(320, 70));
    EXPECT_EQ(tool->minimumSize(), tool->maximumSize());
    EXPECT_EQ(tool->findChild<QLineEdit*>("searchText")->geometry(), QRect(10, 10, 300, 20));
    EXPECT_EQ(tool->findChild<QPushButton*>("findButton")->geometry(), QRect(230, 40, 80, 20));
    EXPECT_EQ(tool->findChild<QPushButton*>("findButton")->text(), "Find");
    auto* box = tool->findChild<QCheckBox*>("matchCase");
    EXPECT_EQ(box->geometry(), QRect(20, 40, 80, 20));
    EXPECT_EQ(box->text(), "Match case");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(tool->findChild<QLineEdit*>("searchText")->hasFocus());
  });
  EXPECT_TRUE(editor().hasFocus());
}

TEST_F(FindGotoTest, FindStepsThroughHitsThatNeverOverlap) {
  SetText("aaaa\rbbb", 1);
  WithWindow(command::kFind, [&](QWidget* tool) {
    Search(tool, "aa");
    EXPECT_EQ(Selection(), std::make_pair(0L, 2L));
    EXPECT_EQ(Status(1), "1:3");
    Click(tool, "findButton");
    EXPECT_EQ(Selection(), std::make_pair(2L, 4L));
  });
  F3();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "TextEnd");
  EXPECT_EQ(platform_.messages[0].text, "aa not found");
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kQuestion);
  EXPECT_EQ(Selection(), std::make_pair(2L, 4L));
  // The window shows the last search text when it opens again.
  WithWindow(command::kFind, [&](QWidget* tool) {
    EXPECT_EQ(tool->findChild<QLineEdit*>("searchText")->text(), "aa");
  });
}

TEST_F(FindGotoTest, FindNeverWrapsAndSkipsWhatLiesBeforeTheCaret) {
  SetText("key\rxx key\rkey", 2);
  editor().SelectRange(1, 4, 1, 4);  // line 2, after "xx " and before its "key"
  Pump();
  WithWindow(command::kFind, [&](QWidget* tool) {
    Search(tool, "xx");  // lies before the caret on its line, and above
    EXPECT_EQ(platform_.messages.size(), 1u);
    Search(tool, "key");
    EXPECT_EQ(Selection(), std::make_pair(7L, 10L));  // the caret line's own, after the caret
    Click(tool, "findButton");
    EXPECT_EQ(Selection(), std::make_pair(11L, 14L));  // then the later line
  });
}

TEST_F(FindGotoTest, FindAgainBeforeAnySearchFindsNothing) {
  SetText("abc", 1);
  F3();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, " not found");
}

// The main window's popup rule once took the Find field's own menu away.
// "Match case" once showed as "Match cas": the desktop font was too wide
// for its 80 pixels. Whatever the desktop's font, every caption fits.
TEST_F(FindGotoTest, EveryCaptionFitsItsFixedBoxAtAnyDesktopFont) {
  const QFont desktop = QApplication::font();
  for (int pixels : {11, 13, 16, 22}) {
    SCOPED_TRACE(pixels);
    QFont large = desktop;
    large.setPixelSize(pixels);
    QApplication::setFont(large);
    for (int id : {command::kFind, command::kGotoLine}) {
      WithWindow(id, [&](QWidget* tool) {
        for (QAbstractButton* button : tool->findChildren<QAbstractButton*>()) {
          SCOPED_TRACE(button->text().toStdString());
          const QFontMetrics metrics(button->font());
          EXPECT_LE(metrics.horizontalAdvance(button->text()), button->width() - 4);
          EXPECT_LE(metrics.height(), button->height());
          if (qobject_cast<QCheckBox*>(button) != nullptr) {
            EXPECT_LE(button->sizeHint().width(), button->width());
          }
        }
      });
    }
  }
  QApplication::setFont(desktop);
}

// The Find window once shrank its text to fit fixed controls: with a
// large desktop font its controls grow instead, the window with them.
TEST_F(FindGotoTest, TheFindWindowGrowsWithALargeDesktopFont) {
  const QFont desktop = QApplication::font();
  QFont large = desktop;
  large.setPointSize(16);
  QApplication::setFont(large);
  SetText("print 1\rprint 2", 1);
  WithWindow(command::kFind, [&](QWidget* tool) {
    EXPECT_EQ(QFontInfo(tool->font()).pixelSize(), QFontInfo(large).pixelSize());
    EXPECT_GT(tool->width(), 320);
    EXPECT_GT(tool->height(), 70);
    auto* field = tool->findChild<QLineEdit*>("searchText");
    EXPECT_GE(field->height(), field->sizeHint().height());
    std::vector<QRect> taken;
    for (QWidget* control : tool->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(tool->rect().contains(control->geometry()));
      EXPECT_GE(control->width(), control->sizeHint().width());
      for (const QRect& other : taken) EXPECT_FALSE(other.intersects(control->geometry()));
      taken.push_back(control->geometry());
    }
    EXPECT_EQ(taken.size(), 3u);
    // It still finds.
    Search(tool, "2");
    EXPECT_EQ(editor().selectedText(), "2");
  });
  QApplication::setFont(desktop);
}

TEST_F(FindGotoTest, TheFindFieldKeepsItsOwnContextMenu) {
  SetText("abc", 1);
  QStringList offered;
  WithWindow(command::kFind, [&](QWidget* tool) {
    auto* field = tool->findChild<QLineEdit*>("searchText");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    Pump();
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) offered << action->text().split('\t').first();
      menu->close();
    }
    EXPECT_FALSE(window().popup_menu()->isVisible());
  });
  EXPECT_TRUE(offered.contains("&Paste")) << offered.join(", ").toStdString();
}

TEST_F(FindGotoTest, TheNotFoundMessageShowsTheSearchTextAsTyped) {
  SetText("abc", 1);
  state().search_text = "\xE9t\xE9 \x80";  // the 8-bit form of what was typed
  F3();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "\u00E9t\u00E9 \u20AC not found");
}

TEST_F(FindGotoTest, AnEmptySearchLeavesACaretAtTheSelectionsEnd) {
  SetText("hello world", 1);
  editor().SelectRange(0, 2, 0, 5);
  WithWindow(command::kFind, [&](QWidget* tool) {
    Search(tool, "");
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_EQ(Selection(), std::make_pair(4L, 4L));
  });
}

TEST_F(FindGotoTest, MatchCaseMeansWhatItSays) {
  SetText("x\rPrint A", 1);
  WithWindow(command::kFind, [&](QWidget* tool) {
    Search(tool, "pRINT");
    EXPECT_EQ(platform_.messages.size(), 1u);  // ticked: exact case, no hit
    QTest::mouseClick(tool->findChild<QCheckBox*>("matchCase"), Qt::LeftButton);
    EXPECT_FALSE(tool->findChild<QCheckBox*>("matchCase")->isChecked());
    Click(tool, "findButton");
    EXPECT_EQ(editor().selectedText(), "Print");  // the line's own characters
  });
  EXPECT_TRUE(state().ignore_case);
}

TEST_F(FindGotoTest, ASelectionAcrossLinesStartsTheSearchFromItsEndColumn) {
  SetText("ab\rcdefgh\rxab", 1);
  editor().SendScintilla(QsciScintillaBase::SCI_SETSEL, 1L, 6L);  // line 1 col 2 to line 2 col 3
  Pump();
  state().search_text = "ab";
  F3();
  // The end column (6) lies past the end of "ab": the search goes on from
  // line 2, inside the old selection, and finds the "ab" of line 3.
  EXPECT_EQ(Selection(), std::make_pair(11L, 13L));
}

TEST_F(FindGotoTest, FindAgainKeepsItsHitSelectedOnAnotherLine) {
  SetText("print 1\rx\rneedle", 1);
  state().search_text = "needle";
  F3();
  Pump();
  EXPECT_EQ(editor().selectedText(), "needle");
  EXPECT_EQ(editor().GetLineText(0), "print 1");  // the line it left is not formatted
  F3();
  EXPECT_EQ(platform_.messages.size(), 1u);  // a hit ending the last line: nothing after it
}

TEST_F(FindGotoTest, AfterTheFindWindowTheLineTheCaretLeftIsFormatted) {
  SetText("print 1\rx\rneedle", 1);
  WithWindow(command::kFind, [&](QWidget* tool) { Search(tool, "needle"); });
  EXPECT_EQ(editor().GetLineText(0), "PRINT 1");
  EXPECT_EQ(editor().selectedText(), "needle");  // the formatter keeps the hit selected
  EXPECT_EQ(editor().CaretLine(), 3);
}

TEST_F(FindGotoTest, GotoLineShowsAndSelectsTheLineOfItsScrollBar) {
  SetText("1\r2\r3\r4\rfifth\r\r7", 5);
  WithWindow(command::kGotoLine, [&](QWidget* tool) {
    EXPECT_EQ(tool->size(), QSize(320, 70));
    EXPECT_EQ(tool->windowTitle(), "Goto line 5");
    auto* bar = tool->findChild<QScrollBar*>("lineBar");
    EXPECT_EQ(bar->geometry(), QRect(10, 10, 300, 20));
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 7);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(tool->findChild<QPushButton*>("goButton")->text(), "Go !");
    Click(tool, "goButton");
    EXPECT_EQ(editor().selectedText(), "fifth");
    EXPECT_EQ(Status(1), "5:6");
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(tool->windowTitle(), "Goto line 6");
    Click(tool, "goButton");  // an empty line: a caret at its column 1
    EXPECT_EQ(Selection(), std::make_pair(14L, 14L));
    EXPECT_EQ(Status(1), "6:1");
  });
}

TEST_F(FindGotoTest, GotoLineWorksFromTheKeyboard) {
  std::string text = "line 1";
  for (int i = 2; i <= 200; ++i) text += "\rline " + std::to_string(i);
  SetText(text, 5);
  const int screenful =
      static_cast<int>(editor().SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) - 1;
  ASSERT_GT(screenful, 1);
  WithWindow(command::kGotoLine, [&](QWidget* tool) {
    auto* bar = tool->findChild<QScrollBar*>("lineBar");
    ASSERT_TRUE(bar->hasFocus());
    const struct {
      Qt::Key key;
      int line;
    } kSteps[] = {{Qt::Key_Right, 6},
                  {Qt::Key_Down, 7},
                  {Qt::Key_Left, 6},
                  {Qt::Key_Up, 5},
                  {Qt::Key_PageDown, 5 + screenful},
                  {Qt::Key_PageUp, 5},
                  {Qt::Key_End, 200},
                  {Qt::Key_Home, 1}};
    for (const auto& step : kSteps) {
      QTest::keyClick(QApplication::focusWidget(), step.key);
      EXPECT_EQ(bar->value(), step.line) << step.key;
      EXPECT_EQ(tool->windowTitle(), QString("Goto line %1").arg(step.line));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // presses "Go !"
    EXPECT_EQ(editor().selectedText(), "line 2");
    EXPECT_EQ(Status(1), "2:7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(editor().selectedText(), "line 200");
    EXPECT_TRUE(tool->findChild<QPushButton*>("goButton")->isDefault());
  });
}

TEST_F(FindGotoTest, EnterInTheFindWindowFinds) {
  SetText("aaaa", 1);
  WithWindow(command::kFind, [&](QWidget* tool) {
    auto* field = tool->findChild<QLineEdit*>("searchText");
    auto* find = tool->findChild<QPushButton*>("findButton");
    EXPECT_TRUE(find->isDefault());
    QTest::keyClicks(field, "aa");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Selection(), std::make_pair(0L, 2L));
    find->setFocus();
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(Selection(), std::make_pair(2L, 4L));
    auto* box = tool->findChild<QCheckBox*>("matchCase");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Enter);  // the default button, wherever the focus is
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].text, "aa not found");
  });
}

// Escape is the close box of the Find and Goto windows: the editor takes
// the input again, the line the caret left is formatted, and the editor
// goes on.
TEST_F(FindGotoTest, EscapeClosesFindAndTheGotoWindows) {
  const struct {
    int command;
    const char* focus;  // the control that holds the focus when the window opens
  } kWindows[] = {{command::kFind, "searchText"},
                  {command::kGotoLine, "lineBar"},
                  {command::kGotoLabel, "gotoList"},
                  {command::kGotoFunction, "gotoList"}};
  for (const auto& w : kWindows) {
    SCOPED_TRACE(w.command);
    SetText("print 1\rthere:\rfunction f()", 1);
    bool escaped = false;
    QTimer::singleShot(0, &window(), [&] {
      QWidget* tool = QApplication::activeModalWidget();
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != &window()) tool = top;
      ASSERT_NE(tool, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([tool] { return QApplication::activeWindow() == tool; }));
      EXPECT_EQ(QApplication::focusWidget()->objectName(), w.focus);
      // Away from line 1, so that leaving it formats it.
      editor().SelectRange(2, 1, 2, 1);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      escaped = true;
    });
    // Should Escape fail, the window is closed by its close box instead,
    // so the test ends rather than hangs.
    QTimer fallback;
    fallback.setSingleShot(true);
    bool fell_back = false;
    QObject::connect(&fallback, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != &window()) {
          fell_back = true;
          top->close();
        }
    });
    fallback.start(3000);
    Command(w.command);
    Pump();
    EXPECT_TRUE(escaped);
    EXPECT_FALSE(fell_back);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_TRUE(window().isEnabled());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(editor().hasFocus());
    EXPECT_EQ(editor().GetLineText(0), "PRINT 1");
  }
}

// Qt makes entry 0 current without choosing it, so the first Down once
// jumped to entry 1.
TEST_F(FindGotoTest, TheFirstDownOrHomeChoosesTheFirstEntry) {
  SetText("first:\rfunction a()\rsecond:\rfunction b()\rthird:", 5);
  for (int id : {command::kGotoLabel, command::kGotoFunction}) {
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Home}) {
      SCOPED_TRACE(id * 1000 + key);
      WithWindow(id, [&](QWidget* tool) {
        auto* list = tool->findChild<QListWidget*>("gotoList");
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClick(list, key);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(editor().selectedText(), id == command::kGotoLabel ? "first:" : "function a()");
        EXPECT_EQ(tool->windowTitle(),
                  id == command::kGotoLabel ? "Goto label first:" : "Goto function a()");
        QTest::keyClick(list, Qt::Key_Down);  // and on from there
        EXPECT_EQ(editor().selectedText(), id == command::kGotoLabel ? "second:" : "function b()");
      });
    }
  }
}

TEST_F(FindGotoTest, GotoLineOnOneLine) {
  SetText("only", 1);
  WithWindow(command::kGotoLine, [&](QWidget* tool) {
    auto* bar = tool->findChild<QScrollBar*>("lineBar");
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 1);
    Click(tool, "goButton");
    EXPECT_EQ(editor().selectedText(), "only");
  });
}

// Every entry took the first one's width: longer ones ended in "..." and
// the horizontal bar had nothing to scroll.
TEST_F(FindGotoTest, GotoListsShowWholeEntriesAndScrollSideways) {
  const std::string wide(120, 'w');
  SetText("a:\r" + wide + ":\rfunction f()\rfunction " + wide + "()", 1);
  for (int id : {command::kGotoLabel, command::kGotoFunction}) {
    WithWindow(id, [&](QWidget* tool) {
      auto* list = tool->findChild<QListWidget*>("gotoList");
      ASSERT_EQ(list->count(), 2);
      QListWidgetItem* longer = list->item(1);
      const QFontMetrics metrics(list->font());
      EXPECT_GE(list->visualItemRect(longer).width(), metrics.horizontalAdvance(longer->text()));
      QScrollBar* bar = list->horizontalScrollBar();
      EXPECT_GT(bar->maximum(), 0);
      bar->setValue(bar->maximum());
      EXPECT_LE(list->visualItemRect(longer).right(), list->viewport()->width() + 4);
      EXPECT_GE(list->visualItemRect(longer).left() + metrics.horizontalAdvance(longer->text()),
                list->viewport()->width() - 20);
      EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    });
  }
}

TEST_F(FindGotoTest, GotoLabelListsLinesEndingInAColonAndJumps) {
  std::string text = "main:\r  indented:\rmain: \r\rx=1 : y=2:\rrem see:\r";
  for (int i = 0; i < 60; ++i) text += "print " + std::to_string(i) + "\r";
  text += "far:";
  for (int i = 0; i < 60; ++i) text += "\rprint " + std::to_string(i);
  SetText(text, 1);
  WithWindow(command::kGotoLabel, [&](QWidget* tool) {
    EXPECT_EQ(tool->windowTitle(), "Goto label");
    EXPECT_EQ(tool->size(), QSize(320, 320));
    auto* list = tool->findChild<QListWidget*>("gotoList");
    EXPECT_EQ(list->geometry(), QRect(10, 10, 300, 300));
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    EXPECT_EQ(entries, (QStringList{"main:", "  indented:", "x=1 : y=2:", "rem see:", "far:"}));
    EXPECT_FALSE(editor().hasSelectedText());  // the list's focus alone jumps nowhere
    const QRect far = list->visualItemRect(list->item(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, far.center());
    EXPECT_EQ(editor().selectedText(), "far:");
    EXPECT_EQ(tool->windowTitle(), "Goto label far:");
    // Shown as the top line of the view.
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 66);
    // A double click repeats the jump.
    editor().SelectRange(0, 1, 0, 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, far.center());
    EXPECT_EQ(editor().selectedText(), "far:");
    EXPECT_EQ(state().goto_line_table, (std::vector<int>{0, 1, 4, 5, 66}));
  });
}

TEST_F(FindGotoTest, GotoFunctionListsHeadsAndRetitlesInLowerCase) {
  SetText(
      "Function Move(X)\rx = myfunction(1)\rrem a function\rEXITFUNCTION\rENDFUNCTION\r"
      "function a : endfunction\rprint",
      7);
  WithWindow(command::kGotoFunction, [&](QWidget* tool) {
    EXPECT_EQ(tool->windowTitle(), "Goto function");
    auto* list = tool->findChild<QListWidget*>("gotoList");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), "EXITFUNCTION");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(tool->windowTitle(), "Goto function move(x)");
    EXPECT_EQ(editor().selectedText(), "Function Move(X)");
  });
  // The line the caret left (7) is formatted after the window closes.
  EXPECT_EQ(editor().GetLineText(6), "PRINT");
}

TEST_F(FindGotoTest, AnEmptyListDoesNothing) {
  SetText("print 1", 1);
  WithWindow(command::kGotoLabel, [&](QWidget* tool) {
    EXPECT_EQ(tool->findChild<QListWidget*>("gotoList")->count(), 0);
    QTest::keyClick(tool->findChild<QListWidget*>("gotoList"), Qt::Key_Down);
  });
  EXPECT_EQ(editor().Text(), "print 1");
}

}  // namespace
}  // namespace zorbic
