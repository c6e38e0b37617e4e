// The Windows build of the stand-in compiler, driven through the real
// window under Wine, in a private prefix made once per build folder (see
// tests/CMakeLists.txt); and the Windows names Wine is given, compared with
// what Wine itself says.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "compiler/exe_layout.h"
#include "compiler/wine.h"
#include "tests/editor_fixture.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

using test::EditorFixture;
using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

// Every Wine started here, by the editor or the test, uses the build
// folder's prefix, needs no display, skips the first-start downloads, and
// takes its ANSI code page (1252) from a fixed locale.
class PrivateWinePrefix : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("WINEPREFIX", ZORBIC_WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("LC_ALL", "C.UTF-8", 1);
  }
};
[[maybe_unused]] ::testing::Environment* const kPrivateWinePrefix =
    ::testing::AddGlobalTestEnvironment(new PrivateWinePrefix);

std::string Prefix() { return ZORBIC_WINE_PREFIX; }

// A folder name with blanks and a letter outside ASCII; in UTF-8 on disk,
// in the ANSI code page inside Wine.
constexpr const char* kFolder = "my caf\xC3\xA9 games";
constexpr const char* kFolderAnsi = "my caf\xE9 games";

TEST(WinePathTest, WindowsNamesAreTheOnesWineGives) {
  ASSERT_FALSE(Prefix().empty());
  TempDir dir;
  ASSERT_TRUE(test::MakeFolder(dir.File(kFolder)));
  WriteAll(dir.File(kFolder) + "/level 1.zra", "");
  const std::vector<std::string> paths = {
      dir.File(kFolder) + "/level 1.zra",     dir.File(kFolder) + "/not yet.exe",   dir.path(),
      Prefix() + "/drive_c/windows/system32", Prefix() + "/drive_c/no such/zr.exe", "/",
  };
  std::string command = "winepath -w";
  for (const std::string& path : paths) command += " '" + path + "'";
  std::string out;
  ASSERT_EQ(RunCommand(command + " 2>/dev/null", &out), 0);
  std::vector<std::string> said;
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    said.push_back(out.substr(start, end - start));
  ASSERT_EQ(said.size(), paths.size()) << out;
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(WindowsNameUnderWine(paths[i], Prefix()), said[i]);
  }
}

class WineCompilerTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // An installation copied from Windows: the compiler in capitals.
    ASSERT_EQ(unlink(program_.File("zr.exe").c_str()), 0);
    WriteAll(program_.File("ZR.EXE"), ReadAll(ZORBIC_WINDOWS_STANDIN_EXE));
    Start();
    ASSERT_EQ(state().compiler_path, program_.File("ZR.EXE"));
    ASSERT_TRUE(test::MakeFolder(games_.File(kFolder)));
    folder_ = games_.File(kFolder) + "/";
    state().current_source_path = folder_ + "level 1.zra";
  }
  void Key(Qt::Key key) {
    QTest::keyClick(&editor(), key);
    Pump();
  }
  // A file of the source folder by its Windows name: as the editor hands it
  // to Wine (UTF-8), or as the compiler receives it (`ansi`).
  std::string WindowsName(const std::string& name, bool ansi = false) const {
    std::string path = "Z:" + games_.path() + (ansi ? kFolderAnsi : kFolder) + "/" + name;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  // Each start's arguments after Wine's own program, joined by blanks.
  std::string CompilerLine(size_t start) const {
    const auto& process = platform_.processes.at(start);
    std::string line;
    for (size_t i = 1; i < process.arguments.size(); ++i) {
      line += (i > 1 ? " " : "") + process.arguments[i];
    }
    return line;
  }

  TempDir games_;
  std::string folder_;
};

TEST_F(WineCompilerTest, CheckAndRunReportTheWindowsCompilersLog) {
  SetText("for i=1 to 3\r  print i\rnext i\rnext i\rwait key", 1);
  QString selected;
  platform_.on_message = [&](const test::ScriptedPlatform::Message&) {
    selected = editor().selectedText();
  };
  Key(Qt::Key_F4);
  ASSERT_EQ(platform_.processes.size(), 1u);
  const auto& check = platform_.processes[0];
  EXPECT_EQ(check.program.substr(check.program.rfind('/') + 1), "wine");
  EXPECT_EQ(check.arguments.at(0), program_.File("ZR.EXE"));
  EXPECT_EQ(check.working_directory, folder_);
  EXPECT_EQ(Status(0), "NEXT without FOR at line 4");
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "NEXT without FOR at line 4");
  EXPECT_EQ(selected, "next i");
  EXPECT_FALSE(test::PathExistsForTest(folder_ + "ZRCompile.log"));

  platform_.messages.clear();
  SetText("do\r  print \"hi\"\rloop", 1);
  Key(Qt::Key_F5);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(Status(0), "Compilation Successful. ");
  ASSERT_EQ(platform_.processes.size(), 3u);
  EXPECT_EQ(CompilerLine(0), "-c " + WindowsName("level 1.zra"));
  EXPECT_EQ(CompilerLine(1), "-c " + WindowsName("level 1.zra"));
  EXPECT_EQ(CompilerLine(2), "-x " + WindowsName("level 1.zra"));
}

TEST_F(WineCompilerTest, BothBuildsWriteAnExecutableThatGetsTheIcon) {
  std::string icon(kIconFileSize, '\x42');
  WriteAll(folder_ + "my icon.ico", icon);
  SetText("do\r  print \"hi\"\rloop", 1);
  platform_.file_answers.push_back(folder_ + "my icon.ico");
  Command(command::kSetExeIcon);
  const struct {
    Qt::Key key;
    const char* flag;
    const char* kind;
  } kBuilds[] = {{Qt::Key_F6, "-b", "executable"}, {Qt::Key_F7, "-f", "final executable"}};
  for (const auto& build : kBuilds) {
    SCOPED_TRACE(build.flag);
    platform_.processes.clear();
    platform_.file_answers.push_back(folder_ + "my game");
    Key(build.key);
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_EQ(Status(0), "STANDALONE EXECUTABLE SAVED");
    ASSERT_EQ(platform_.processes.size(), 1u);
    EXPECT_EQ(CompilerLine(0), std::string(build.flag) + " " + WindowsName("my game.exe") + " " +
                                   WindowsName("level 1.zra"));
    const std::string exe = ReadAll(folder_ + "my game.exe");
    ASSERT_EQ(exe.size(), kExeIconOffset + kIconImageSize);
    // The stand-in names the source in the executable as it received it.
    const std::string header = std::string("ZORBIC stand-in ") + build.kind +
                               "\r\nsource: " + WindowsName("level 1.zra", true) + "\r\n";
    EXPECT_EQ(exe.substr(0, header.size()), header);
    EXPECT_EQ(exe.substr(kExeMarkerOffset, kExeMarker.size()), kExeMarker);
    EXPECT_EQ(exe.substr(kExeIconOffset), icon.substr(22));
  }
}

TEST_F(WineCompilerTest, WithoutWineTheJobSaysWhatIsMissing) {
  const test::ScopedEnvironment environment(
      {{"PATH", "/nowhere"}, {"ZORBIC_WINE", "/nowhere/wine"}});
  SetText("print 1", 1);
  for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5}) {
    platform_.messages.clear();
    Key(key);
    EXPECT_TRUE(platform_.processes.empty());
    EXPECT_EQ(Status(0), "");
    // Run stops after its first job.
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].title, "MESSAGE !");
    EXPECT_EQ(platform_.messages[0].text,
              "The ZORBIC compiler is a Windows program; install Wine to run it");
    EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kStop);
    EXPECT_TRUE(editor().hasFocus());
  }
  EXPECT_EQ(ReadAll(folder_ + "level 1.zra"), "print 1");  // saved all the same
}

TEST_F(WineCompilerTest, ZorbicWineNamesTheWineToUse) {
  // A wrapper that notes its arguments and hands them to Wine.
  const std::string wrapper = games_.File("my-wine");
  WriteAll(wrapper, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexec wine \"$@\"\n");
  ASSERT_EQ(chmod(wrapper.c_str(), 0755), 0);
  const test::ScopedEnvironment environment({{"ZORBIC_WINE", wrapper}});
  SetText("do\rloop", 1);
  Key(Qt::Key_F4);
  EXPECT_EQ(Status(0), "Compilation Successful. ");
  EXPECT_TRUE(platform_.messages.empty());
  // One argument a line: the source word by word.
  std::string words = WindowsName("level 1.zra");
  std::replace(words.begin(), words.end(), ' ', '\n');
  EXPECT_EQ(ReadAll(wrapper + ".args"), program_.File("ZR.EXE") + "\n-c\n" + words + "\n");
}

}  // namespace
}  // namespace zorbic
