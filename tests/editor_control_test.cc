// The text control through the real widget, offscreen: line numbering,
// line rewrites and their undo, selections, the capacity, and the
// Windows-1252 edges of keyboard and clipboard.
#include "editor/editor_control.h"

#include <Qsci/qscicommandset.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "tools/keyword_table.h"

namespace zorbic {
namespace {

using Sci = QsciScintillaBase;

// `size` characters in lines of 63 letters, so no line is huge.
std::string Filler(int size) {
  std::string text;
  text.reserve(static_cast<size_t>(size));
  while (static_cast<int>(text.size()) < size) {
    text.push_back(text.size() % 64 == 63 ? '\r' : 'a');
  }
  return text;
}

class EditorControlTest : public ::testing::Test {
 protected:
  // The colouring reads the keyword table, as the program loads it first.
  EditorControlTest() { LoadKeywordTable(); }

  long Anchor() const { return editor_.SendScintilla(Sci::SCI_GETANCHOR); }
  long Caret() const { return editor_.SendScintilla(Sci::SCI_GETCURRENTPOS); }
  std::string Selected() const {
    const long start = editor_.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = editor_.SendScintilla(Sci::SCI_GETSELECTIONEND);
    return editor_.Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  }
  bool CanUndo() const { return editor_.SendScintilla(Sci::SCI_CANUNDO) != 0; }
  void SetSelection(long anchor, long caret) {
    editor_.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
  }
  // A key press carrying text, as a keyboard layout with that character
  // would send it (QTest::keyClicks only handles Latin-1).
  void Type(const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&editor_, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&editor_, &release);
  }

  EditorControl editor_;
};

TEST_F(EditorControlTest, EmptyControlHasOneEmptyLine) {
  EXPECT_EQ(editor_.LineCount(), 1);
  EXPECT_EQ(editor_.GetLineText(0), "");
  EXPECT_EQ(editor_.CaretLine(), 1);
  EXPECT_EQ(editor_.CaretColumn(), 1);
  EXPECT_EQ(editor_.TextLength(), 0);
  EXPECT_EQ(editor_.Text(), "");
}

TEST_F(EditorControlTest, ConfigurationIsEightBitCrUnwrappedOnLightBlue) {
  EXPECT_EQ(editor_.SendScintilla(Sci::SCI_GETCODEPAGE), 0);
  EXPECT_EQ(editor_.SendScintilla(Sci::SCI_GETEOLMODE), Sci::SC_EOL_CR);
  EXPECT_EQ(editor_.SendScintilla(Sci::SCI_GETWRAPMODE), Sci::SC_WRAP_NONE);
  const long blue = 184 | (220 << 8) | (240 << 16);  // Scintilla colours are BGR
  EXPECT_EQ(
      editor_.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT)),
      blue);
  EXPECT_EQ(editor_.SendScintilla(Sci::SCI_STYLEGETBACK, 0UL), blue);
  EXPECT_EQ(editor_.contextMenuPolicy(), Qt::NoContextMenu);

  // Enter inserts the CR the line model is built on, never an LF.
  QTest::keyClicks(&editor_, "ab");
  QTest::keyClick(&editor_, Qt::Key_Return);
  QTest::keyClicks(&editor_, "c");
  EXPECT_EQ(editor_.Text(), "ab\rc");
  EXPECT_EQ(editor_.LineCount(), 2);
}

TEST_F(EditorControlTest, DisablingKeepsTheBackground) {
  // The main window is disabled during every compiler run; a grey editor
  // for that time would flash.
  const long before =
      editor_.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT));
  const long fore_before =
      editor_.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(Sci::STYLE_DEFAULT));
  editor_.setEnabled(false);
  EXPECT_EQ(
      editor_.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT)),
      before);
  EXPECT_EQ(
      editor_.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(Sci::STYLE_DEFAULT)),
      fore_before);
  editor_.setEnabled(true);
  EXPECT_EQ(
      editor_.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT)),
      before);
}

TEST_F(EditorControlTest, CaretLineAndColumnCountFromTheSelectionStart) {
  struct Case {
    const char* name;
    std::string text;
    long anchor;
    long caret;
    int line;
    int column;
  };
  const std::vector<Case> cases = {
      {"caret after c", "ab\rcd", 4, 4, 2, 2},
      {"caret at start", "ab\rcd", 0, 0, 1, 1},
      {"caret at end of a line", "ab\rcd", 2, 2, 1, 3},
      // From line 2 column 3 to line 3 column 2: five letters, the break and
      // one character after the start of line 2.
      {"selection over a break", "10\rPRINT\rxy", 5, 10, 2, 8},
      {"same, selected backwards", "10\rPRINT\rxy", 10, 5, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor_.ResetText(c.text);
    SetSelection(c.anchor, c.caret);
    EXPECT_EQ(editor_.CaretLine(), c.line);
    EXPECT_EQ(editor_.CaretColumn(), c.column);
  }
  editor_.ResetText("ab\rcd");
  EXPECT_EQ(editor_.GetLineText(1), "cd");
}

TEST_F(EditorControlTest, GetLineTextNeverReturnsABreakAndIgnoresBadIndices) {
  editor_.ResetText("one\rtwo\r\rfour");
  EXPECT_EQ(editor_.LineCount(), 4);
  EXPECT_EQ(editor_.GetLineText(0), "one");
  EXPECT_EQ(editor_.GetLineText(2), "");
  EXPECT_EQ(editor_.GetLineText(3), "four");
  EXPECT_EQ(editor_.GetLineText(-1), "");
  EXPECT_EQ(editor_.GetLineText(4), "");
}

TEST_F(EditorControlTest, LongLineIsReadWhole) {
  std::string line(100000, 'x');
  line[0] = 'A';
  line.back() = 'Z';
  editor_.ResetText(line + "\rend");
  EXPECT_EQ(editor_.GetLineText(0), line);
  EXPECT_EQ(editor_.GetLineText(1), "end");
}

TEST_F(EditorControlTest, SetLineTextReplacesTheLineAsOneUndoStep) {
  editor_.ResetText("abc\rdef");
  editor_.SetLineText(0, "XYZ");
  EXPECT_EQ(editor_.Text(), "XYZ\rdef");
  EXPECT_EQ(Anchor(), 3);
  EXPECT_EQ(Caret(), 3);

  editor_.Undo();
  EXPECT_EQ(editor_.Text(), "abc\rdef");
  EXPECT_FALSE(CanUndo());
  editor_.Redo();
  EXPECT_EQ(editor_.Text(), "XYZ\rdef");

  // Two rewrites are two steps, not merged into one.
  editor_.SetLineText(1, "Q");
  EXPECT_EQ(editor_.Text(), "XYZ\rQ");
  editor_.Undo();
  EXPECT_EQ(editor_.Text(), "XYZ\rdef");
}

TEST_F(EditorControlTest, SetLineTextCases) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string new_text;
    std::string expected;
    long caret;
  };
  const std::vector<Case> cases = {
      {"last line without break", "abc\rdef", 1, "xy", "abc\rxy", 6},
      {"emptied line keeps its break", "abc\rdef", 0, "", "\rdef", 0},
      {"longer text", "a\rb\rc", 1, "middle", "a\rmiddle\rc", 8},
      {"CR splits the line", "abc\rdef", 0, "a\rb", "a\rb\rdef", 3},
      // The way a file is loaded: each line plus CR onto the empty last line.
      {"append onto the empty last line", "a\r", 1, "x\r", "a\rx\r", 4},
      {"append onto an empty control", "", 0, "first\r", "first\r", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor_.ResetText(c.text);
    SetSelection(0, 1);  // a selection that the rewrite must not keep
    const int lines_before = editor_.LineCount();
    editor_.SetLineText(c.line, c.new_text);
    EXPECT_EQ(editor_.Text(), c.expected);
    EXPECT_EQ(editor_.LineCount(), lines_before + static_cast<int>(std::count(
                                                      c.new_text.begin(), c.new_text.end(), '\r')));
    EXPECT_EQ(Anchor(), c.caret);
    EXPECT_EQ(Caret(), c.caret);
  }
}

TEST_F(EditorControlTest, SetLineTextOfNoLineChangesNothing) {
  editor_.ResetText("abc\rdef");
  SetSelection(1, 2);
  for (int line : {-1, 2, 1000}) {
    SCOPED_TRACE(line);
    editor_.SetLineText(line, "XYZ");
    EXPECT_EQ(editor_.Text(), "abc\rdef");
    EXPECT_EQ(Anchor(), 1);
    EXPECT_EQ(Caret(), 2);
    EXPECT_FALSE(CanUndo());
  }
}

TEST_F(EditorControlTest, LoadingLineByLineEndsWithAnEmptyLine) {
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back("line " + std::to_string(i));
  std::string expected;
  for (const std::string& line : lines) {
    editor_.SetLineText(editor_.LineCount() - 1, line + "\r");
    expected += line + "\r";
  }
  EXPECT_EQ(editor_.LineCount(), 301);
  EXPECT_EQ(editor_.Text(), expected);
  EXPECT_EQ(editor_.GetLineText(299), "line 299");
  EXPECT_EQ(editor_.GetLineText(300), "");
}

TEST_F(EditorControlTest, EveryByteButTheBreaksIsOnePosition) {
  std::string bytes;
  for (int b = 1; b <= 0xFF; ++b) {
    if (b != '\r' && b != '\n') bytes.push_back(static_cast<char>(b));
  }
  editor_.SetLineText(0, bytes);
  EXPECT_EQ(editor_.LineCount(), 1);
  EXPECT_EQ(editor_.TextLength(), static_cast<int>(bytes.size()));
  EXPECT_EQ(editor_.GetLineText(0), bytes);
  EXPECT_EQ(editor_.Text(), bytes);
  EXPECT_EQ(editor_.CaretColumn(), static_cast<int>(bytes.size()) + 1);
}

TEST_F(EditorControlTest, SelectRangeSelectsWithTheCaretAtTheEnd) {
  editor_.ResetText("PRINT\rab");
  editor_.SelectRange(0, 2, 0, 5);
  EXPECT_EQ(Selected(), "RIN");
  EXPECT_EQ(Anchor(), 1);
  EXPECT_EQ(Caret(), 4);

  editor_.SelectRange(0, 3, 0, 3);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Caret(), 2);

  // A column past the end of the line reaches into the next one.
  editor_.SelectRange(0, 8, 0, 8);
  EXPECT_EQ(editor_.CaretLine(), 2);
  EXPECT_EQ(editor_.CaretColumn(), 2);

  // Nothing reaches outside the text.
  editor_.SelectRange(1, 1, 1, 1000);
  EXPECT_EQ(Selected(), "ab");
}

TEST_F(EditorControlTest, SelectRangeOfNoLineGoesToTheEnd) {
  editor_.ResetText("PRINT\rab\rc");
  for (int line : {editor_.LineCount(), -1, 1000}) {
    SCOPED_TRACE(line);
    editor_.SelectRange(0, 2, 0, 4);
    editor_.SelectRange(line, 1, line, 1);
    EXPECT_EQ(Anchor(), editor_.TextLength());
    EXPECT_EQ(Caret(), editor_.TextLength());
  }
}

TEST_F(EditorControlTest, GotoThroughTheEndShowsTheTargetAsTopLine) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line\r";
  editor_.resize(400, 300);
  editor_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
  editor_.ResetText(text);
  editor_.SelectRange(0, 1, 0, 1);
  ASSERT_EQ(editor_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 0);

  editor_.SelectRange(editor_.LineCount(), 1, editor_.LineCount(), 1);
  const long on_screen = editor_.SendScintilla(Sci::SCI_LINESONSCREEN);
  ASSERT_GT(on_screen, 2);
  EXPECT_GE(editor_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) + on_screen, 2000);

  editor_.SelectRange(1200, 1, 1200, 1);
  EXPECT_EQ(editor_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 1200);
}

TEST_F(EditorControlTest, ResetAndClearReplaceEverything) {
  editor_.SetLineText(0, "typed");
  ASSERT_TRUE(CanUndo());
  editor_.ResetText("new\rtext");
  EXPECT_EQ(editor_.Text(), "new\rtext");
  EXPECT_EQ(editor_.LineCount(), 2);
  EXPECT_EQ(Caret(), 8);
  EXPECT_FALSE(CanUndo());

  editor_.ClearText();
  EXPECT_EQ(editor_.Text(), "");
  EXPECT_EQ(editor_.LineCount(), 1);
  EXPECT_EQ(editor_.GetLineText(0), "");
}

TEST_F(EditorControlTest, TypingStopsAtTheCapacity) {
  editor_.ResetText(Filler(EditorControl::kCapacity - 1));
  QTest::keyClicks(&editor_, "xy");
  EXPECT_EQ(editor_.TextLength(), EditorControl::kCapacity);
  EXPECT_EQ(editor_.Text().substr(editor_.Text().size() - 2), "ax");

  QTest::keyClick(&editor_, Qt::Key_Return);
  Type(QString::fromUtf8("€"));
  EXPECT_EQ(editor_.TextLength(), EditorControl::kCapacity);

  // Typing over a selection frees its room first.
  SetSelection(0, 1);
  QTest::keyClicks(&editor_, "z");
  EXPECT_EQ(editor_.TextLength(), EditorControl::kCapacity);
  EXPECT_EQ(editor_.Text()[0], 'z');
}

TEST_F(EditorControlTest, OwnEditsAreNotLimited) {
  // A large file must not be shortened silently on its way in.
  editor_.ResetText(Filler(EditorControl::kCapacity));
  editor_.SetLineText(editor_.LineCount() - 1, "beyond\r");
  EXPECT_EQ(editor_.TextLength(), EditorControl::kCapacity + 7);
}

// A paste cut at the limit once ended mid-line without a word (1,186 of
// 2,000 lines arrived): what does not fit is refused whole, and said.
TEST_F(EditorControlTest, APasteThatWouldPassTheCapacityIsRefusedWhole) {
  struct Case {
    const char* name;
    int free;
    int selected;
    QString clipboard;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"fits exactly", 10, 0, "0123456789", true},
      {"one too many", 9, 0, "0123456789", false},
      {"selection counts as room", 5, 5, "0123456789", true},
      {"full", 0, 0, "0", false},
      // Counted after CR LF became CR.
      {"line ends counted as one", 5, 0, "0\r\n1\r\n2", true},
  };
  QStringList notices;
  QObject::connect(&editor_, &EditorControl::Notice,
                   [&notices](const QString& text) { notices << text; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    const int start_length = EditorControl::kCapacity - c.free;
    const std::string before = Filler(start_length - 1) + "#";
    editor_.ResetText(before);
    SetSelection(start_length - c.selected, start_length);
    QGuiApplication::clipboard()->setText(c.clipboard);
    editor_.Paste();
    const std::string text = editor_.Text();
    if (c.taken) {
      const std::string pasted = EncodeWindows1252(c.clipboard.split("\r\n").join("\r"));
      EXPECT_EQ(text, before.substr(0, start_length - c.selected) + pasted);
      EXPECT_TRUE(notices.isEmpty());
    } else {
      EXPECT_EQ(text, before);  // nothing of it, and the selection stays
      EXPECT_EQ(Anchor(), start_length - c.selected);
      EXPECT_EQ(Caret(), start_length);
      ASSERT_EQ(notices.size(), 1);
      EXPECT_EQ(notices[0], QString("Paste refused: its %1 characters would take the text past the "
                                    "limit of 524288")
                                .arg(c.clipboard.size()));
    }
  }
}

// A character the code page lacks became '?' without a word.
TEST_F(EditorControlTest, CharactersWithoutAByteBecomeQuestionMarksAndAreCounted) {
  QStringList notices;
  QObject::connect(&editor_, &EditorControl::Notice,
                   [&notices](const QString& text) { notices << text; });
  editor_.ResetText("ab");
  SetSelection(1, 1);
  Type(QString::fromUtf8("→"));
  EXPECT_EQ(editor_.Text(), "a?b");
  EXPECT_EQ(notices, QStringList{"1 character that Windows-1252 cannot hold became \"?\""});
  editor_.Undo();  // typed like any other character
  EXPECT_EQ(editor_.Text(), "ab");

  notices.clear();
  QGuiApplication::clipboard()->setText(QString::fromUtf8("ł€→x"));
  editor_.Paste();
  EXPECT_EQ(editor_.Text(), "a?\x80?xb");
  EXPECT_EQ(notices, QStringList{"2 characters that Windows-1252 cannot hold became \"?\""});

  // What the code page holds passes without a word.
  notices.clear();
  Type(QString::fromUtf8("é"));
  QGuiApplication::clipboard()->setText(QString::fromUtf8("€é"));
  editor_.Paste();
  EXPECT_TRUE(notices.isEmpty());

  // Refused at the capacity: nothing became anything.
  editor_.ResetText(Filler(EditorControl::kCapacity));
  Type(QString::fromUtf8("ł"));
  EXPECT_EQ(editor_.TextLength(), EditorControl::kCapacity);
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(EditorControlTest, PastedLineEndsBecomeCr) {
  editor_.ResetText("<>");
  SetSelection(1, 1);
  QGuiApplication::clipboard()->setText("a\r\nb\nc");
  editor_.Paste();
  EXPECT_EQ(editor_.Text(), "<a\rb\rc>");
  EXPECT_EQ(editor_.LineCount(), 3);
  EXPECT_EQ(editor_.GetLineText(1), "b");

  editor_.Undo();
  EXPECT_EQ(editor_.Text(), "<>");
}

TEST_F(EditorControlTest, DroppedTextGetsCrLineEndsToo) {
  editor_.resize(300, 200);
  editor_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
  QMimeData data;
  data.setText(QString::fromUtf8("a\nb\r\n€"));
  const QPoint at(2, 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_.viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_.viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor_.viewport(), &drop);
  EXPECT_EQ(editor_.Text(), "a\rb\r\x80");
  EXPECT_EQ(editor_.LineCount(), 3);
}

TEST_F(EditorControlTest, ClipboardSpeaksWindows1252) {
  editor_.ResetText("\x80 \x9F \x81 \xE9");
  SetSelection(0, editor_.TextLength());
  editor_.Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("€ Ÿ \u0081 é"));

  // And back, replacing the selection.
  editor_.Paste();
  EXPECT_EQ(editor_.Text(), "\x80 \x9F \x81 \xE9");

  SetSelection(0, 2);
  editor_.Cut();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("€ "));
  EXPECT_EQ(editor_.Text(), "\x9F \x81 \xE9");
  editor_.Undo();
  EXPECT_EQ(editor_.Text(), "\x80 \x9F \x81 \xE9");

  // Copied lines carry the desktop's line ends, and come back as CR.
  editor_.ResetText("one\rtwo");
  SetSelection(0, editor_.TextLength());
  editor_.Copy();
#ifdef _WIN32
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\r\ntwo");
#else
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\ntwo");
#endif
  editor_.Paste();
  EXPECT_EQ(editor_.Text(), "one\rtwo");

  // What the code page cannot hold arrives as '?'.
  editor_.ClearText();
  QGuiApplication::clipboard()->setText(QString::fromUtf8("‚x中"));
  editor_.Paste();
  EXPECT_EQ(editor_.Text(), "\x82x?");
}

TEST_F(EditorControlTest, TypedWindows1252CharactersArriveAsTheirByte) {
  struct Case {
    const char* typed;
    char byte;
  };
  const std::vector<Case> cases = {
      {"€", '\x80'}, {"‚", '\x82'}, {"…", '\x85'}, {"Š", '\x8A'},
      {"™", '\x99'}, {"Ÿ", '\x9F'}, {"é", '\xE9'}, {"q", 'q'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    editor_.ResetText("[old]");
    SetSelection(1, 4);
    Type(QString::fromUtf8(c.typed));
    EXPECT_EQ(editor_.Text(), std::string("[") + c.byte + "]");
    EXPECT_EQ(Caret(), 2);
  }
  // Typed text is undoable like any other typing.
  editor_.Undo();
  EXPECT_EQ(editor_.Text(), "[old]");
}

TEST(EditorControlCodePageTest, EveryByteRoundTrips) {
  std::string bytes;
  for (int b = 0; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
  const QString text = DecodeWindows1252(bytes);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x8C], QChar(0x0152));
  EXPECT_EQ(text[0x9F], QChar(0x0178));
  EXPECT_EQ(text[0x8D], QChar(0x008D));
  EXPECT_EQ(text[0xA0], QChar(0x00A0));
  EXPECT_EQ(EncodeWindows1252(text), bytes);
}

TEST(EditorControlCodePageTest, UnmappableCharactersBecomeQuestionMarks) {
  // One mark per character, also for one outside the basic plane.
  EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("a中b😀c\u0080")), "a?b?c?");
}

// Keeping every line's layout costs a little per edit for every line of the
// text, so it is taken only where a long line would otherwise be laid out
// again each time the caret comes onto it.
TEST_F(EditorControlTest, EveryLayoutIsKeptOnlyForATextWithALongLine) {
  const auto level = [&] { return editor_.SendScintilla(Sci::SCI_GETLAYOUTCACHE); };
  editor_.ResetText(Filler(100000));
  EXPECT_EQ(level(), Sci::SC_CACHE_PAGE);
  editor_.ResetText("a\r" + std::string(5000, 'x') + "\rb");
  EXPECT_EQ(level(), Sci::SC_CACHE_DOCUMENT);
  // A rewrite of every line goes without them, and keeps them again after.
  editor_.RewriteLetterCase("A\r" + std::string(5000, 'x') + "\rB");
  ASSERT_EQ(editor_.Text(), "A\r" + std::string(5000, 'x') + "\rB");
  EXPECT_EQ(level(), Sci::SC_CACHE_DOCUMENT);
  editor_.ClearText();
  EXPECT_EQ(level(), Sci::SC_CACHE_PAGE);
  // A line that grows long under the caret counts as well, when the control
  // next updates its view.
  editor_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
  editor_.ResetText(std::string(EditorControl::kLongLine, 'x'));
  QCoreApplication::processEvents();
  EXPECT_EQ(level(), Sci::SC_CACHE_PAGE);
  QTest::keyClick(&editor_, Qt::Key_Y);
  QCoreApplication::processEvents();
  EXPECT_EQ(level(), Sci::SC_CACHE_DOCUMENT);
}

// QScintilla's accessibility interface counts the characters from the start
// of the text on every key; with no assistive tool listening the control
// must not have it, and its change notifications stay off.
TEST_F(EditorControlTest, NoCharacterCountingWhileNoAssistiveToolListens) {
  ASSERT_FALSE(QAccessible::isActive());
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&editor_);
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->textInterface(), nullptr);
  // Only the notifications before a change, which QScintilla passes on
  // without counting anything.
  EXPECT_EQ(editor_.SendScintilla(Sci::SCI_GETMODEVENTMASK),
            Sci::SC_MOD_INSERTCHECK | Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
}

TEST_F(EditorControlTest, ReleasedKeyNoLongerSelectsAll) {
  editor_.ResetText("abc");
  SetSelection(1, 1);
  QTest::keyClick(&editor_, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(Selected(), "abc");  // the binding works before it is released

  editor_.ReleaseKey((Qt::CTRL | Qt::Key_A).toCombined());
  SetSelection(1, 1);
  QTest::keyClick(&editor_, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(editor_.standardCommands()->boundTo((Qt::CTRL | Qt::Key_A).toCombined()), nullptr);
}

}  // namespace
}  // namespace zorbic
