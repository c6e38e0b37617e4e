// Which route a compiler job takes, which Wine starts it and the Windows
// names it is given, without running Wine: a fake prefix holds the drive
// links, fake Wine programs are empty executable files.
#include "compiler/wine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::TempDir;
using test::WriteAll;

// A Windows header: "MZ", the offset of the PE header at 0x3C.
std::string PeFile(std::uint32_t header_at, const std::string& signature) {
  // The size leaves 64 bytes from header_at on, so the offset field at 0x3C to 0x3F fits even when
  // header_at is 0. With 0x80 the file is 192 bytes long.
  std::string bytes(header_at + 64, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The offset is stored lowest byte first: 0x80 becomes 80 00 00 00 and 0x1000 becomes 00 10 00
  // 00.
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>(header_at >> (8 * i));
  // As many bytes are replaced as the signature holds, so the length stays header_at + 64 for
  // signatures of up to 64 bytes.
  bytes.replace(header_at, signature.size(), signature);
  return bytes;
}

TEST(WineTest, WindowsExecutablesAreToldByTheirHeaders) {
  TempDir dir;
  // The length is given because a string built from the bare literal would end at the first NUL
  // and hold just "PE".
  const std::string pe("PE\0\0", 4);
  // The two cut files fail at different steps. At 0x82 bytes the header begins inside the file,
  // but only "PE" of its four signature bytes is left; at 0x40 bytes the offset field is whole and
  // points to 0x80, beyond the end.
  const struct {
    const char* name;
    std::string bytes;  // "-": no such file
    bool windows;
  } kCases[] = {
      {"pe", PeFile(0x80, pe), true},
      {"pe header late", PeFile(0x1000, pe), true},
      {"mz only", PeFile(0x80, "NE"), false},
      {"header past the end", PeFile(0x80, pe).substr(0, 0x82), false},
      {"offset past the end", PeFile(0x80, pe).substr(0, 0x40), false},
      {"too short for the offset", "MZ\x90", false},
      {"elf",
       "\x7f"
       "ELF\x02\x01\x01" +
           std::string(120, '\0'),
       false},
      {"script", "#!/bin/sh\nexit 0\n", false},
      {"empty", "", false},
      {"missing", "-", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.bytes != "-") WriteAll(dir.File(c.name), c.bytes);
    EXPECT_EQ(IsWindowsExecutable(dir.File(c.name)), c.windows);
  }
  // A folder exists and has a name like any other path, but holds no header to read.
  EXPECT_FALSE(IsWindowsExecutable(dir.path()));
}

// Two folders to search, with names placed so that the order shows: "plain" is in both but can run
// only from b, "wine" is only in b, and "wine-dev" only in a.
class WineProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::MakeFolder(bin_.File("a")));
    ASSERT_TRUE(test::MakeFolder(bin_.File("b")));
    Program("a/plain", 0644);  // not executable
    Program("b/plain", 0755);
    Program("b/wine", 0755);
    Program("a/wine-dev", 0755);
  }
  void Program(const std::string& name, mode_t mode) {
    WriteAll(bin_.File(name), "");
    // chmod sets the exact mode, which the umask would otherwise trim at creation. A failed ASSERT
    // leaves only this helper, but GoogleTest then skips the test body, since SetUp has failed.
    ASSERT_EQ(chmod(bin_.File(name).c_str(), mode), 0);
  }
  TempDir bin_;
};

TEST_F(WineProgramTest, ZorbicWineWinsOverPathAndEveryNameMustBeExecutable) {
  // An empty entry and a trailing slash are put in on purpose: the search must get past the first,
  // and the name found must still have a single slash before "wine".
  const std::string path = bin_.File("a") + "::" + bin_.File("b") + "/";
  // Unset and empty settings both search PATH for "wine". A setting that names nothing runnable
  // gives an empty result, even where the same PATH would lead to b/wine.
  const struct {
    const char* name;
    std::optional<std::string> zorbic_wine;
    std::string path;
    std::string found;
  } kCases[] = {
      {"wine on PATH", std::nullopt, path, bin_.File("b/wine")},
      {"an empty setting means unset", "", path, bin_.File("b/wine")},
      {"a name is looked up on PATH", "wine-dev", path, bin_.File("a/wine-dev")},
      {"a path is taken as it is", bin_.File("a/wine-dev"), "", bin_.File("a/wine-dev")},
      {"a relative path from the working directory", "a/wine-dev", "", bin_.File("a/wine-dev")},
      {"only executable files count", "plain", path, bin_.File("b/plain")},
      {"a setting naming nothing", "/nowhere/wine", path, ""},
      {"a setting naming a file that cannot run", bin_.File("a/plain"), path, ""},
      {"a setting naming a folder", bin_.File("a"), path, ""},
      {"no wine on PATH", std::nullopt, bin_.File("a"), ""},
      {"no PATH", std::nullopt, "", ""},
  };
  // The relative case is resolved against the working directory, which the whole process shares,
  // so it is put back at the end. The loop uses EXPECT, so a failing case cannot return before
  // that.
  const std::string here = WorkingDirectory();
  ASSERT_TRUE(SetWorkingDirectory(bin_.path()));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WineEnvironment environment;
    environment.zorbic_wine = c.zorbic_wine;
    environment.path = c.path;
    EXPECT_EQ(FindWineProgram(environment), c.found);
  }
  ASSERT_TRUE(SetWorkingDirectory(here));
}

// A prefix whose drives are C: (its drive_c), D: (a folder elsewhere) and,
// unless taken away, Z: (the root).
class WineNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = home_.File("pfx");
    ASSERT_TRUE(test::MakeFolder(prefix_));
    ASSERT_TRUE(test::MakeFolder((prefix_ + "/dosdevices")));
    ASSERT_TRUE(test::MakeFolder((prefix_ + "/drive_c")));
    ASSERT_TRUE(test::MakeFolder(home_.File("data")));
    ASSERT_TRUE(test::MakeFolder(home_.File("data/my games")));
    // A relative link target is resolved from the folder holding the link, so this one leads from
    // dosdevices to the prefix's own drive_c.
    Link("../drive_c", "c:");
    Link(home_.File("data"), "d:");
    // The root holds every absolute path, so a path under C: or D: matches two drives and the
    // deeper one has to win.
    Link("/", "z:");
    Link("/dev/ttyS0", "com1");
    Link(home_.File("data"), "d::");  // a raw device, no drive
  }
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), (prefix_ + "/dosdevices/" + name).c_str()), 0);
  }
  // Builds expected names for paths under the temporary folder, whose name is known only at run
  // time. The parameter is a copy, so the caller's path stays as it was.
  static std::string Back(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  TempDir home_;
  std::string prefix_;
};

TEST_F(WineNamesTest, EachPathGetsTheDriveThatHoldsItDeepest) {
  // path() ends in a slash, which is dropped before "/data" is added: "/tmp/x/" gives
  // "/tmp/x/data".
  const std::string data = home_.path().substr(0, home_.path().size() - 1) + "/data";
  // A drive's folder itself becomes the drive with a backslash, runs of slashes shrink to one, and
  // relative names get no drive, only backslashes.
  const struct {
    std::string path, windows;
  } kCases[] = {
      {"/home/a/my game.zra", "Z:\\home\\a\\my game.zra"},
      {"/", "Z:\\"},
      {data + "/my games/level 1.zra", "D:\\my games\\level 1.zra"},
      {data + "/not there/level.zra", "D:\\not there\\level.zra"},  // need not exist
      {data, "D:\\"},
      {data + "//my games///x.zra", "D:\\my games\\x.zra"},
      {prefix_ + "/drive_c/ZORBIC/zr.exe", "C:\\ZORBIC\\zr.exe"},
      {home_.path() + "datafile", "Z:" + Back(home_.path()) + "datafile"},  // not inside D:
      {"level 1.zra", "level 1.zra"},
      {"games/level 1.zra", "games\\level 1.zra"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WindowsNameUnderWine(c.path, prefix_), c.windows);
  }
}

TEST_F(WineNamesTest, APrefixWithoutARootDriveOrNoPrefixYet) {
  // unlink removes the link, not the root folder it points to.
  ASSERT_EQ(unlink((prefix_ + "/dosdevices/z:").c_str()), 0);
  EXPECT_EQ(WindowsNameUnderWine("/srv/a b/x.zra", prefix_), "\\\\?\\unix\\srv\\a b\\x.zra");
  EXPECT_EQ(WindowsNameUnderWine(home_.File("data/x"), prefix_), "D:\\x");
  // Wine's first start makes the prefix, with Z: for the root.
  EXPECT_EQ(WindowsNameUnderWine("/srv/a b/x.zra", home_.File("none")), "Z:\\srv\\a b\\x.zra");
}

class CompilerStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The PE header is what sends this compiler through Wine; the name zr.exe alone would not show
    // that the contents are examined.
    WriteAll(dir_.File("zr.exe"), PeFile(0x80, std::string("PE\0\0", 4)));
    WriteAll(dir_.File("wine"), "");
    ASSERT_EQ(chmod(dir_.File("wine").c_str(), 0755), 0);
    environment_.path = dir_.path();
    // The prefix does not exist, so absolute names in these tests come out on Z:.
    environment_.prefix = dir_.File("no prefix yet");
  }
  // The environment is read at each call, so a test can change environment_ between two plans.
  CompilerStart Plan(CompilerJob job, const std::string& source, const std::string& exe = "") {
    return PlanCompilerStart(job, dir_.File("zr.exe"), source, "/games/", exe, environment_);
  }
  TempDir dir_;
  WineEnvironment environment_;
};

TEST_F(CompilerStartTest, AWindowsCompilerRunsThroughWineWithWindowsNames) {
  const std::string zr = dir_.File("zr.exe");
  // A source with single blanks is split into one argument a word, which joined by blanks give the
  // name again. The executable's name stays one argument, blanks included.
  const struct {
    const char* name;
    CompilerJob job;
    std::string source, exe;
    std::vector<std::string> arguments;
  } kCases[] = {
      {"check",
       CompilerJob::kCheck,
       "/games/my game.zra",
       "",
       {zr, "-c", "Z:\\games\\my", "game.zra"}},
      {"run", CompilerJob::kRun, "/games/a.zra", "", {zr, "-x", "Z:\\games\\a.zra"}},
      {"build",
       CompilerJob::kBuild,
       "/games/my game.zra",
       "/out/my game.exe",
       {zr, "-b", "Z:\\out\\my game.exe", "Z:\\games\\my", "game.zra"}},
      {"final build",
       CompilerJob::kBuildFinal,
       "/games/a.zra",
       "/out/a.exe",
       {zr, "-f", "Z:\\out\\a.exe", "Z:\\games\\a.zra"}},
      // Words would lose the second blank: the source goes whole.
      {"two blanks",
       CompilerJob::kCheck,
       "/games/my  game.zra",
       "",
       {zr, "-c", "Z:\\games\\my  game.zra"}},
      {"blank at the end",
       CompilerJob::kCheck,
       "/games/x.zra ",
       "",
       {zr, "-c", "Z:\\games\\x.zra "}},
      {"tab", CompilerJob::kCheck, "/games/a\tb c.zra", "", {zr, "-c", "Z:\\games\\a\tb c.zra"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CompilerStart start = Plan(c.job, c.source, c.exe);
    EXPECT_EQ(start.route, CompilerRoute::kWine);
    EXPECT_EQ(start.program, dir_.File("wine"));
    EXPECT_EQ(start.arguments, c.arguments);
    // Wine is started by the host system, so the working directory keeps its Unix form while the
    // compiler's file arguments are translated.
    EXPECT_EQ(start.working_directory, "/games/");
  }
}

TEST_F(CompilerStartTest, OtherCompilersStartDirectlyAndAMissingWineIsSaid) {
  WriteAll(dir_.File("native"),
           "\x7f"
           "ELF" +
               std::string(100, '\0'));
  // Called directly because Plan always passes zr.exe and "/games/"; here the compiler is an ELF
  // file and the source folder is empty.
  const CompilerStart native = PlanCompilerStart(
      CompilerJob::kBuild, dir_.File("native"), "/games/my game.zra", "", "/o/a.exe", environment_);
  EXPECT_EQ(native.route, CompilerRoute::kNative);
  EXPECT_EQ(native.program, dir_.File("native"));
  // Without Wine the names stay Unix names, and the source is one argument despite its blank.
  EXPECT_EQ(native.arguments, (std::vector<std::string>{"-b", "/o/a.exe", "/games/my game.zra"}));
  // What a system that hands programs one command line passes instead.
  EXPECT_EQ(native.parameters, "-b \"/o/a.exe\" /games/my game.zra");
  // Given no source folder, the job runs in the folder that holds the compiler.
  EXPECT_EQ(native.working_directory, dir_.path());

  // PATH still leads to the fake wine here, so this shows that a bad setting is not passed over in
  // its favour.
  environment_.zorbic_wine = "/nowhere/wine";
  EXPECT_EQ(Plan(CompilerJob::kCheck, "/games/a.zra").route, CompilerRoute::kWineMissing);
  // The setting has to go first, or it would decide the result again and the empty search along
  // PATH would not be tested.
  environment_.zorbic_wine.reset();
  environment_.path = "/nowhere";
  const CompilerStart missing = Plan(CompilerJob::kCheck, "/games/a.zra");
  EXPECT_EQ(missing.route, CompilerRoute::kWineMissing);
  EXPECT_EQ(missing.program, "");
}

}  // namespace
}  // namespace zorbic
