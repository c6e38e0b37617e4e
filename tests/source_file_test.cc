// Loading and saving through the File commands, byte for byte, and what
// happens when the disk says no.
#include "editor/source_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;
using test::ReadAll;
using test::RunCommand;
using test::WriteAll;

class SourceFileTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
  }
  void Open(const std::string& path, MessageAnswer answer = MessageAnswer::kNo) {
    platform_.message_answers.push_back(answer);
    platform_.file_answers.push_back(path);
    QTest::keyClick(&editor(), Qt::Key_O, Qt::ControlModifier);
    Pump();
  }
  void Save() {
    QTest::keyClick(&editor(), Qt::Key_S, Qt::ControlModifier);
    Pump();
  }
  std::string File(const std::string& name) { return program_.File(name); }
};

TEST_F(SourceFileTest, LoadAndSaveRoundTrips) {
  const struct {
    const char* name;
    std::string file, text, saved;
  } kCases[] = {
      {"crlf", "A\r\nB\r\n", "A\rB\r", "A\r\nB\r\n"},
      {"no final line end", "A\r\nB", "A\rB\r", "A\r\nB\r\n"},
      {"empty", "", "\r", "\r\n"},
      {"lone line feeds", "A\nB\n", "A\rB\r", "A\r\nB\r\n"},
      {"lone carriage returns", "A\rB", "A\rB\r", "A\r\nB\r\n"},
      {"NUL splits", std::string("A\0B", 3), "A\rB\r", "A\r\nB\r\n"},
      {"last byte CR", "A\r", "A\r", "A\r\n"},
      {"8-bit bytes", "\x80\xE9\xFF\x01\r\n", "\x80\xE9\xFF\x01\r", "\x80\xE9\xFF\x01\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("case.zra");
    WriteAll(path, c.file);
    Open(path);
    EXPECT_EQ(editor().Text(), c.text);
    EXPECT_EQ(editor().CaretLine(), editor().LineCount());  // at the start of the last, empty line
    EXPECT_EQ(Status(0), "Ready !");
    EXPECT_EQ(state().source_directory, program_.path());
    Save();
    EXPECT_EQ(ReadAll(path), c.saved);
  }
}

TEST_F(SourceFileTest, OneEmptyLineSavesAsAnEmptyFile) {
  state().current_source_path = File("empty.zra");
  SetText("");
  Save();
  EXPECT_TRUE(test::PathExistsForTest(File("empty.zra")));
  EXPECT_EQ(ReadAll(File("empty.zra")), "");
}

TEST_F(SourceFileTest, NewAsksNamingTheFileThenEmptiesTheText) {
  state().current_source_path = File("game.zra");
  SetText("print 1");
  platform_.message_answers.push_back(MessageAnswer::kYes);
  Command(command::kNew);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "Confirm");
  EXPECT_EQ(platform_.messages[0].text, "Do you want To save game.zra");
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kQuestion);
  EXPECT_EQ(platform_.messages[0].buttons, MessageButtons::kYesNoCancel);
  EXPECT_EQ(ReadAll(File("game.zra")), "print 1");
  EXPECT_EQ(editor().Text(), "");
  EXPECT_EQ(state().current_source_path, "default.tmp");
  EXPECT_EQ(WorkingDirectory(), program_.path());
  // The bare scratch name resolves in the program's folder, without a question.
  SetText("x");
  Command(command::kNew);
  EXPECT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(ReadAll(File("default.tmp")), "x");
}

TEST_F(SourceFileTest, TheScratchFileInAnyCaseIsSavedWithoutAQuestion) {
  state().current_source_path = File("DEFAULT.TMP");
  SetText("y");
  Command(command::kNew);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(File("DEFAULT.TMP")), "y");
}

TEST_F(SourceFileTest, CancelInTheQuestionChangesNothing) {
  state().current_source_path = File("game.zra");
  SetText("keep me");
  platform_.message_answers.push_back(MessageAnswer::kCancel);
  Command(command::kNew);
  platform_.message_answers.push_back(MessageAnswer::kCancel);
  Command(command::kOpen);
  EXPECT_EQ(editor().Text(), "keep me");
  EXPECT_EQ(state().current_source_path, File("game.zra"));
  EXPECT_TRUE(platform_.file_asks.empty());
  EXPECT_FALSE(test::PathExistsForTest(File("game.zra")));
}

TEST_F(SourceFileTest, SaveAsAppendsTheExtensionWhenItIsMissing) {
  const struct {
    std::string answer, written;
  } kCases[] = {{"test.ZRA", "test.ZRA"}, {"test", "test.zra"}, {"test.txt", "test.txt.zra"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.answer);
    SetText("z");
    platform_.file_answers.push_back(File(c.answer));
    Command(command::kSaveAs);
    EXPECT_EQ(state().current_source_path, File(c.written));
    EXPECT_EQ(ReadAll(File(c.written)), "z");
  }
  EXPECT_EQ(platform_.file_asks.back().request.title, "ZORBIC v1.13 files");
  EXPECT_EQ(platform_.file_asks.back().request.filter, "Zorbic file|*.zra");
}

TEST_F(SourceFileTest, CancelledSaveAsSavesUnderTheCurrentNamePlusExtension) {
  state().current_source_path = "default.tmp";
  SetText("w");
  Command(command::kSaveAs);  // no answer queued: cancelled
  EXPECT_EQ(state().current_source_path, "default.tmp.zra");
  EXPECT_EQ(ReadAll(File("default.tmp.zra")), "w");
}

TEST_F(SourceFileTest, OpenAnsweredNoThenCancelledReloadsTheFileFromDisk) {
  WriteAll(File("game.zra"), "on disk\r\n");
  Open(File("game.zra"));
  SetText("edited");
  platform_.message_answers.push_back(MessageAnswer::kNo);
  Command(command::kOpen);  // requester cancelled
  EXPECT_EQ(editor().Text(), "on disk\r");
  EXPECT_EQ(state().current_source_path, File("game.zra"));
}

TEST_F(SourceFileTest, OpeningANameThatDoesNotExistStartsANewFile) {
  SetText("old");
  Open(File("new.zra"));
  EXPECT_EQ(editor().Text(), "");
  EXPECT_EQ(state().current_source_path, File("new.zra"));
  EXPECT_TRUE(platform_.messages.empty());  // the scratch file was saved silently
}

TEST_F(SourceFileTest, AFolderOrATooLargeFileIsReportedAndChangesNothing) {
  WriteAll(File("game.zra"), "mine\r\n");
  Open(File("game.zra"));
  const std::string too_large = File("large.zra");
  WriteAll(too_large,
           std::string(EditorControl::kCapacity, 'x'));  // one line + its break: too many
  for (const std::string& path : {program_.path() + "folder.zra", too_large}) {
    SCOPED_TRACE(path);
    test::MakeFolder((program_.path() + "folder.zra"));
    platform_.messages.clear();
    Open(path);
    ASSERT_EQ(platform_.messages.size(), 2u);
    EXPECT_EQ(platform_.messages[1].title, "ERROR");
    EXPECT_EQ(platform_.messages[1].icon, MessageIcon::kStop);
    EXPECT_NE(platform_.messages[1].text.find(path), std::string::npos);
    EXPECT_EQ(editor().Text(), "mine\r");
    EXPECT_EQ(state().current_source_path, File("game.zra"));
  }
  EXPECT_NE(platform_.messages[1].text.find("524288"), std::string::npos);
}

TEST_F(SourceFileTest, AFailedSaveIsReportedAndNeverLosesTheText) {
  const std::string folder = program_.path() + "gone/";
  ASSERT_TRUE(test::MakeFolder(folder));
  state().current_source_path = folder + "game.zra";
  ASSERT_EQ(rmdir(folder.c_str()), 0);
  SetText("precious");
  Save();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
  EXPECT_NE(platform_.messages[0].text.find(folder + "game.zra"), std::string::npos);
  EXPECT_NE(platform_.messages[0].text.find("No such file or directory"), std::string::npos);
  EXPECT_NE(Status(0), "Ready !");

  // New and Quit treat the failure like Cancel.
  platform_.message_answers.push_back(MessageAnswer::kYes);
  Command(command::kNew);
  EXPECT_EQ(editor().Text(), "precious");
  platform_.message_answers.push_back(MessageAnswer::kYes);
  Command(command::kQuit);
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(editor().Text(), "precious");
  EXPECT_EQ(state().current_source_path, folder + "game.zra");
}

// A scratch file that cannot be written would leave no way out of the
// editor: its question is asked instead, and Yes asks for a name.
TEST_F(SourceFileTest, AScratchFileThatCannotBeSavedAsksTheQuestionInstead) {
  const std::string scratch = File("default.tmp");
  WriteAll(scratch, "PRINT 0\r\n");
  ASSERT_EQ(chmod(scratch.c_str(), 0444), 0);
  state().current_source_path = scratch;
  // As if loaded: the file is not one changed behind the editor's back.
  NoteSeenNow(session().pass().workspace(), scratch);
  SetText("print 1");

  // Cancel: the editor stays, text and name unchanged.
  platform_.message_answers.push_back(MessageAnswer::kCancel);
  Command(command::kQuit);
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
  EXPECT_NE(platform_.messages[0].text.find("Permission denied"), std::string::npos);
  EXPECT_EQ(platform_.messages[1].text, "Do you want To save default.tmp");
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(editor().Text(), "print 1");

  // Yes on New: saved under the chosen name, which the editor keeps; New goes on.
  platform_.message_answers.push_back(MessageAnswer::kYes);
  platform_.file_answers.push_back(File("rescued"));
  Command(command::kNew);
  EXPECT_EQ(ReadAll(File("rescued.zra")), "print 1");
  EXPECT_EQ(editor().Text(), "");

  // No on the close box: the editor ends, the scratch file as it was.
  state().current_source_path = scratch;
  SetText("print 2");
  platform_.message_answers.push_back(MessageAnswer::kNo);
  window().close();
  Pump();
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(ReadAll(scratch), "PRINT 0\r\n");
}

// A named pipe in a folder is POSIX's; the Windows writing routine's
// devices are tested in file_io_win_test.cc.
#ifndef _WIN32
TEST_F(SourceFileTest, SavingOntoAPipeOrADeviceIsRefusedAndLeavesIt) {
  const std::string fifo = File("pipe.zra");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  state().current_source_path = File("game.zra");
  SetText("print 1");
  platform_.file_answers.push_back(fifo);
  Command(command::kSaveAs);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Cannot save " + fifo + "\n" + kNotRegularFile);
  EXPECT_EQ(state().current_source_path, File("game.zra"));
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
#endif

TEST_F(SourceFileTest, AFailedWriteInPlaceSaysTheFileMayBeIncomplete) {
  const std::string path = File("game.zra");
  WriteAll(path, "old\r\n");
  std::error_code failed;
  std::filesystem::create_hard_link(path, File("same.zra"), failed);
  ASSERT_FALSE(failed) << failed.message();
  state().current_source_path = path;
  SetText(std::string(20000, 'a'));
  WriteFaultsForTesting().fail_after_bytes = 1000;
  Save();
  WriteFaultsForTesting() = WriteFaults();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text,
            "Cannot save " + path + "\nInput/output error" + kMayBeIncomplete);
  EXPECT_EQ(Status(0), "Not saved !");
  // The text is still all there to be saved again.
  Save();
  EXPECT_EQ(ReadAll(File("same.zra")), std::string(20000, 'a'));
}

// A small file system of its own needs a POSIX mount.
#ifndef _WIN32
TEST_F(SourceFileTest, AFullDiskLeavesTheOldFileWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  const std::string mount_point = program_.path() + "small";
  ASSERT_TRUE(test::MakeFolder(mount_point));
  if (RunCommand("mount -t tmpfs -o size=64k tmpfs '" + mount_point + "' 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot mount tmpfs here";
  const std::string path = mount_point + "/game.zra";
  WriteAll(path, "old\r\n");
  state().current_source_path = path;
  SetText(std::string(200000, 'a'));
  Save();
  EXPECT_EQ(ReadAll(path), "old\r\n");
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
  RunCommand("umount '" + mount_point + "'");
}
#endif

// Another program changes the file between the editor's load and its save.
class ChangedOnDiskTest : public EditorFixture {
 protected:
  // Opens `path`, leaving the text before it unsaved.
  void Open(const std::string& path) {
    platform_.message_answers.push_back(MessageAnswer::kNo);
    platform_.file_answers.push_back(path);
    QTest::keyClick(&editor(), Qt::Key_O, Ctrl);
    Pump();
    platform_.message_answers.clear();
    platform_.messages.clear();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&editor(), key, modifiers);
    Pump();
  }
  // Another program writes the file (the test, through a handle of its own).
  static void Theirs(const std::string& path, const std::string& bytes = "THEIRS\r\n") {
    WriteAll(path, bytes);
  }
  static std::string Question(const std::string& name) {
    return name + " has changed on disk since it was loaded or saved. Save over it?";
  }
  // The messages since the last look, as title and text.
  void ExpectDiskQuestion(const std::string& name) {
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].title, "Confirm");
    EXPECT_EQ(platform_.messages[0].text, Question(name));
    EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kQuestion);
    EXPECT_EQ(platform_.messages[0].buttons, MessageButtons::kYesNo);
    platform_.messages.clear();
  }
  static constexpr Qt::KeyboardModifier Ctrl = Qt::ControlModifier;
};

TEST_F(ChangedOnDiskTest, CtrlSAsksBeforeWritingOverAnotherProgramsChange) {
  const struct {
    const char* name;
    void (*change)(const std::string& path);
    const char* theirs;  // what the disk holds after No; null: no file
  } kChanges[] = {
      {"another size, written by another process", [](const std::string& path) { Theirs(path); },
       "THEIRS\r\n"},
      // In place, so the file stays the same one with the same size.
      {"the same size, a nanosecond later",
       [](const std::string& path) {
         const auto before = std::filesystem::last_write_time(path);
         WriteAll(path, "yours\r\n");
         std::filesystem::last_write_time(path, before + std::chrono::nanoseconds(1));
       },
       "yours\r\n"},
      // What another editor's save does: a new file takes the name.
      {"replaced by another file",
       [](const std::string& path) {
         Theirs(path + ".new", "mine\r\n");
         std::error_code failed;
         std::filesystem::rename(path + ".new", path, failed);
         ASSERT_FALSE(failed) << failed.message();
       },
       "mine\r\n"},
      {"removed", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, nullptr},
  };
  Start();
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    const std::string path = program_.File("game.zra");
    WriteAll(path, "mine\r\n");
    Open(path);
    ASSERT_EQ(editor().Text(), "mine\r");
    editor().ResetText("ours\r");
    platform_.messages.clear();
    c.change(path);

    platform_.message_answers.push_back(MessageAnswer::kNo);
    Key(Qt::Key_S, Ctrl);
    ExpectDiskQuestion("game.zra");
    if (c.theirs != nullptr) {
      EXPECT_EQ(ReadAll(path), c.theirs);
    } else {
      EXPECT_FALSE(test::PathExistsForTest(path));
    }
    EXPECT_EQ(Status(0), "Not saved !");
    EXPECT_EQ(editor().Text(), "ours\r");

    platform_.message_answers.push_back(MessageAnswer::kYes);
    Key(Qt::Key_S, Ctrl);
    ExpectDiskQuestion("game.zra");
    EXPECT_EQ(ReadAll(path), "ours\r\n");
    EXPECT_EQ(Status(0), "Ready !");
    // What the save wrote is what the editor now knows: no more questions.
    Key(Qt::Key_S, Ctrl);
    EXPECT_TRUE(platform_.messages.empty());
    ASSERT_EQ(unlink(path.c_str()), 0);
  }
}

TEST_F(ChangedOnDiskTest, AFileLeftAloneIsSavedWithoutAQuestion) {
  Start();
  const std::string path = program_.File("game.zra");
  WriteAll(path, "mine\r\n");
  Open(path);
  editor().ResetText("ours\r");
  Key(Qt::Key_S, Ctrl);
  Key(Qt::Key_S, Ctrl);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(path), "ours\r\n");
}

TEST_F(ChangedOnDiskTest, ANewNameAsksOnlyWhenSomeoneElseCreatedTheFile) {
  Start();
  const std::string still_new = program_.File("new.zra");
  Open(still_new);
  editor().ResetText("ours\r");
  Key(Qt::Key_S, Ctrl);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(still_new), "ours\r\n");

  const std::string taken = program_.File("taken.zra");
  Open(taken);
  editor().ResetText("ours\r");
  Theirs(taken);
  Key(Qt::Key_S, Ctrl);  // no answer: the box closed, which is No
  ExpectDiskQuestion("taken.zra");
  EXPECT_EQ(ReadAll(taken), "THEIRS\r\n");
}

// A start name that does not exist yet is watched from the start.
TEST_F(ChangedOnDiskTest, AMissingStartFileCreatedByAnotherProgramIsAskedAbout) {
  const std::string path = program_.File("later.zra");
  Start({path});
  editor().ResetText("ours\r");
  Theirs(path);
  Key(Qt::Key_S, Ctrl);
  ExpectDiskQuestion("later.zra");
  EXPECT_EQ(ReadAll(path), "THEIRS\r\n");
}

// The start file is read on a thread while the window is built; the state
// it was read in is the one the first save compares with.
TEST_F(ChangedOnDiskTest, TheStartFileIsComparedWithWhatWasRead) {
  const std::string path = program_.File("start.zra");
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed after the read" : "unchanged");
    WriteAll(path, "mine\r\n");
    Start({path});
    ASSERT_EQ(editor().Text(), "mine\r");
    if (changed) Theirs(path);
    Key(Qt::Key_S, Ctrl);
    if (changed) {
      ExpectDiskQuestion("start.zra");
      EXPECT_EQ(ReadAll(path), "THEIRS\r\n");
    } else {
      EXPECT_TRUE(platform_.messages.empty());
      EXPECT_EQ(ReadAll(path), "mine\r\n");
    }
    session_.reset();
  }
}

// The scratch file is saved without the save question, but not over
// another program's change: No to that counts as a failed silent save,
// which asks the save question after all.
TEST_F(ChangedOnDiskTest, TheScratchFileAsksToo) {
  const std::string scratch = program_.File("default.tmp");
  WriteAll(scratch, "PRINT 0\r\n");
  Start();
  ASSERT_EQ(editor().Text(), "PRINT 0\r");
  editor().ResetText("PRINT 1\r");
  Theirs(scratch);

  platform_.message_answers = {MessageAnswer::kNo, MessageAnswer::kCancel};
  Key(Qt::Key_N, Ctrl);
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[0].text, Question("default.tmp"));
  EXPECT_EQ(platform_.messages[1].text, "Do you want To save default.tmp");
  EXPECT_EQ(editor().Text(), "PRINT 1\r");
  EXPECT_EQ(ReadAll(scratch), "THEIRS\r\n");

  platform_.messages.clear();
  platform_.message_answers = {MessageAnswer::kYes};
  Key(Qt::Key_N, Ctrl);
  ExpectDiskQuestion("default.tmp");
  EXPECT_EQ(ReadAll(scratch), "PRINT 1\r\n");
  EXPECT_EQ(editor().Text(), "");
  // The empty text took the scratch file over as it was: silent again.
  editor().ResetText("PRINT 2\r");
  Key(Qt::Key_N, Ctrl);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(scratch), "PRINT 2\r\n");
}

TEST_F(ChangedOnDiskTest, TheSaveQuestionsYesAsksBeforeWritingOver) {
  Start();
  const std::string path = program_.File("game.zra");
  WriteAll(path, "mine\r\n");
  Open(path);
  editor().ResetText("ours\r");
  Theirs(path);
  platform_.message_answers = {MessageAnswer::kYes, MessageAnswer::kNo};
  Key(Qt::Key_N, Ctrl);
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[0].text, "Do you want To save game.zra");
  EXPECT_EQ(platform_.messages[1].text, Question("game.zra"));
  // Like a failed save: New does not replace the text.
  EXPECT_EQ(editor().Text(), "ours\r");
  EXPECT_EQ(state().current_source_path, path);
  EXPECT_EQ(ReadAll(path), "THEIRS\r\n");
}

TEST_F(ChangedOnDiskTest, SaveAsAsksOnlyAboutTheFileLastLoadedOrSaved) {
  Start();
  const std::string path = program_.File("game.zra");
  const std::string other = program_.File("other.zra");
  WriteAll(path, "mine\r\n");
  Open(path);
  editor().ResetText("ours\r");
  Theirs(path);
  platform_.file_answers.push_back(path);
  Command(command::kSaveAs);
  ExpectDiskQuestion("game.zra");  // unanswered: No
  EXPECT_EQ(ReadAll(path), "THEIRS\r\n");

  // Another existing file is the user's choice, as ever.
  Theirs(other);
  platform_.file_answers.push_back(other);
  Command(command::kSaveAs);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(other), "ours\r\n");
  EXPECT_EQ(state().current_source_path, other);
}

TEST_F(ChangedOnDiskTest, TheCompilersSilentSaveAsksAndNoRunsNoCompiler) {
  ASSERT_TRUE(test::CopyFileForTest(test::BuildDir() + "zr.exe", program_.File("zr.exe")));
  Start();
  const std::string path = program_.File("game.zra");
  WriteAll(path, "PRINT 0\r\n");
  Open(path);
  editor().ResetText("PRINT 1\r");
  Theirs(path);

  // Run: the check's save is refused, so neither the check nor the run goes on.
  platform_.message_answers.push_back(MessageAnswer::kNo);
  Key(Qt::Key_F5);
  ExpectDiskQuestion("game.zra");
  EXPECT_TRUE(platform_.processes.empty());
  EXPECT_EQ(ReadAll(path), "THEIRS\r\n");
  EXPECT_EQ(Status(0), "Not saved !");

  // The command is marked failed, as a failed save marks it.
  state().command_id = command::kCheckSyntax;
  platform_.message_answers.push_back(MessageAnswer::kNo);
  EXPECT_TRUE(SaveSource(session().workspace(), false));
  EXPECT_EQ(state().command_id, command::kNone);
  platform_.messages.clear();

  platform_.message_answers.push_back(MessageAnswer::kYes);
  Key(Qt::Key_F4);
  ExpectDiskQuestion("game.zra");
  EXPECT_EQ(ReadAll(path), "PRINT 1\r\n");
  EXPECT_EQ(platform_.processes.size(), 1u);
  EXPECT_EQ(Status(0), "Compilation Successful. ");
}

}  // namespace
}  // namespace zorbic
