// The formatter on the real control: the caret stays, every rewrite is one
// undo step, Format all walks every line.
#include "editor/formatter.h"

#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;

class FormatterTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
  }
};

TEST_F(FormatterTest, FormatLineKeepsTheCaretAndIsOneUndoStep) {
  SetText("print a\rif b then end");
  editor().SelectRange(1, 4, 1, 4);
  FormatLine(editor(), 1);
  EXPECT_EQ(editor().Text(), "print a\rIF b THEN END");
  EXPECT_EQ(editor().CaretLine(), 2);
  EXPECT_EQ(editor().CaretColumn(), 4);
  editor().Undo();
  EXPECT_EQ(editor().Text(), "print a\rif b then end");
}

// Once a selection collapsed to a caret at its end here, so that nothing
// could be selected upwards across lines.
TEST_F(FormatterTest, ASelectionStaysExactlyAsItWasInEitherDirection) {
  const struct { long anchor, caret; } cases[] = {{2, 12}, {12, 2}, {17, 3}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.anchor) + "->" + std::to_string(c.caret));
    SetText("print a\rprint b\rprint c");
    editor().SendScintilla(QsciScintillaBase::SCI_SETSEL, c.anchor, c.caret);
    FormatLine(editor(), 0);
    EXPECT_EQ(editor().GetLineText(0), "PRINT a");
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_GETANCHOR), c.anchor);
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), c.caret);
    Command(command::kFormatAll);
    EXPECT_EQ(editor().Text(), "PRINT a\rPRINT b\rPRINT c");
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_GETANCHOR), c.anchor);
    EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), c.caret);
  }
}

TEST_F(FormatterTest, IndicesThatNameNoLineChangeNoText) {
  SetText("print a\rprint b");
  editor().SelectRange(0, 2, 0, 2);
  for (int index : {-1, 2, 100}) FormatLine(editor(), index);
  EXPECT_EQ(editor().Text(), "print a\rprint b");
  EXPECT_EQ(editor().CaretColumn(), 2);
}

TEST_F(FormatterTest, FormattedLinesAddNoUndoStep) {
  SetText("PRINT a\rx");
  editor().SetLineText(1, "y");
  FormatLine(editor(), 0);  // already in house style
  editor().Undo();
  EXPECT_EQ(editor().Text(), "PRINT a\rx");
}

TEST_F(FormatterTest, FormatAllWalksEveryLineAndReportsEach) {
  SetText("sync on\rwait key\rrem Bye", 2);
  editor().SelectRange(1, 3, 1, 3);
  std::vector<std::string> statuses;
  // Record field 0 as Format all writes it.
  struct Recorder : StatusFields {
    explicit Recorder(std::vector<std::string>* out) : out_(out) {}
    void SetStatus(int field, const std::string& text) override {
      if (field == 0) out_->push_back(text);
    }
    std::string Status(int) const override { return ""; }
    std::vector<std::string>* out_;
  } recorder(&statuses);
  Workspace workspace{state(), editor(), platform_, recorder, &window()};
  FormatAll(workspace);
  EXPECT_EQ(editor().Text(), "SYNC ON\rWAIT KEY\rREM bye");
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Formating 0.............", "Formating 1.............",
                                      "Formating 2.............", "Ready !"}));
  EXPECT_EQ(editor().CaretLine(), 2);
  EXPECT_EQ(editor().CaretColumn(), 3);
}

// Each line Format all changes is an undo step of its own, the last line's
// undone first; a line it leaves as it was adds no step, nor does a text
// already in house style.
TEST_F(FormatterTest, FormatAllIsAnUndoStepPerChangedLine) {
  const std::string loaded = "print 1\r\rrem Hi There\r  if a then end\rFOR i\rx\xE9 print";
  SetText(loaded);
  editor().SetLineText(5, "x print");
  const std::vector<std::string> steps = {
      "print 1\r\rrem Hi There\r  if a then end\rFOR i\rx print",
      "PRINT 1\r\rrem Hi There\r  if a then end\rFOR i\rx print",
      "PRINT 1\r\rREM hi there\r  if a then end\rFOR i\rx print",
      "PRINT 1\r\rREM hi there\r  IF a THEN END\rFOR i\rx print",
      "PRINT 1\r\rREM hi there\r  IF a THEN END\rFOR i\rx PRINT",
  };
  Command(command::kFormatAll);
  ASSERT_EQ(editor().Text(), steps.back());
  for (size_t i = steps.size() - 1; i > 0; --i) {
    editor().Undo();
    EXPECT_EQ(editor().Text(), steps[i - 1]) << "undo " << steps.size() - i;
  }
  editor().Undo();  // the rewrite before Format all
  EXPECT_EQ(editor().Text(), loaded);
  editor().Redo();
  for (size_t i = 1; i < steps.size(); ++i) {
    editor().Redo();
    EXPECT_EQ(editor().Text(), steps[i]) << "redo " << i;
  }
  Command(command::kFormatAll);
  EXPECT_EQ(editor().Text(), steps.back());
  editor().Undo();
  EXPECT_EQ(editor().Text(), steps[steps.size() - 2]);
}

TEST_F(FormatterTest, FormatAllFromTheToolsMenu) {
  SetText("print 1\rprint 2");
  Command(command::kFormatAll);
  Pump();
  EXPECT_EQ(editor().Text(), "PRINT 1\rPRINT 2");
  EXPECT_EQ(Status(0), "Ready !");
}

}  // namespace
}  // namespace zorbic

namespace zorbic {
namespace {

// zorbic-format must write what the editor writes after Open, Format all
// and Save.
TEST_F(FormatterTest, TheCommandLineFormatterWritesWhatTheEditorSaves) {
  const std::string kFiles[] = {
      "sync on\r\nif a then print \"x\" : rem Hi\r\n", "no final line end\nwait key",
      std::string("nul\0inside\r\rlone cr\0", 21),     "",
      "\xE9t\xE9 print\r\n\x80\x9F rem \xC9\r\n",      "Set Text Font \"arial\"\n\n\nendif\r",
  };
  int n = 0;
  for (const std::string& bytes : kFiles) {
    SCOPED_TRACE(n);
    const std::string by_editor = program_.File("e" + std::to_string(n) + ".zra");
    const std::string by_tool = program_.File("t" + std::to_string(n) + ".zra");
    ++n;
    test::WriteAll(by_editor, bytes);
    test::WriteAll(by_tool, bytes);
    platform_.message_answers.push_back(MessageAnswer::kNo);  // about the file before
    platform_.file_answers.push_back(by_editor);
    Command(command::kOpen);
    Command(command::kFormatAll);
    Command(command::kSave);
    // --force: some of these hold NUL bytes, which the tool otherwise refuses.
    ASSERT_EQ(test::RunCommand(test::Quote(test::Program("zorbic-format")) + " --force " +
                               test::Quote(by_tool)),
              0);
    EXPECT_EQ(test::ReadAll(by_tool), test::ReadAll(by_editor));
  }
}

}  // namespace
}  // namespace zorbic
