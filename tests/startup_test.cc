// The start-up sequence, run in-process as the program runs it.
#include "app/startup.h"

#include "platform/paths.h"
#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

using StartupTest = EditorFixture;

TEST_F(StartupTest, WithoutWordsTheScratchFileInTheProgramFolderIsEdited) {
  Start();
  EXPECT_EQ(state().program_directory, program_.path());
  EXPECT_EQ(state().current_source_path, program_.File("default.tmp"));
  EXPECT_EQ(state().compiler_path, program_.File("zr.exe"));
  EXPECT_EQ(WorkingDirectory(), program_.path());
  EXPECT_EQ(editor().Text(), "");
  EXPECT_EQ(Status(0), "Ready !");
  EXPECT_EQ(state().source_directory, "");
  EXPECT_TRUE(editor().hasFocus());
}

TEST_F(StartupTest, AStartFileWithBlanksArrivesWholeAndIsLoaded) {
  TempDir games;
  WriteAll(games.File("my game.zra"), "print 1\r\n");
  // As a desktop passes an unquoted path: split at the blank.
  const std::string path = games.File("my game.zra");
  const size_t blank = path.find(' ');
  Start({path.substr(0, blank), path.substr(blank + 1)});
  EXPECT_EQ(state().current_source_path, path);
  EXPECT_EQ(editor().Text(), "print 1\r");
  EXPECT_EQ(state().source_directory, games.path());
  EXPECT_EQ(Status(0), "Ready !");
}

TEST_F(StartupTest, AMissingStartFileOpensEmptyUnderItsName) {
  Start({program_.File("new.zra")});
  EXPECT_EQ(editor().Text(), "");
  EXPECT_EQ(state().current_source_path, program_.File("new.zra"));
  EXPECT_EQ(state().source_directory, "");
  EXPECT_TRUE(platform_.messages.empty());
}

TEST_F(StartupTest, ARelativeStartNameMeansTheFolderTheEditorWasStartedFrom) {
  TempDir here;
  WriteAll(here.File("level.zra"), "wait key\r\n");
  StartOptions options;
  options.executable_path = program_.File("zorbicide");
  options.words = {options.executable_path, "level.zra"};
  options.launch_directory = here.path();
  session_ = StartEditor(options, &platform_);
  ASSERT_NE(session_, nullptr);
  EXPECT_EQ(state().current_source_path, here.File("level.zra"));
  EXPECT_EQ(editor().Text(), "wait key\r");
}

TEST_F(StartupTest, ShortcutsWorkFromTheFirstEvent) {
  Start();
  QTest::keyClicks(&editor(), "abc");
  QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "abc");
}

TEST_F(StartupTest, WithoutACompilerTheWindowAsksOnceAndTheProgramEnds) {
  unlink(program_.File("zr.exe").c_str());
  bool window_was_open = false;
  platform_.on_folder = [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowTitle() == "ZORBIC V1.13 WINDOWS EDITOR" && top->isVisible())
        window_was_open = true;
  };
  StartOptions options;
  options.executable_path = program_.File("zorbicide");
  options.words = {options.executable_path};
  options.launch_directory = program_.path();
  testing::internal::CaptureStderr();
  session_ = StartEditor(options, &platform_);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(session_, nullptr);
  EXPECT_TRUE(window_was_open);
  EXPECT_EQ(platform_.folder_asks.size(), 1u);
  EXPECT_EQ(ReadAll(program_.File("ide.ini")), "zr.exe");
  EXPECT_NE(err.find(program_.path()), std::string::npos);
  EXPECT_NE(err.find("ide.ini"), std::string::npos);
}

// The real program, copied into a folder of its own, starts and runs until
// the system asks it to end; then it keeps the scratch file, as the close
// box would, and exits with status 0.
TEST(StartupProgramTest, TheEditorBinaryRunsUntilAskedToEnd) {
  TempDir program;
  const std::string copy = program.File("zorbicide");
  ASSERT_EQ(test::RunCommand("cp '" + test::BuildDir() + "zorbicide' '" + copy + "'"), 0);
  // ide.ini names a compiler that exists: the requester is never needed.
  WriteAll(program.File("ide.ini"), test::BuildDir() + "zr.exe");
  std::string out;
  const int status = test::RunCommand(
      "cd / && QT_QPA_PLATFORM=offscreen '" + copy +
          "' >/dev/null 2>&1 & pid=$!; sleep 2; kill -TERM $pid; wait $pid; echo $?",
      &out);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "0\n");
  EXPECT_TRUE(test::PathExistsForTest(program.File("default.tmp")));
}

}  // namespace
}  // namespace zorbic
