// The start-up sequence, run in-process as the program runs it.
#include "app/startup.h"

#ifndef _WIN32
#include <pwd.h>
#include <sys/mount.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <QMenu>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "app/user_folders.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

class StartupTest : public EditorFixture {
 protected:
  // Makes the program folder an installed copy's for the rest of the test:
  // no build tree; on Windows also a place under Program Files, which the
  // folder above it stands for, named by one of the system's variables.
  std::unique_ptr<test::ScopedEnvironment> AsInstalled() {
    unlink(program_.File("CMakeCache.txt").c_str());
#ifdef _WIN32
    const std::string folder = program_.path().substr(0, program_.path().size() - 1);
    return std::make_unique<test::ScopedEnvironment>(
        std::vector<std::pair<const char*, std::string>>{
            { "ProgramW6432",
              DirectoryPart(folder) }});
#else
    return nullptr;
#endif
  }
};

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
#ifndef _WIN32
      // A device that never ends; Windows's NUL reads as an empty file.
      {"a device", "/dev/zero", false},
#endif
      {"the scratch file over the capacity", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    platform_ = test::ScriptedPlatform();
    const std::string path = c.path.empty() ? program_.File("default.tmp") : c.path;
    if (c.folder) {
      ASSERT_TRUE(test::MakeFolder(path));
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
  ASSERT_TRUE(test::MakeFolder(program_.File("folder.zra")));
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
  const auto installed = AsInstalled();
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
  EXPECT_FALSE(test::PathExistsForTest(program_.File("ide.ini")));  // cancelled: nothing written
  EXPECT_NE(err.find(program_.path()), std::string::npos);
  EXPECT_NE(err.find("ide.ini"), std::string::npos);
}

// ide.ini edited by hand to a path relative to its own folder starts the
// editor with no question, whatever the folder it was started from.
TEST_F(StartupTest, AHandEditedRelativeCompilerPathIsFound) {
  unlink(program_.File("zr.exe").c_str());
  std::filesystem::create_directory(program_.File("zc"));
  WriteAll(program_.File("zc/zr.exe"), "stand-in");
  WriteAll(program_.File("ide.ini"), "zc/zr.exe");
  const TempDir launched_from;
  ASSERT_TRUE(SetWorkingDirectory(launched_from.path()));
  StartOptions options = Options();
  options.launch_directory = launched_from.path();
  session_ = StartEditor(options, &platform_);
  ASSERT_NE(session_, nullptr);
  EXPECT_TRUE(platform_.folder_asks.empty());
  EXPECT_EQ(state().compiler_path, program_.File("zc/zr.exe"));
  EXPECT_EQ(ReadAll(program_.File("ide.ini")), "zc/zr.exe");
}

// A user folder that cannot be made is said at the start with the
// system's reason, and the text is tied to no file: the first save asks for
// a name instead of failing on a folder that is not there.
TEST_F(StartupTest, AUserFolderThatCannotBeMadeIsSaidWithTheSystemsReason) {
  const auto installed = AsInstalled();
  WriteAll(user_.File("blocked"), "a file where a folder would be");
  StartOptions options = Options();
  options.data_directory = user_.File(test::Native("blocked/data/"));
  testing::internal::CaptureStderr();
  session_ = StartEditor(options, &platform_);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(session_, nullptr);
  Pump();
  const std::string said =
      options.data_directory + ": Not a directory: the scratch file is not kept";
  EXPECT_EQ(Status(0), said);
  EXPECT_EQ(err.substr(0, err.find('\n') + 1), "zorbicide: " + said + "\n");
  EXPECT_EQ(state().current_source_path, "");
  EXPECT_EQ(state().settings_directory, ConfigFolder());
  EXPECT_TRUE(IsDirectory(ConfigFolder()));

  QTest::keyClicks(&editor(), "print 1");
  QTest::keyClick(&editor(), Qt::Key_S, Qt::ControlModifier);
  Pump();
  ASSERT_EQ(platform_.file_asks.size(), 1u);
  EXPECT_TRUE(platform_.file_asks[0].save);
  EXPECT_TRUE(platform_.messages.empty());
}

// The XDG folders, the real program ended by a signal from a shell, the
// user database and throwaway roots are POSIX's; the Windows folders are
// tested with the Windows start.
#ifndef _WIN32
using test::ScopedEnvironment;

TEST(UserFolderTest, FollowsTheXdgRules) {
  const struct {
    const char* label;
    std::string config_home;  // "" unset
    std::string data_home;
    std::string given;
    UserFolderKind kind;
    std::string folder;
  } kCases[] = {
      {"absolute config", "/x/conf", "", "", UserFolderKind::kConfig, "/x/conf/zorbicide/"},
      {"absolute data", "", "/x/data/", "", UserFolderKind::kData, "/x/data/zorbicide/"},
      {"relative config", "conf", "", "", UserFolderKind::kConfig, "/h/.config/zorbicide/"},
      {"relative data", "", "./data", "", UserFolderKind::kData, "/h/.local/share/zorbicide/"},
      {"unset", "", "", "", UserFolderKind::kData, "/h/.local/share/zorbicide/"},
      {"given", "/x/conf", "", "/given", UserFolderKind::kConfig, "/given/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const ScopedEnvironment environment(
        {{"HOME", "/h"}, {"XDG_CONFIG_HOME", c.config_home}, {"XDG_DATA_HOME", c.data_home}});
    EXPECT_EQ(UserFolder(c.given, c.kind), c.folder);
  }
}

// A copy on a medium that cannot be written (a read-only stick) keeps its
// files where an installed copy does, and says so; beside it nothing
// could be saved. The superuser may write any folder the modes forbid, so
// a read-only file system stands for the stick.
TEST(UserFolderTest, AProgramFolderThatCannotBeWrittenKeepsNothingBesideItself) {
  TempDir program, config, data;
  if (::mount("tmpfs", program.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs could be mounted (" << std::strerror(errno) << "): needs root";
  }
  // A build tree, which keeps its files beside itself when it can.
  WriteAll(program.File("CMakeCache.txt"), "");
  const bool read_only =
      ::mount("tmpfs", program.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  AppState places;
  places.program_directory = program.path();
  const std::vector<std::string> problems =
      PlaceUserFolders(config.File("c"), data.File("d"), places);
  ::umount(program.path().c_str());
  ASSERT_TRUE(read_only) << "the tmpfs could not be made read-only";
  EXPECT_EQ(places.settings_directory, config.File("c/"));
  EXPECT_EQ(places.scratch_directory, data.File("d/"));
  EXPECT_TRUE(test::PathExistsForTest(config.File("c/")));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], program.path() +
                             " cannot be written: settings and the scratch file are kept in "
                             "the user's folders");
}

// What the editor hands on (to the toolkit's own per-user files, to the
// compiler) follows the same rules.
TEST(UserFolderTest, TheEnvironmentHandedOnFollowsTheSameRules) {
  const ScopedEnvironment environment({{"HOME", ""},
                                       {"XDG_CONFIG_HOME", "conf"},
                                       {"XDG_DATA_HOME", "/abs/data"},
                                       {"XDG_CACHE_HOME", "./cache"},
                                       {"XDG_STATE_HOME", ""}});
  SettleUserEnvironment();
  EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
  EXPECT_STREQ(std::getenv("XDG_DATA_HOME"), "/abs/data");
  EXPECT_EQ(std::getenv("XDG_CACHE_HOME"), nullptr);
  // The user database's home, where there is one.
  const char* home = std::getenv("HOME");
  if (HomeFolder().empty()) {
    EXPECT_EQ(home, nullptr);
  } else {
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(IsAbsolutePath(home) && std::string(home) != "/") << home;
    EXPECT_TRUE(IsDirectory(home)) << home;
  }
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
  // Shell text that starts the copy from the folder the shell is in, with
  // `environment` before it (variables, `env -u NAME`), asks it to end two
  // seconds later and prints "status N", N its exit status. A copy that
  // does not end is killed ten seconds later. Its stderr goes to `err_file`.
  std::string RunAndEnd(const std::string& environment, const std::string& err_file) const {
    return environment + " QT_QPA_PLATFORM=offscreen '" + Copy() + "' >/dev/null 2>'" + err_file +
           "' & pid=$!; sleep 2; kill -TERM $pid; "
           "( sleep 10; kill -KILL $pid ) >/dev/null 2>&1 & watch=$!; "
           "wait $pid; status=$?; kill $watch 2>/dev/null; echo \"status $status\"";
  }
  // Runs `script` with sh under `wrapper` (a command that takes one, such
  // as unshare); the script's output in `out`. False, with the reason in
  // `out`, when the wrapper cannot run here or the script exits with 77
  // (what it needs cannot be arranged).
  bool RunWrapped(const std::string& wrapper, const std::string& script, std::string* out) {
    const std::string file = work_.File("script.sh");
    WriteAll(file, script);
    const int status = test::RunCommand("cd / && " + wrapper + " sh '" + file + "' 2>&1", out);
    if (status == 0) return true;
    *out = wrapper + " sh: exit status " + std::to_string(status) + ": " + *out;
    return false;
  }
  // The home the user database gives uid 0, the user of the namespaces
  // the throwaway root is made in; "" when none.
  static std::string RootsHome() {
    const passwd* user = getpwuid(0);
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
  }
  // A throwaway root keeps that home fresh, so it must not hold what the
  // run needs.
  bool CanMakeAThrowawayRoot(std::string* why) const {
    const std::string home = RootsHome();
    if (home.size() < 2 || home[0] != '/') {
      *why = "the user database has no home for uid 0";
      return false;
    }
    const std::string top = home.substr(0, home.find('/', 1));
    for (const std::string& path : {work_.path(), Copy(), test::BuildDir()}) {
      if (path.rfind(top + "/", 0) == 0) {
        *why = path + " lies in " + top + ", which a throwaway root leaves out";
        return false;
      }
    }
    return true;
  }
  // Shell text that builds a throwaway root at `root` (a tmpfs with every
  // top folder of the real one bound in but `home`'s top folder, which is
  // left fresh and empty) and runs `body`, which enters it with chroot. An
  // editor in it may write at its top or in its home without reaching the
  // real ones. Exits with 77 when that cannot be arranged.
  static std::string InThrowawayRoot(const std::string& root, const std::string& home,
                                     const std::string& body) {
    return "new='" + root + "'; home='" + home +
           "'\n"
           "[ \"${#home}\" -gt 1 ] || exit 77\n"
           "top=${home#/}; top=/${top%%/*}\n"
           "mount -t tmpfs tmpfs \"$new\" || exit 77\n"
           "for entry in /*; do\n"
           "  [ \"$entry\" = \"$top\" ] && continue\n"
           "  if [ -L \"$entry\" ]; then cp -P \"$entry\" \"$new$entry\" || exit 77\n"
           "  elif [ -d \"$entry\" ]; then\n"
           "    mkdir \"$new$entry\" && mount --rbind \"$entry\" \"$new$entry\" || exit 77\n"
           "  fi\n"
           "done\n"
           "mkdir -p \"$new$home\"\n" +
           body;
  }
  TempDir program_;
  TempDir home_;
  TempDir work_;  // scripts, outputs and the throwaway root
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

// Reading ide.ini whole ended the start with std::bad_alloc; now only its
// first line is read. 1 TiB (sparse, no room on disk) is more memory than
// any machine has.
TEST_F(StartupProgramTest, AHugeIdeIniIsReadOnlyToItsFirstLine) {
  constexpr std::uintmax_t kHuge = std::uintmax_t{1} << 40;
  WriteAll(program_.File("ide.ini"), test::BuildDir() + "zr.exe\r\n");
  std::error_code failed;
  std::filesystem::resize_file(program_.File("ide.ini"), kHuge, failed);
  if (failed) GTEST_SKIP() << "no sparse file of 1 TiB here: " << failed.message();
  std::string err;
  EXPECT_EQ(RunUntilTerminated(&err), 0) << err;
  EXPECT_EQ(std::filesystem::file_size(program_.File("ide.ini")), kHuge);
  EXPECT_TRUE(test::PathExistsForTest(program_.File("default.tmp")));
}

// The XDG rules: a relative XDG_CONFIG_HOME or XDG_DATA_HOME is ignored,
// never a folder under wherever the editor was started.
TEST_F(StartupProgramTest, RelativeXdgFoldersAreIgnored) {
  // An installed copy: settings and scratch file are the user's.
  unlink(program_.File("CMakeCache.txt").c_str());
  unlink(program_.File("ide.ini").c_str());
  std::string error;
  ASSERT_TRUE(MakeFolders(home_.File(".config/zorbicide/"), &error)) << error;
  WriteAll(home_.File(".config/zorbicide/ide.ini"), test::BuildDir() + "zr.exe");
  TempDir launch;
  std::string out;
  test::RunCommand(
      "cd '" + launch.path() + "' && " +
          RunAndEnd("HOME='" + home_.path() + "' XDG_CONFIG_HOME=conf XDG_DATA_HOME=./data",
                    work_.File("stderr")),
      &out);
  EXPECT_EQ(out, "status 0\n") << ReadAll(work_.File("stderr"));
  EXPECT_TRUE(test::PathExistsForTest(home_.File(".local/share/zorbicide/default.tmp")));
  EXPECT_EQ(test::Entries(launch.path()), std::vector<std::string>{});
  EXPECT_EQ(test::Entries(program_.path()), std::vector<std::string>{"zorbicide"});
}

// With HOME unset the home is the user database's, never the top of the
// file system. Run in a throwaway root (in a user and mount namespace of
// its own) whose home folder is fresh: neither the real root nor the real
// home can be reached.
TEST_F(StartupProgramTest, WithHomeUnsetTheUserDatabaseNamesTheHome) {
  unlink(program_.File("CMakeCache.txt").c_str());
  unlink(program_.File("ide.ini").c_str());
  std::string why;
  if (!CanMakeAThrowawayRoot(&why)) GTEST_SKIP() << why;
  const std::string home = RootsHome();
  ASSERT_TRUE(test::MakeFolder(work_.File("root")));
  WriteAll(work_.File("run.sh"),
           "cd / && " +
               RunAndEnd("env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME", work_.File("stderr")));
  const std::string body =
      "mkdir -p \"$new$home/.config/zorbicide\"\n"
      "printf %s '" +
      test::BuildDir() +
      "zr.exe' > \"$new$home/.config/zorbicide/ide.ini\"\n"
      "cd \"$new\" && chroot . sh '" +
      work_.File("run.sh") +
      "'\n"
      "echo \"top:$(ls -A \"$new\" | tr '\\n' ' ')\"\n"
      "echo \"home:$(cd \"$new$home\" && find . -type f | sort | tr '\\n' ' ')\"\n";
  std::string out;
  if (!RunWrapped("unshare -r -m", InThrowawayRoot(work_.File("root"), home, body), &out)) {
    GTEST_SKIP() << "no throwaway root here: " << out;
  }
  std::istringstream lines(out);
  std::string status, top_names, home_files;
  std::getline(lines, status);
  std::getline(lines, top_names);
  std::getline(lines, home_files);
  EXPECT_EQ(status, "status 0") << out << ReadAll(work_.File("stderr"));
  EXPECT_EQ(top_names.find(".config"), std::string::npos) << top_names;
  EXPECT_EQ(top_names.find(".local"), std::string::npos) << top_names;
  EXPECT_NE(home_files.find("./.local/share/zorbicide/default.tmp"), std::string::npos)
      << home_files;
  EXPECT_EQ(test::Entries(program_.path()), std::vector<std::string>{"zorbicide"});
}

// No HOME and no entry in the user database (a container's arbitrary
// user): the start says why nothing can be kept and works on. Run in a
// throwaway root as a user the database does not know (a user namespace
// inside the one that made the root).
TEST_F(StartupProgramTest, WithoutAnyHomeTheStartSaysNothingIsKept) {
  unlink(program_.File("CMakeCache.txt").c_str());
  unlink(program_.File("ide.ini").c_str());
  // Beside the copy, the compiler needs no settings to be found.
  ASSERT_EQ(test::RunCommand("cp '" + test::BuildDir() + "zr.exe' '" + program_.path() + "'"), 0);
  std::string why;
  if (!CanMakeAThrowawayRoot(&why)) GTEST_SKIP() << why;
  uid_t nobody_known = 54321;
  while (getpwuid(nobody_known) != nullptr) ++nobody_known;
  const std::string id = std::to_string(nobody_known);
  ASSERT_TRUE(test::MakeFolder(work_.File("root")));
  WriteAll(work_.File("run.sh"),
           "cd / && " +
               RunAndEnd("env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME", work_.File("stderr")));
  // The user namespace is made before the root is changed: none can be
  // made from inside a chroot.
  const std::string body = "unshare --map-user=" + id + " --map-group=" + id +
                           " --root=\"$new\" sh '" + work_.File("run.sh") +
                           "'\n"
                           "echo \"top:$(ls -A \"$new\" | tr '\\n' ' ')\"\n";
  std::string out;
  if (!RunWrapped("unshare -r -m", InThrowawayRoot(work_.File("root"), RootsHome(), body), &out)) {
    GTEST_SKIP() << "no throwaway root here: " << out;
  }
  const std::string err = ReadAll(work_.File("stderr"));
  EXPECT_EQ(out.substr(0, out.find('\n')), "status 0") << out << err;
  EXPECT_NE(err.find("zorbicide: No home folder (HOME is not set and the user database names "
                     "none): settings and the scratch file are not kept\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(out.find(".config"), std::string::npos) << out;
  EXPECT_EQ(out.find(".local"), std::string::npos) << out;
  EXPECT_EQ(test::Entries(program_.path()), (std::vector<std::string>{"zorbicide", "zr.exe"}));
}

// A home that cannot be written: the start says so with the system's
// reason ("Read-only file system"), not as a missing folder later. A
// read-only bind mount in a mount namespace of its own; where none can be
// made, a folder without write permission, which holds only for a user who
// is not the superuser.
TEST_F(StartupProgramTest, AReadOnlyHomeIsSaidWithTheRealReason) {
  unlink(program_.File("CMakeCache.txt").c_str());
  unlink(program_.File("ide.ini").c_str());
  std::string error;
  ASSERT_TRUE(MakeFolders(home_.File(".config/zorbicide/"), &error)) << error;
  WriteAll(home_.File(".config/zorbicide/ide.ini"), test::BuildDir() + "zr.exe");
  const std::string run =
      "cd / && " + RunAndEnd("HOME='" + home_.path() + "' XDG_CONFIG_HOME= XDG_DATA_HOME=",
                             work_.File("stderr"));
  const std::string home = home_.path();
  std::string out;
  std::string reason = "Read-only file system";
  if (!RunWrapped("unshare -r -m",
                  "mount --bind '" + home + "' '" + home + "' && mount -o remount,bind,ro '" +
                      home + "' || exit 77\n" + run + "\n",
                  &out)) {
    if (geteuid() == 0) GTEST_SKIP() << "no read-only mount here: " << out;
    reason = std::strerror(EACCES);
    ASSERT_EQ(chmod(home.c_str(), 0555), 0);
    test::RunCommand(run, &out);
    chmod(home.c_str(), 0755);
  }
  const std::string err = ReadAll(work_.File("stderr"));
  EXPECT_EQ(out, "status 0\n") << err;
  EXPECT_NE(err.find("zorbicide: " + home + ".local/share/zorbicide/: " + reason +
                     ": the scratch file is not kept\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find(std::strerror(ENOENT)), std::string::npos) << err;
}

#endif  // _WIN32

}  // namespace
}  // namespace zorbic
