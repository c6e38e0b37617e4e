// Colours, line numbers and word completion in the real control.
#include <QTest>
#include <random>
#include <string>
#include <vector>

#include "editor/line_formatter.h"
#include "editor/zorbic_lexer.h"
#include "tests/editor_fixture.h"
#include "tests/reference_formatter.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

using test::EditorFixture;

class ReadingComfortTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
  }
  // The style of every character of line 0, after styling it all.
  std::vector<int> StylesOfFirstLine() {
    const long end = editor().SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0L);
    editor().SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    std::vector<int> styles;
    for (long i = 0; i < end; ++i)
      styles.push_back(
          static_cast<int>(editor().SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i)));
    return styles;
  }
  std::string Marks(const std::vector<int>& styles) {
    std::string marks;
    for (int s : styles) marks += ".KSCN"[s];
    return marks;
  }
};

TEST_F(ReadingComfortTest, ColoursFollowWhatTheFormatterSees) {
  const struct {
    const char* line;
    const char* marks;  // K command word, S string, C comment, N number, . other
  } kCases[] = {
      {"printer=1", "KKKKK...N"},
      {"myprint x", "........."},
      {"print \"if a then\" : rem Check", "KKKKK.SSSSSSSSSSS...KKKCCCCCC"},
      {"x1print", "..KKKKK"},
      {"print \"unterminated then", "KKKKK.SSSSSSSSSSSSSSSSSS"},
      {"sync rate 60", "KKKKKKKKK.NN"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    SetText(c.line, 1);
    EXPECT_EQ(Marks(StylesOfFirstLine()), c.marks);
  }
}

// The spans coloured as command words are exactly the spans the literal
// formatter matches, on generated lines.
TEST_F(ReadingComfortTest, CommandWordColoursAgreeWithTheLiteralFormatter) {
  // Not std::mt19937: in the Windows build its copy here would replace Qt's
  // own, which QRandomGenerator's code expects to keep r9 (see
  // qt_platform_test.cc, TheToolkitsRandomNumbersSurviveTheirRefill).
  std::minstd_rand random(11);
  std::vector<std::string> pieces;
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    std::string word = LowerText(KeywordAt(slot));
    if (!word.empty()) pieces.push_back(word);
  }
  for (const char* extra : {" ", "\"", ":", "x", "_", "1", "rem ", "(", "$", "a", "=", "\xE9"})
    for (int i = 0; i < 80; ++i) pieces.push_back(extra);
  for (int n = 0; n < 300; ++n) {
    std::string line;
    for (int i = static_cast<int>(random() % 10); i > 0; --i)
      line += pieces[random() % pieces.size()];
    std::vector<std::pair<int, int>> words;
    test::ReferenceFormatLine(line, &words);
    std::string expected(line.size(), '.');
    for (const auto& [start, length] : words) expected.replace(start, length, length, 'K');
    SetText(line, 1);
    std::string coloured;
    for (int s : StylesOfFirstLine()) coloured += s == ZorbicLexer::kCommandWord ? 'K' : '.';
    ASSERT_EQ(coloured, expected) << "line: " << line;
  }
}

TEST_F(ReadingComfortTest, TheBackgroundAndFontStayAsTheyWere) {
  SetText("print \"x\" rem y 1", 1);
  StylesOfFirstLine();
  for (int style = 0; style <= 4; ++style) {
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style),
              184 | (220 << 8) | (240 << 16));
    char face[64] = {};
    editor().SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, face);
    EXPECT_STREQ(face, "Courier New") << style;
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, style), 10);
  }
}

TEST_F(ReadingComfortTest, LineNumbersInAMarginThatGrows) {
  SetText("a", 1);
  const long narrow = editor().SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L);
  EXPECT_GT(narrow, 0);
  std::string text;
  for (int i = 0; i < 12000; ++i) text += "x\r";
  SetText(text, 1);
  const long wide = editor().SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L);
  EXPECT_GT(wide, narrow);
  // Typed line breaks widen it too: 99 lines and Enter make 100.
  SetText(std::string(98, '\r'), 0);
  const long two_digits = editor().SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L);
  QTest::keyClick(&editor(), Qt::Key_Return);
  Pump();
  EXPECT_EQ(editor().LineCount(), 100);
  EXPECT_GT(editor().SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L), two_digits);
}

// A big text with the caret at its end shows its view in colour at once;
// the lines above the view are coloured once the control has been idle, an
// edit made meanwhile included.
TEST_F(ReadingComfortTest, ABigTextShowsItsViewInColourAndTheRestFollowsWhenIdle) {
  std::string text;
  for (int i = 0; i < 12000; ++i) text += "x=1 : print \"a\"\r";
  SetText(text + "wait key", 12000);
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  const auto style_at = [this](long line, long column) {
    const long start = editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                              static_cast<unsigned long>(line));
    return editor().SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                  static_cast<unsigned long>(start + column));
  };
  EXPECT_EQ(style_at(12000, 0), ZorbicLexer::kCommandWord);
  EXPECT_EQ(style_at(11990, 6), ZorbicLexer::kCommandWord);
  // Lines far above the view wait; the first one is edited meanwhile.
  const auto* lexer = static_cast<const ZorbicLexer*>(editor().lexer());
  ASSERT_LT(lexer->PendingFirstLine(), lexer->PendingEndLine());
  editor().SetLineText(0, "rem Then");
  for (int i = 0; i < 200 && lexer->PendingFirstLine() < lexer->PendingEndLine(); ++i) {
    QTest::qWait(5);
  }
  EXPECT_EQ(lexer->PendingFirstLine(), lexer->PendingEndLine());
  EXPECT_EQ(style_at(0, 0), ZorbicLexer::kCommandWord);
  EXPECT_EQ(style_at(0, 4), ZorbicLexer::kComment);
  for (const long line : {1L, 6000L, 11000L}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(style_at(line, 2), ZorbicLexer::kNumber);
    EXPECT_EQ(style_at(line, 6), ZorbicLexer::kCommandWord);
    EXPECT_EQ(style_at(line, 12), ZorbicLexer::kString);
  }
  // Scrolled to the top, the lines show what the formatter sees.
  editor().SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0UL);
  EXPECT_EQ(Marks(StylesOfFirstLine()), "KKKCCCCC");
}

// Colours and the case formatter agree on every line, however the styling
// is asked for: a whole text at once and a line edited afterwards.
TEST_F(ReadingComfortTest, ALineEditedAfterTheTextWasColouredIsColouredAnew) {
  SetText("x=1\rprint \"a\" : rem B\rwait key", 0);
  editor().SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  editor().SetLineText(0, "print 1");
  editor().SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  EXPECT_EQ(Marks(StylesOfFirstLine()), "KKKKK.N");
  const long line2 = editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2L);
  EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, line2),
            ZorbicLexer::kCommandWord);
}

// The control keeps a long line's measured layout across edits elsewhere
// only when the line break is styled as the character before it, and it
// keeps the widths only of short pieces of one style: on a long line every
// other piece of a run takes a twin style that looks the same. What the view
// shows stays true: after moves onto a long line, rewrites of the lines left
// and a Return below it, the long line's characters stand where a layout
// made afresh puts them, and where and in which colours the same characters
// stand on a short line.
TEST_F(ReadingComfortTest, ALongLineShowsItsCharactersAsAShortLineWould) {
  using Sci = QsciScintillaBase;
  std::string long_line = "x=1 : print \"a\" : y=22 : print \"";
  for (int i = 0; i < 40; ++i) long_line += "words in a string ";
  long_line += "\"";
  while (long_line.size() < 20000) long_line += " : print \"b b\" : wait 5 : ab=cd+ef";
  long_line += " : rem Done and done";
  const std::string short_line = long_line.substr(0, 1900);
  SetText("print 1\r" + long_line + "\rprint 2\rx=3\r\"s\"\rwait 7\r" + short_line, 1);
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  const auto send = [this](unsigned int message, long w, long l = 0) {
    return editor().SendScintilla(message, static_cast<unsigned long>(w), l);
  };
  send(Sci::SCI_COLOURISE, 0, -1);
  for (long line = 0; line < 6; ++line) {
    SCOPED_TRACE(line);
    const long end = send(Sci::SCI_GETLINEENDPOSITION, line);
    EXPECT_EQ(send(Sci::SCI_GETSTYLEAT, end), send(Sci::SCI_GETSTYLEAT, end - 1));
  }
  for (const Qt::Key key :
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_End, Qt::Key_Return}) {
    QTest::keyClick(&editor(), key);
    Pump();
  }
  ASSERT_EQ(editor().CaretLine(), 4);
  EXPECT_EQ(editor().GetLineText(2), "PRINT 2");  // the line left was rewritten
  EXPECT_EQ(editor().GetLineText(1).substr(0, 16), "x=1 : PRINT \"a\" ");
  const long start = send(Sci::SCI_POSITIONFROMLINE, 1);
  const long short_start = send(Sci::SCI_POSITIONFROMLINE, editor().LineCount() - 1);
  const auto x_at = [&](long position) { return send(Sci::SCI_POINTXFROMPOSITION, 0, position); };
  const std::vector<long> offsets = {1, 2000, 10000, static_cast<long>(long_line.size())};
  const auto places = [&] {
    std::vector<long> x;
    for (const long offset : offsets) x.push_back(x_at(start + offset));
    return x;
  };
  const std::vector<long> kept = places();
  // Another cache level drops every layout kept; the places come anew.
  const long level = send(Sci::SCI_GETLAYOUTCACHE, 0);
  send(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_NONE);
  send(Sci::SCI_SETLAYOUTCACHE, level);
  EXPECT_EQ(kept, places());
  int twins = 0;
  for (long offset = 0; offset < static_cast<long>(short_line.size()); ++offset) {
    const long style = send(Sci::SCI_GETSTYLEAT, start + offset);
    const long short_style = send(Sci::SCI_GETSTYLEAT, short_start + offset);
    if (style != short_style) ++twins;
    ASSERT_EQ(ZorbicLexer::BaseStyle(static_cast<int>(style)), short_style) << offset;
    for (const unsigned int look : {Sci::SCI_STYLEGETFORE, Sci::SCI_STYLEGETBACK,
                                    Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::SCI_STYLEGETBOLD}) {
      ASSERT_EQ(send(look, style), send(look, short_style)) << offset;
    }
    ASSERT_EQ(x_at(start + offset + 1) - x_at(start),
              x_at(short_start + offset + 1) - x_at(short_start))
        << offset;
  }
  EXPECT_GT(twins, 0);
}

TEST_F(ReadingComfortTest, CtrlSpaceCompletesACommandWord) {
  SetText("x=1 : set te", 0);
  QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(editor().SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE));
  QTest::keyClick(&editor(), Qt::Key_Return);
  Pump();
  EXPECT_EQ(editor().Text(), "x=1 : SET TEXT FONT");

  SetText("wait k", 0);
  QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(&editor(), Qt::Key_Tab);
  Pump();
  EXPECT_EQ(editor().Text(), "WAIT KEY");

  SetText("pri", 0);
  QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(&editor(), Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(editor().SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE));
  EXPECT_EQ(editor().Text(), "pri");

  SetText("zzq", 0);  // no word starts so
  QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_FALSE(editor().SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE));
  EXPECT_EQ(editor().Text(), "zzq");
}

}  // namespace
}  // namespace zorbic
