// Where the text goes when the editor is ended from outside: copies that
// never replace each other, in the first folder that takes them, noted for
// the next start; and the scratch file that belongs to one editor.
#include "editor/recovery.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/name_lock.h"
#include "platform/paths.h"
#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

// The variable that names the system's temporary folder.
#ifdef _WIN32
constexpr const char* kTempVariable = "TEMP";
#else
constexpr const char* kTempVariable = "TMPDIR";
#endif

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

class RecoveryTest : public test::EditorFixture {
 protected:
  // The copies in `folder`, sorted.
  static std::vector<std::string> Copies(const std::string& folder) {
    std::vector<std::string> copies;
    for (const std::string& name : test::Entries(folder)) {
      if (name.rfind("recovered-", 0) == 0) copies.push_back(folder + name);
    }
    return copies;
  }
  std::string Keep(std::string* error) {
    return KeepTextOnTermination(session().pass().workspace(), error);
  }
};

TEST_F(RecoveryTest, ACopyNeverReplacesAFileOfItsName) {
  WriteAll(program_.File("main.zra"), "PRINT 0\r\n");
  Start({program_.File("main.zra")});
  SetText("mine");
  // Another editor's copies of a main.zra took the names of this second
  // and the next (the one this keep may fall into).
  const QDateTime now = QDateTime::currentDateTime();
  std::filesystem::create_directories(DataFolder());
  for (const QDateTime& when : {now, now.addSecs(1)}) {
    const std::string stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    WriteAll(RecoveryName(DataFolder(), "b/main.zra", stamp, 1), "theirs");
  }
  std::string error;
  const std::string copy = Keep(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadAll(copy), "mine");
  const std::vector<std::string> copies = Copies(DataFolder());
  ASSERT_EQ(copies.size(), 3u);
  int theirs = 0;
  for (const std::string& c : copies) theirs += ReadAll(c) == "theirs";
  EXPECT_EQ(theirs, 2);
  // Theirs alone (Windows files have no mode: the copy lies in the user's
  // own folder).
#ifndef _WIN32
  struct stat st;
  ASSERT_EQ(stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

TEST_F(RecoveryTest, ANameTooLongForTheFileSystemIsShortenedAndKeepsItsExtension) {
  const std::string long_name = std::string(236, 'a') + "\xC3\xA9" + ".zra";  // 242 bytes
  for (int n : {1, 2, 17}) {
    SCOPED_TRACE(n);
    const std::string copy = RecoveryName(program_.path(), long_name, "20261221-101010", n);
    const std::string name = copy.substr(program_.path().size());
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".zra");
    EXPECT_EQ(name.rfind("recovered-20261221-101010-", 0), 0u);
    // No letter cut in two: the name is valid UTF-8 (the é is whole or gone).
    const std::size_t e = name.find('\xC3');
    if (e != std::string::npos) {
      EXPECT_EQ(name[e + 1], '\xA9');
    }
    std::string error;
    EXPECT_TRUE(CreateFileBytes(copy, "x", &error)) << error;
  }
}

// Data folder that cannot be made (a file has its name): the source's
// folder; untitled text: the temporary folder; nothing at all: an error
// naming each folder tried, and no copy anywhere.
TEST_F(RecoveryTest, ACopyGoesToTheFirstFolderThatTakesIt) {
  WriteAll(user_.File("data"), "a file where the data folder would be");
  WriteAll(program_.File("game.zra"), "PRINT 0\r\n");
  Start({program_.File("game.zra")});
  SetText("typed");
  std::string error;
  std::string copy = Keep(&error);
  EXPECT_EQ(copy.rfind(program_.path() + "recovered-", 0), 0u) << copy;
  EXPECT_EQ(ReadAll(copy), "typed");

  state().current_source_path.clear();
  const TempDir temp;
  std::optional<test::ScopedEnvironment> environment;
  environment.emplace(
      std::vector<std::pair<const char*, std::string>>{{kTempVariable, temp.path()}});
  copy = Keep(&error);
  EXPECT_EQ(copy.rfind(temp.path() + "recovered-", 0), 0u) << copy;
  EXPECT_EQ(ReadAll(copy), "typed");

  WriteAll(temp.File("file"), "");
  environment.reset();
  environment.emplace(std::vector<std::pair<const char*, std::string>>{
      {kTempVariable, temp.File(test::Native("file/below"))}});
  error.clear();
  EXPECT_EQ(Keep(&error), "");
  EXPECT_NE(error.find(DataFolder()), std::string::npos) << error;
  EXPECT_NE(error.find(temp.File(test::Native("file/below"))), std::string::npos) << error;
  environment.reset();
  EXPECT_EQ(Copies(temp.path()).size(), 1u);
}

TEST_F(RecoveryTest, TheNextStartNamesEveryCopy) {
  WriteAll(program_.File("a.zra"), "");
  Start({program_.File("a.zra")});
  SetText("one");
  std::string error;
  const std::string first = Keep(&error);
  SetText("two");
  const std::string second = Keep(&error);
  ASSERT_NE(first, second);
  session_.reset();
  Start();
  const std::string status = Status(0);
  EXPECT_EQ(status.rfind("Text kept at exit: ", 0), 0u) << status;
  EXPECT_NE(status.find(FileNamePart(first)), std::string::npos) << status;
  EXPECT_NE(status.find(FileNamePart(second)), std::string::npos) << status;
  session_.reset();
  Start();
  EXPECT_EQ(Status(0), "Ready !");
}

// Another editor holds default.tmp: this one works on a scratch file of its
// own, says so once, and never touches the other's.
TEST_F(RecoveryTest, ASecondEditorWorksOnAScratchFileOfItsOwn) {
  WriteAll(program_.File("default.tmp"), "THEIRS\r\n");
  NameLock other;
  std::string error;
  ASSERT_EQ(other.Lock(program_.File("default.tmp"), false, &error), LockResult::kHeld) << error;
  Start();
  EXPECT_EQ(Status(0), "Another editor has default.tmp; this one uses default-2.tmp");
  EXPECT_EQ(state().current_source_path, program_.File("default-2.tmp"));
  EXPECT_EQ(editor().Text(), "");
  QTest::keyClicks(&editor(), "print 2");
  // New and the quit save it silently; New goes on with the same file.
  Command(command::kNew);
  EXPECT_EQ(ReadAll(program_.File("default-2.tmp")), "print 2");
  EXPECT_EQ(state().current_source_path, "default-2.tmp");
  QTest::keyClicks(&editor(), "print 3");
  Command(command::kQuit);
  Pump();
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(ReadAll(program_.File("default-2.tmp")), "print 3");
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "THEIRS\r\n");
  // Its lock goes with it; the other's stays.
  session_.reset();
  EXPECT_FALSE(test::PathExistsForTest(program_.File(".default-2.tmp.lock")));
  EXPECT_TRUE(test::PathExistsForTest(program_.File(".default.tmp.lock")));
  // Once the other is gone, default.tmp is the next editor's again.
  other.Release();
  Start();
  EXPECT_EQ(state().current_source_path, program_.File("default.tmp"));
  EXPECT_EQ(Status(0), "Ready !");
}

}  // namespace
}  // namespace zorbic
