// The Compiler menu through the real window: a scripted compiler records
// how it was started and leaves the log the test chose; the stand-in
// compiler runs the whole road end to end.
#include "compiler/compiler_driver.h"

#include "compiler/exe_layout.h"
#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Each test begins with a source path set directly in the state, with no file there yet. The
// compile keys save the editor's text to that path before they start the compiler, so the tests
// can read it back from disk.
class CompilerDriverTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // The compiler records each call and leaves the logs the test chose
    // (tests/recording_compiler.cc).
    ASSERT_TRUE(
        test::CopyFileForTest(test::Program("zorbic_recording_compiler"), program_.File("zr.exe")));
    Start();
    source_ = games_.File("level 1.zra");
    state().current_source_path = source_;
  }
  // Calls are counted from 1 over the whole test, not for each key. A run that checks and then
  // executes uses two numbers, and a call whose log was never written here ends without one.
  void Log(int call, const std::string& text) {
    WriteAll(program_.File("log." + std::to_string(call)), text);
  }
  void Key(Qt::Key key) {
    QTest::keyClick(&editor(), key);
    Pump();
  }
  // One line for each start of the compiler, oldest first, with every argument in its own
  // brackets, as in "[-c][path]", so that blanks inside a path can't be taken for a border. Only
  // lines closed by a line feed are counted.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    std::string all = ReadAll(program_.File("calls.txt"));
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
      calls.push_back(all.substr(start, end - start));
    return calls;
  }
  // Line n reads "PRINT n", so the selected text alone tells which line was chosen. Lines are
  // parted by a carriage return, and the twelfth has none after it, which keeps the text at
  // exactly twelve lines.
  std::string Twelve() {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "PRINT " + std::to_string(i) + (i < 12 ? "\r" : "");
    return text;
  }
  // The marker overwrites as many bytes as it has, so the length stays the same and the icon image
  // is the very end of the file. That is why the tests can take substr(kExeIconOffset) as the
  // whole image.
  static std::string PatchableExe() {
    std::string exe(kExeIconOffset + kIconImageSize, 'z');
    exe.replace(kExeMarkerOffset, kExeMarker.size(), kExeMarker);
    return exe;
  }

  TempDir games_{};
  std::string source_;
};

TEST_F(CompilerDriverTest, CheckSavesRunsTheCompilerAndShowsASuccess) {
  SetText("print 1", 1);
  Log(1, "Compilation Successful. ");
  Key(Qt::Key_F4);
  EXPECT_EQ(ReadAll(source_), "print 1");
  EXPECT_EQ(Calls(), std::vector<std::string>{"[-c][" + source_ + "]"});
  // The folder path ends in a separator, which the recorded working directory lacks, so the last
  // character is cut before comparing.
  EXPECT_EQ(ReadAll(program_.File("cwd.txt")),
            games_.path().substr(0, games_.path().size() - 1) + "\n");
  EXPECT_EQ(Status(0), "Compilation Successful. ");
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_FALSE(editor().hasSelectedText());
  // The log is deleted once it has been read, so it can't be mistaken for the result of a later
  // run.
  EXPECT_FALSE(test::PathExistsForTest(games_.File("ZRCompile.log")));
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(CompilerDriverTest, ReportsEveryKindOfLog) {
  const struct {
    const char* name;
    std::string log;  // "-" for no log at all
    bool failure;
    std::string shown;
    int selected_line;  // from 1; 0 none
  } kCases[] = {
      {"success", "Compilation Successful. ", false, "Compilation Successful. ", 0},
      {"build saved", "STANDALONE EXECUTABLE SAVED", false, "STANDALONE EXECUTABLE SAVED", 0},
      {"no blank", "Compilation Successful.", true, "Compilation Successful.", 0},
      {"no log", "-", true, "", 0},
      {"empty log", "", true, "", 0},
      {"line 12", "Unknown command at line 12", true, "Unknown command at line 12", 12},
      {"line 7.", "Syntax error in line 7.", true, "Syntax error in line 7.", 7},
      {"(12)", "Syntax error (12)", true, "Syntax error (12)", 0},
      {"past the end", "Error at line 99", true, "Error at line 99", 0},
      {"CR LF after", "Compilation Successful. \r\nmore", false, "Compilation Successful. ", 0},
      {"LF inside", "Error at line 3\nrest", true, "Error at line 3", 3},
      {"NUL inside", std::string("Error at line 4\0junk", 20), true, "Error at line 4", 4},
      // The compiler's 8-bit text, and a native one's UTF-8, read as written.
      {"Windows-1252", "Caf\xE9 at line 2", true, "Caf\u00E9 at line 2", 2},
      {"UTF-8", "Caf\u00E9 at line 2", true, "Caf\u00E9 at line 2", 2},
      // A line of megabytes is shown cut; its number still counts.
      {"10 MB", std::string(10'000'000, 'x') + " at line 5", true,
       std::string(1000, 'x') + "\u2026", 5},
      // Exactly 1000 characters, 1993 bytes: not cut.
      {"1000 characters", std::string(993, '\xE9') + " line 6", true,
       Repeat("\u00E9", 993) + " line 6", 6},
  };
  int call = 0;
  QString selected;
  // Runs while the message is up, and so catches the selection the user would see behind it.
  // Looking only afterwards couldn't show that the line was selected before the message came.
  platform_.on_message = [&](const test::ScriptedPlatform::Message&) {
    selected = editor().selectedText();
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetText(Twelve(), 1);
    platform_.messages.clear();
    selected.clear();
    // Rises for the case without a log too, since the compiler is started there all the same;
    // otherwise the later logs would go to the wrong calls.
    ++call;
    if (c.log != "-") Log(call, c.log);
    Key(Qt::Key_F4);
    EXPECT_EQ(Status(0), c.shown);
    if (c.failure) {
      ASSERT_EQ(platform_.messages.size(), 1u);
      EXPECT_EQ(platform_.messages[0].title, "MESSAGE !");
      // With nothing to show, the message falls back to a fixed text while the status field stays
      // empty.
      EXPECT_EQ(platform_.messages[0].text,
                c.shown.empty() ? "Try to write a code first :)" : c.shown);
      EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kStop);
      EXPECT_EQ(platform_.messages[0].buttons, MessageButtons::kOk);
    } else {
      EXPECT_TRUE(platform_.messages.empty());
    }
    // The faulty line is selected while the message is shown, and stays so.
    if (c.selected_line > 0) {
      EXPECT_EQ(selected.toStdString(), "PRINT " + std::to_string(c.selected_line));
      EXPECT_EQ(editor().selectedText().toStdString(), "PRINT " + std::to_string(c.selected_line));
      EXPECT_EQ(editor().CaretLine(), c.selected_line);
    } else {
      EXPECT_TRUE(selected.isEmpty());
      EXPECT_EQ(editor().CaretLine(), 1);
    }
    EXPECT_TRUE(editor().hasFocus());
  }
}

// One F5 is two starts of the compiler, first -c and then -x, and each leaves a log of its own.
// The second F5 fails at call 3, so the total stays at 3 instead of reaching 4.
TEST_F(CompilerDriverTest, RunGoesOnOnlyAfterASuccessfulCheck) {
  SetText("print 1", 1);
  Log(1, "Compilation Successful. ");
  Log(2, "Compilation Successful. ");
  Key(Qt::Key_F5);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"[-c][" + source_ + "]", "[-x][" + source_ + "]"}));
  EXPECT_TRUE(platform_.messages.empty());

  Log(3, "NEXT without FOR at line 1");
  Key(Qt::Key_F5);
  EXPECT_EQ(Calls().size(), 3u);  // no second job
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(Status(0), "NEXT without FOR at line 1");
}

TEST_F(CompilerDriverTest, MakeExeAsksBuildsAndPatchesTheIcon) {
  SetText("print 1", 1);
  WriteAll(program_.File("exe.template"), PatchableExe());
  Log(1, "STANDALONE EXECUTABLE SAVED");
  TempDir out;
  platform_.file_answers.push_back(out.File("my game"));
  Key(Qt::Key_F6);
  ASSERT_EQ(platform_.file_asks.size(), 1u);
  const FileRequest& asked = platform_.file_asks[0].request;
  EXPECT_TRUE(platform_.file_asks[0].save);
  EXPECT_EQ(asked.title, "Make EXE");
  EXPECT_EQ(asked.filter, "Zr EXE|*.exe");
  EXPECT_EQ(asked.start_folder, games_.path());
  EXPECT_EQ(Calls(),
            std::vector<std::string>{"[-b][" + out.File("my game.exe") + "][" + source_ + "]"});
  EXPECT_EQ(state().exe_path, out.File("my game.exe"));
  // Only the image bytes may differ from the template. Comparing the whole file also shows that
  // the marker and the filler before the icon were left as they were.
  std::string expected = PatchableExe();
  expected.replace(kExeIconOffset, kIconImageSize, DefaultExeIconImage());
  EXPECT_EQ(ReadAll(out.File("my game.exe")), expected);
  EXPECT_TRUE(platform_.messages.empty());
}

// The extension is matched in any case and only at the very end of the name: "GAME.EXE" stays, but
// "game.exe.bak" gains a second ".exe". The completed name goes both to the state and to the
// compiler.
TEST_F(CompilerDriverTest, TheExecutableNameGetsItsExtensionWhenItLacksIt) {
  const struct {
    std::string answer, exe;
  } kCases[] = {
      {"GAME.EXE", "GAME.EXE"}, {"game", "game.exe"}, {"game.exe.bak", "game.exe.bak.exe"}};
  for (const auto& c : kCases) {
    platform_.file_answers.push_back(games_.File(c.answer));
    Key(Qt::Key_F7);
    EXPECT_EQ(state().exe_path, games_.File(c.exe));
    EXPECT_EQ(Calls().back(), "[-f][" + games_.File(c.exe) + "][" + source_ + "]");
  }
  EXPECT_EQ(platform_.file_asks.back().request.title, "Make final EXE");
}

// No answer is queued, so the requester counts as cancelled. The save comes before the question,
// which is why the file is written although nothing is built.
TEST_F(CompilerDriverTest, ACancelledRequesterBuildsNothingButTheSourceIsSaved) {
  SetText("print 2", 1);
  Key(Qt::Key_F6);
  EXPECT_EQ(ReadAll(source_), "print 2");
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(state().exe_path, "");
}

// The build itself succeeds here, so the complaint comes from the patching step, which must leave
// the file byte for byte as the compiler made it.
TEST_F(CompilerDriverTest, AnExecutableWithoutTheMarkerIsNotPatched) {
  WriteAll(program_.File("exe.template"), "not a ZORBIC executable");
  Log(1, "STANDALONE EXECUTABLE SAVED");
  platform_.file_answers.push_back(games_.File("other.exe"));
  Key(Qt::Key_F6);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
  EXPECT_EQ(platform_.messages[0].text, "This exe may be not a ZORBIC v1.13 exe");
  EXPECT_EQ(ReadAll(games_.File("other.exe")), "not a ZORBIC executable");
}

TEST_F(CompilerDriverTest, TheChosenIconGoesIntoEveryBuild) {
  std::string icon(kIconFileSize, '\x42');
  WriteAll(games_.File("my icon.ico"), icon);
  WriteAll(games_.File("big.ico"), std::string(2238, '\x01'));
  WriteAll(program_.File("exe.template"), PatchableExe());
  SetText("x", 1);
  Command(command::kSave);  // the source folder is now the games folder
  platform_.file_answers.push_back(games_.File("my icon.ico"));
  Command(command::kSetExeIcon);
  ASSERT_EQ(platform_.file_asks.size(), 1u);
  const FileRequest& asked = platform_.file_asks[0].request;
  EXPECT_FALSE(platform_.file_asks[0].save);
  EXPECT_EQ(asked.title, "Choose ICO 32x32x16...");
  EXPECT_EQ(asked.preset_name, "*.ico");
  EXPECT_EQ(asked.filter, "ICON files|*.ICO");
  EXPECT_EQ(asked.start_folder, games_.path());
  EXPECT_EQ(state().icon_path, games_.File("my icon.ico"));
  EXPECT_EQ(Status(0), "Ready !");  // no status of its own

  // Three builds follow: one with the good icon and two with the wrong one.
  Log(1, "STANDALONE EXECUTABLE SAVED");
  Log(2, "STANDALONE EXECUTABLE SAVED");
  Log(3, "STANDALONE EXECUTABLE SAVED");
  platform_.file_answers.push_back(games_.File("a.exe"));
  Key(Qt::Key_F6);
  // The first 22 bytes of the icon file stay out of the executable; the rest takes the place of
  // the image.
  EXPECT_EQ(ReadAll(games_.File("a.exe")).substr(kExeIconOffset), icon.substr(22));
  EXPECT_TRUE(platform_.messages.empty());

  // A wrong icon: the built-in image, then the complaint, on every build.
  platform_.file_answers.push_back(games_.File("big.ico"));
  Command(command::kSetExeIcon);
  for (int i = 0; i < 2; ++i) {
    // Without this the second build would find two messages and fail the count below.
    platform_.messages.clear();
    platform_.file_answers.push_back(games_.File("b.exe"));
    Key(Qt::Key_F7);
    EXPECT_EQ(ReadAll(games_.File("b.exe")).substr(kExeIconOffset), DefaultExeIconImage());
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].title, "ERROR");
    EXPECT_EQ(platform_.messages[0].text, "Icon file must be 32x32 16 colors.");
  }
}

// A failed start ends just as a run that left no log: an empty status and the fixed text in the
// message.
TEST_F(CompilerDriverTest, ACompilerThatCannotStartLeavesNoLog) {
  state().compiler_path = program_.File("missing/zr.exe");
  Key(Qt::Key_F4);
  EXPECT_EQ(Status(0), "");
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Try to write a code first :)");
}

// The folder "gone" doesn't exist, so the save fails. F5 then stops before its first job, and the
// save's error is the only message.
TEST_F(CompilerDriverTest, ASaveThatFailsRunsNoCompiler) {
  state().current_source_path = games_.path() + "gone/level.zra";
  Key(Qt::Key_F5);
  EXPECT_TRUE(Calls().empty());
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
}

// The whole road with the stand-in compiler.
class StandInCompilerTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // Unlike the recording compiler, this one judges the source and writes its own log, so these
    // tests set no logs.
    ASSERT_TRUE(test::CopyFileForTest(test::BuildDir() + "zr.exe", program_.File("zr.exe")));
    Start();
    state().current_source_path = games_.File("my game.zra");
  }
  TempDir games_;
};

TEST_F(StandInCompilerTest, ANextTooManyGetsItsLineSelected) {
  SetText("for i=1 to 3\r  print i\rnext i\rnext i\rwait key", 1);
  QString selected;
  platform_.on_message = [&](const test::ScriptedPlatform::Message&) {
    selected = editor().selectedText();
  };
  QTest::keyClick(&editor(), Qt::Key_F4);
  Pump();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "MESSAGE !");
  EXPECT_EQ(platform_.messages[0].text, "NEXT without FOR at line 4");
  EXPECT_EQ(selected, "next i");
  // The pass after the command formats the line the caret left; the
  // faulty line stays selected.
  EXPECT_EQ(editor().GetLineText(0), "FOR i=1 TO 3");
  EXPECT_EQ(editor().selectedText(), "next i");
  // CaretLine() counts from 1, while GetLineText() above counts from 0.
  EXPECT_EQ(editor().CaretLine(), 4);
}

TEST_F(StandInCompilerTest, RunAndBothBuildsSucceedOnASoundSource) {
  SetText("do\r  print \"hi\"\rloop", 1);
  QTest::keyClick(&editor(), Qt::Key_F5);
  Pump();
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(Status(0), "Compilation Successful. ");
  for (Qt::Key key : {Qt::Key_F6, Qt::Key_F7}) {
    platform_.file_answers.push_back(games_.File("my game"));
    QTest::keyClick(&editor(), key);
    Pump();
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_EQ(Status(0), "STANDALONE EXECUTABLE SAVED");
    const std::string exe = ReadAll(games_.File("my game.exe"));
    // Stops the test on a short file, because substr throws when its start lies past the end.
    ASSERT_EQ(exe.size(), kExeIconOffset + kIconImageSize);
    EXPECT_EQ(exe.substr(kExeMarkerOffset, kExeMarker.size()), kExeMarker);
    EXPECT_EQ(exe.substr(kExeIconOffset), DefaultExeIconImage());
  }
}

}  // namespace
}  // namespace zorbic
