// What every pass does after an event: the caret position in the status
// bar, the line the caret left formatted once, the quit path.
#include "app/event_pass.h"

#include <sys/stat.h>

#include <QTimer>
#include <filesystem>

#include "tests/editor_fixture.h"
#include "workspace/command_id.h"
#include "workspace/tool_window.h"

namespace zorbic {
namespace {

using test::EditorFixture;
using test::ReadAll;

// How the first start after an end names the copy kept in `home`: with the
// home folder as "~" where that is the system's notation, so that the
// name fits the field; in full on Windows, which has none.
#ifdef _WIN32
std::string ShownCopyName(const std::string& copy, const std::string&) { return copy; }
#else
std::string ShownCopyName(const std::string& copy, const std::string& home) {
  return "~" + copy.substr(home.size());
}
#endif

class EventPassTest : public EditorFixture {
 protected:
  void ClickLine(int line) {
    const long pos = editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const int x = static_cast<int>(
        editor().SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, pos));
    const int y = static_cast<int>(
        editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, pos));
    QTest::mouseClick(editor().viewport(), Qt::LeftButton, {}, QPoint(x + 1, y + 4));
    Pump();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < editor().LineCount(); ++i) lines.push_back(editor().GetLineText(i));
    return lines;
  }
};

TEST_F(EventPassTest, LeavingALineByMouseFormatsItOnce) {
  Start();
  SetText("print 1\rprint 2\rprint 3\rprint 4\rprint 5\rprint 6\rprint 7", 3);
  EXPECT_EQ(Status(1), "3:1");
  ClickLine(6);  // to line 7: line 3 is formatted
  EXPECT_EQ(Lines(), (std::vector<std::string>{"print 1", "print 2", "PRINT 3", "print 4",
                                               "print 5", "print 6", "print 7"}));
  EXPECT_EQ(Status(1), "7:1");
  // Staying on line 7 formats nothing more; typing within it neither.
  QTest::keyClicks(&editor(), "if");
  Pump();
  EXPECT_EQ(editor().GetLineText(6), "ifprint 7");
  EXPECT_EQ(editor().GetLineText(1), "print 2");
}

TEST_F(EventPassTest, EnterMovesToTheNewLineAndFormatsTheOneLeft) {
  Start();
  SetText("a\rb\rwait key");
  editor().SelectRange(2, 9, 2, 9);
  Pump();
  QTest::keyClick(&editor(), Qt::Key_Return);
  Pump();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "WAIT KEY", ""}));
  EXPECT_EQ(Status(1), "4:1");
  // The formatting is its own undo step: Undo takes back the upper case first.
  QTest::keyClick(&editor(), Qt::Key_Z, Qt::ControlModifier);
  Pump();
  EXPECT_EQ(editor().GetLineText(2), "wait key");
}

TEST_F(EventPassTest, FirstPassFormatsNothingAndShowsTheCaretOfTheLoadedFile) {
  test::WriteAll(program_.File("game.zra"), "print 1\r\nprint 2\r\n");
  Start({program_.File("game.zra")});
  EXPECT_EQ(editor().Text(), "print 1\rprint 2\r");
  EXPECT_EQ(Status(1), "3:1");
}

TEST_F(EventPassTest, ASelectionShowsItsStartLineAndItsEndColumn) {
  Start();
  SetText("PRINT\rPRINT\rab\rcd\rxyz");
  editor().SelectRange(1, 3, 1, 3);
  Pump();
  // Extend downwards with the keyboard: the start line stays.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&editor(), Qt::Key_Down, Qt::ShiftModifier);
  Pump();
  EXPECT_EQ(editor().CaretLine(), 2);
  EXPECT_EQ(Status(1), "2:" + std::to_string(editor().CaretColumn()));
  EXPECT_GT(editor().CaretColumn(), 6);
}

// Selecting upwards moves the selection's start line, so each step leaves
// a line that the pass formats; the selection must survive every one.
TEST_F(EventPassTest, ASelectionGrowsUpwardsAcrossLinesByKeyAndByMouse) {
  Start();
  SetText("print 1\rprint 2\rprint 3\rprint 4", 4);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&editor(), Qt::Key_Right);
  Pump();
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(&editor(), Qt::Key_Up, Qt::ShiftModifier);
    Pump();
  }
  EXPECT_EQ(editor().selectedText().toStdString(), "nt 2\rPRINT 3\rPRI");
  EXPECT_EQ(editor().GetLineText(3), "PRINT 4");
  EXPECT_EQ(editor().GetLineText(2), "PRINT 3");
  QTest::keyClick(&editor(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  Pump();
  EXPECT_EQ(editor().selectedText().toStdString(), "print 1\rPRINT 2\rPRINT 3\rPRI");

  // A drag from line 4 up into line 2.
  SetText("print 1\rprint 2\rprint 3\rprint 4", 4);
  const auto point = [&](int line, int column) {
    const long pos =
        editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line) + column - 1;
    return QPoint(static_cast<int>(
                      editor().SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, pos)),
                  static_cast<int>(
                      editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, pos)) +
                      4);
  };
  QWidget* view = editor().viewport();
  QTest::mousePress(view, Qt::LeftButton, {}, point(3, 4));
  Pump();
  QMouseEvent move(QEvent::MouseMove, point(1, 2), view->mapToGlobal(point(1, 2)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(view, &move);
  Pump();
  QTest::mouseRelease(view, Qt::LeftButton, {}, point(1, 2));
  Pump();
  EXPECT_EQ(editor().selectedText().toStdString(), "rint 2\rprint 3\rPRI");
}

TEST_F(EventPassTest, ClosingWhileOnTheScratchFileSavesItWithoutAQuestion) {
  Start();
  QTest::keyClicks(&editor(), "print 1");
  Pump();
  window().close();
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "print 1");
}

TEST_F(EventPassTest, CancelInTheSaveQuestionKeepsTheWindowAndTheText) {
  test::WriteAll(program_.File("game.zra"), "old\r\n");
  Start({program_.File("game.zra")});
  SetText("new text");
  platform_.message_answers.push_back(MessageAnswer::kCancel);
  window().close();
  Pump();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(editor().Text(), "new text");
  EXPECT_EQ(ReadAll(program_.File("game.zra")), "old\r\n");

  // Quit with the same answer: the same.
  platform_.message_answers.push_back(MessageAnswer::kCancel);
  QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(platform_.messages.size(), 2u);

  // No: the text is discarded and the program ends.
  platform_.message_answers.push_back(MessageAnswer::kNo);
  QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(ReadAll(program_.File("game.zra")), "old\r\n");
}

// The recovery copies in the user's data folder.
std::vector<std::string> RecoveryCopies(const std::string& folder) {
  std::vector<std::string> copies;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("recovered-", 0) == 0) copies.push_back(entry.path().string());
  }
  return copies;
}

// A desktop sends SIGKILL a few seconds after its termination request:
// the text is kept at once, while the question is still open, and the
// answer that comes after it is not acted on.
TEST_F(EventPassTest, ATerminationRequestDuringAQuestionKeepsTheTextAtOnce) {
  test::WriteAll(program_.File("game.zra"), "old\r\n");
  Start({program_.File("game.zra")});
  SetText("new text");
  std::vector<std::string> copies_while_open;
  platform_.on_message = [&](const test::ScriptedPlatform::Message&) {
    session().pass().RequestTermination();
    copies_while_open = RecoveryCopies(DataFolder());
  };
  // The user's Yes comes too late: the question counts as cancelled.
  platform_.message_answers.push_back(MessageAnswer::kYes);
  Command(command::kNew);
  ASSERT_EQ(copies_while_open.size(), 1u);
  EXPECT_EQ(ReadAll(copies_while_open[0]), "new text");
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(ReadAll(program_.File("game.zra")), "old\r\n");
  EXPECT_EQ(editor().Text(), "new text");
  EXPECT_EQ(RecoveryCopies(DataFolder()), copies_while_open);
}

// The compiler's wait and the commands after it: nothing more is saved,
// asked or started once the text is kept.
TEST_F(EventPassTest, ATerminationRequestDuringACompilerRunEndsTheCommand) {
  Start();
  SetText("print 1");
  platform_.on_run = [&](const test::ScriptedPlatform::ProcessStart&) {
    session().pass().RequestTermination();
    return true;
  };
  Command(command::kCheckSyntax);
  Command(command::kRun);
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(platform_.processes.size(), 1u);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "print 1");
}

// Tool windows run loops of their own; the request ends them too.
TEST_F(EventPassTest, ATerminationRequestWhileAToolWindowIsOpenEndsItAndTheEditor) {
  for (const int id : {command::kFind, command::kGotoLine}) {
    SCOPED_TRACE(id);
    session_.reset();
    Start();
    SetText("print 1");
    bool tool_window_seen = false;
    // Bound to the window: a command that returns before the timer leaves
    // no timer to end the next test's editor.
    QTimer::singleShot(50, &window(), [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &window() && top->isVisible() && qobject_cast<ToolWindow*>(top) != nullptr) {
          tool_window_seen = true;
        }
      }
      session().pass().RequestTermination();
    });
    Command(id);
    EXPECT_TRUE(tool_window_seen);
    EXPECT_FALSE(window().isVisible());
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(ReadAll(program_.File("default.tmp")), "print 1");
    // The next test's loops must run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
}

// Files whose bytes a load and save would change (LF line ends, a lone CR,
// no final line end) are still unchanged to the user: no copy.
TEST_F(EventPassTest, AFileTheEditorLeftUnchangedGetsNoRecoveryCopy) {
  for (const std::string& bytes : std::vector<std::string>{"PRINT 1\nPRINT 2\n", "PRINT 1\rPRINT 2",
                                                           "PRINT 1\r\nPRINT 2", ""}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    session_.reset();
    test::WriteAll(program_.File("game.zra"), bytes);
    Start({program_.File("game.zra")});
    session().pass().RequestTermination();
    Pump();
    EXPECT_EQ(ReadAll(program_.File("game.zra")), bytes);
    EXPECT_TRUE(RecoveryCopies(DataFolder()).empty());
  }
}

TEST_F(EventPassTest, ATerminationRequestAsksNothingAndKeepsEveryText) {
  struct Case {
    const char* name;
    std::string start_file;  // "" for the scratch file
    bool scratch_writable;
    std::string text;
    std::string copy;  // the recovery copy's contents; "" when none
  };
  const Case kCases[] = {
      {"scratch file", "", true, "print 1", ""},
      {"scratch file that cannot be written", "", false, "print 1", "print 1"},
      {"named file, text as on disk", "game.zra", true, "PRINT 2\r", ""},
      {"named file, text changed", "game.zra", true, "PRINT 3", "PRINT 3"},
      {"no file, nothing typed", "folder.zra", true, "", ""},
      {"a new name, nothing typed", "new.zra", true, "", ""},
      {"a new name, text typed", "new.zra", true, "print 5", "print 5"},
      {"no file, text typed", "folder.zra", true, "print 4", "print 4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    platform_ = test::ScriptedPlatform();
    for (const std::string& copy : RecoveryCopies(DataFolder())) unlink(copy.c_str());
    chmod(program_.File("default.tmp").c_str(), 0644);
    test::WriteAll(program_.File("default.tmp"), "PRINT 0\r\n");
    chmod(program_.File("default.tmp").c_str(), c.scratch_writable ? 0644 : 0444);
    test::WriteAll(program_.File("game.zra"), "PRINT 2\r\n");
    test::MakeFolder(program_.File("folder.zra"));
    if (c.start_file.empty()) {
      Start();
    } else {
      Start({program_.File(c.start_file)});
    }
    SetText(c.text);
    session().pass().RequestTermination();
    Pump();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(platform_.messages.size(), c.start_file == "folder.zra" ? 1u : 0u);
    EXPECT_EQ(ReadAll(program_.File("game.zra")), "PRINT 2\r\n");
    EXPECT_EQ(ReadAll(program_.File("default.tmp")),
              c.start_file.empty() && c.scratch_writable ? c.text : "PRINT 0\r\n");
    const std::vector<std::string> copies = RecoveryCopies(DataFolder());
    if (c.copy.empty()) {
      EXPECT_TRUE(copies.empty());
    } else {
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(ReadAll(copies[0]), c.copy);
    }
  }
}

TEST_F(EventPassTest, TheNextStartSaysOnceWhereTheRecoveryCopyIs) {
  test::WriteAll(program_.File("default.tmp"), "PRINT 1\r\n");
  chmod(program_.File("default.tmp").c_str(), 0444);
  Start();
  session().pass().RequestTermination();
  Pump();
  const std::vector<std::string> copies = RecoveryCopies(DataFolder());
  ASSERT_EQ(copies.size(), 1u);
  session_.reset();
  const std::string home = user_.path().substr(0, user_.path().size() - 1);
  const test::ScopedEnvironment environment({{"HOME", home}});
  Start();
  EXPECT_EQ(Status(0), "Text kept at exit: " + ShownCopyName(copies[0], home));
  session_.reset();
  Start();
  EXPECT_EQ(Status(0), "Ready !");
}

TEST_F(EventPassTest, IdentifiersWithoutACommandDoNothing) {
  Start();
  SetText("abc");
  for (int id : {0, 6, 99, 150, 199}) Command(id);
  Pump();
  EXPECT_EQ(editor().Text(), "abc");
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_TRUE(window().isVisible());
}

}  // namespace
}  // namespace zorbic
