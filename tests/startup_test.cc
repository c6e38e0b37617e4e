// The start-up sequence, run in-process as the program runs it.
#include "app/startup.h"

#include <sys/stat.h>

#include <QMenu>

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
  StartOptions options = Options({"level.zra"});
  options.launch_directory = here.path();
  session_ = StartEditor(options, &platform_);
  ASSERT_NE(session_, nullptr);
  EXPECT_EQ(state().current_source_path, here.File("level.zra"));
  EXPECT_EQ(editor().Text(), "wait key\r");
}

// A start file that could not be loaded stays the user's: the empty text
// is tied to no file, saving asks for a name, quitting untouched asks nothing.
TEST_F(StartupTest, AStartFileThatCannotBeLoadedIsNeverWrittenByTheEditor) {
  const std::string too_large(EditorControl::kCapacity, 'x');
  struct Case {
    const char* name;
    std::string path;  // "" for the scratch file
    bool folder;
  };
  const Case kCases[] = {
      {"a folder", program_.File("folder.zra"), true},
      {"a file over the capacity", program_.File("large.zra"), false},
      {"a device", "/dev/zero", false},
      {"the scratch file over the capacity", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    platform_ = test::ScriptedPlatform();
    const std::string path = c.path.empty() ? program_.File("default.tmp") : c.path;
    if (c.folder) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else if (path != "/dev/zero") {
      WriteAll(path, too_large);
    }
    Start(c.path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].title, "ERROR");
    EXPECT_EQ(editor().Text(), "");
    EXPECT_EQ(state().current_source_path, "");

    // Save and every compiler command ask for a name; cancelled, nothing is
    // written and the compiler is not started.
    QTest::keyClick(&editor(), Qt::Key_S, Qt::ControlModifier);
    Command(command::kCheckSyntax);
    Pump();
    ASSERT_EQ(platform_.file_asks.size(), 2u);
    EXPECT_TRUE(platform_.file_asks[0].save);
    EXPECT_TRUE(platform_.processes.empty());
    // Quitting with nothing typed asks nothing.
    QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
    Pump();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(platform_.messages.size(), 1u);
    if (!c.folder && path != "/dev/zero") {
      EXPECT_EQ(ReadAll(path), too_large);
    }
  }
}

TEST_F(StartupTest, TextTypedAfterAFailedStartIsSavedOnlyUnderANewName) {
  ASSERT_EQ(mkdir(program_.File("folder.zra").c_str(), 0755), 0);
  Start({program_.File("folder.zra")});
  QTest::keyClicks(&editor(), "print 1");
  Pump();
  // Quit asks about the untitled text; Yes asks for the name.
  platform_.message_answers.push_back(MessageAnswer::kYes);
  platform_.file_answers.push_back(program_.File("kept"));
  QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[1].text, "Do you want To save untitled");
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(ReadAll(program_.File("kept.zra")), "print 1");
  EXPECT_TRUE(IsDirectory(program_.File("folder.zra")));
}

TEST_F(StartupTest, ShortcutsWorkFromTheFirstEvent) {
  Start();
  QTest::keyClicks(&editor(), "abc");
  QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "abc");
}

TEST_F(StartupTest, AnInstalledCopyWritesNothingBesideItself) {
  // The program folder is writable (as /usr/bin is for the superuser) but
  // is no build tree: settings and scratch file go to the user's folders.
  unlink(program_.File("CMakeCache.txt").c_str());
  Start();
  EXPECT_EQ(state().settings_directory, ConfigFolder());
  EXPECT_EQ(state().scratch_directory, DataFolder());
  EXPECT_EQ(state().current_source_path, DataFolder() + "default.tmp");
  EXPECT_EQ(WorkingDirectory(), DataFolder());
  QTest::keyClicks(&editor(), "abc");
  QTest::keyClick(&editor(), Qt::Key_Q, Qt::ControlModifier);
  Pump();
  EXPECT_EQ(ReadAll(DataFolder() + "default.tmp"), "abc");
  EXPECT_FALSE(test::PathExistsForTest(program_.File("default.tmp")));
}

TEST_F(StartupTest, WithoutACompilerTheWindowAsksOnceAndTheProgramEnds) {
  unlink(program_.File("zr.exe").c_str());
  bool window_was_open = false;
  bool popup_seen = false;
  platform_.on_folder = [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == "ZORBIC V1.13 WINDOWS EDITOR" && top->isVisible()) {
        window_was_open = true;
        // No popup menu while the editor is still starting.
        QTest::mouseRelease(top->windowHandle(), Qt::RightButton, {}, QPoint(40, 60));
        QCoreApplication::processEvents();
      }
    }
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(top) != nullptr && top->isVisible()) popup_seen = true;
  };
  testing::internal::CaptureStderr();
  session_ = StartEditor(Options(), &platform_);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(session_, nullptr);
  EXPECT_TRUE(window_was_open);
  EXPECT_FALSE(popup_seen);
  EXPECT_EQ(platform_.folder_asks.size(), 1u);
  EXPECT_EQ(ReadAll(program_.File("ide.ini")), "zr.exe");
  EXPECT_NE(err.find(program_.path()), std::string::npos);
  EXPECT_NE(err.find("ide.ini"), std::string::npos);
}

// The real program, copied into a build tree of its own with the user's
// folders in a temporary home, runs until the system asks it to end.
class StartupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::RunCommand("cp '" + test::BuildDir() + "zorbicide' '" + Copy() + "'"), 0);
    WriteAll(program_.File("CMakeCache.txt"), "");
    // ide.ini names a compiler that exists: the requester is never needed.
    WriteAll(program_.File("ide.ini"), test::BuildDir() + "zr.exe");
  }
  std::string Copy() const { return program_.File("zorbicide"); }
  std::string Data() const { return home_.File("data/zorbicide/"); }
  // Runs the copy for a moment, asks it to end; its exit status and stderr.
  int RunUntilTerminated(std::string* err) {
    std::string out;
    const std::string err_file = home_.File("stderr");
    const int status =
        test::RunCommand("cd / && HOME='" + home_.path() + "' XDG_CONFIG_HOME='" +
                             home_.File("config") + "' XDG_DATA_HOME='" + home_.File("data") +
                             "' QT_QPA_PLATFORM=offscreen '" + Copy() + "' >/dev/null 2>'" +
                             err_file + "' & pid=$!; sleep 2; kill -TERM $pid; wait $pid; echo $?",
                         &out);
    *err = ReadAll(err_file);
    return status == 0 && out == "0\n" ? 0 : 1;
  }
  TempDir program_;
  TempDir home_;
};

TEST_F(StartupProgramTest, TheEditorKeepsTheScratchFileWhenAskedToEnd) {
  std::string err;
  EXPECT_EQ(RunUntilTerminated(&err), 0) << err;
  EXPECT_TRUE(test::PathExistsForTest(program_.File("default.tmp")));
  EXPECT_FALSE(test::PathExistsForTest(Data()));
}

TEST_F(StartupProgramTest, AScratchFileThatCannotBeWrittenLeavesARecoveryCopy) {
  WriteAll(program_.File("default.tmp"), "PRINT 1\r\n");
  ASSERT_EQ(chmod(program_.File("default.tmp").c_str(), 0444), 0);
  std::string err;
  EXPECT_EQ(RunUntilTerminated(&err), 0) << err;
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "PRINT 1\r\n");
  // The note lists the copies, one a line.
  std::string note = ReadAll(Data() + "recovered.txt");
  ASSERT_EQ(note.rfind(Data() + "recovered-", 0), 0u) << note;
  ASSERT_EQ(note.back(), '\n');
  note.pop_back();
  EXPECT_EQ(ReadAll(note), "PRINT 1\r\n");
  EXPECT_NE(err.find(note), std::string::npos) << err;
}

// No folder takes a copy (the data folder is a file's name, the program
// folder and the scratch file are read-only, the temporary folder is a
// file's name too): the editor says so and ends with status 1, never 0.
TEST_F(StartupProgramTest, TextThatCanBeKeptNowhereIsReportedWithANonZeroStatus) {
  WriteAll(program_.File("default.tmp"), "PRINT 1\r\n");
  WriteAll(home_.File("data"), "not a folder");
  WriteAll(home_.File("tmp"), "not a folder");
  ASSERT_EQ(chmod(program_.File("default.tmp").c_str(), 0444), 0);
  ASSERT_EQ(chmod(program_.path().c_str(), 0555), 0);
  std::string out;
  test::RunCommand("cd / && HOME='" + home_.path() + "' XDG_CONFIG_HOME='" + home_.File("config") +
                       "' XDG_DATA_HOME='" + home_.File("data") + "' TMPDIR='" + home_.File("tmp") +
                       "' QT_QPA_PLATFORM=offscreen '" + Copy() + "' >/dev/null 2>'" +
                       home_.File("stderr") +
                       "' & pid=$!; sleep 2; kill -TERM $pid; wait $pid; echo $?",
                   &out);
  chmod(program_.path().c_str(), 0755);
  EXPECT_EQ(out, "1\n");
  const std::string err = ReadAll(home_.File("stderr"));
  EXPECT_NE(err.find("zorbicide: the text could not be kept: "), std::string::npos) << err;
  EXPECT_NE(err.find(home_.File("tmp")), std::string::npos) << err;
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "PRINT 1\r\n");
  EXPECT_EQ(test::Entries(program_.path()),
            (std::vector<std::string>{"CMakeCache.txt", "default.tmp", "ide.ini", "zorbicide"}));
}

// Without a display the toolkit would abort and leave a core: one line on
// standard error and the exit status 1 instead.
TEST_F(StartupProgramTest, WithoutADisplayOneLineAndStatusOne) {
  const std::string copy = Copy();
  const TempDir& program = program_;
  for (const std::string display : {"env -u DISPLAY", "env DISPLAY=:987"}) {
    SCOPED_TRACE(display);
    std::string out;
    const int status =
        test::RunCommand("cd '" + program.path() + "' && " + display + " QT_QPA_PLATFORM=xcb '" +
                             copy + "' 2>&1 >/dev/null; echo \"status $?\"",
                         &out);
    EXPECT_EQ(status, 0);
    const size_t end = out.find('\n');
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_NE(out.substr(0, end).find("no display could be opened"), std::string::npos) << out;
    EXPECT_EQ(out.substr(end + 1), "status 1\n");
  }
}

// The toolkit's own options are words of the start file's name like any
// other: "-platform xcb" without a display would end the program at once.
TEST_F(StartupProgramTest, TheToolkitTakesNoOptionsFromTheCommandLine) {
  const std::string copy = Copy();
  const TempDir& program = program_;
  std::string out;
  test::RunCommand("cd '" + program.path() + "' && env -u DISPLAY QT_QPA_PLATFORM=offscreen '" +
                       copy +
                       "' -platform xcb -reverse >/dev/null 2>&1 & pid=$!; sleep 1.5; "
                       "kill -0 $pid && echo running; kill -KILL $pid",
                   &out);
  EXPECT_EQ(out, "running\n");
}

}  // namespace
}  // namespace zorbic
