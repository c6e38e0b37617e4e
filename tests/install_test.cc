// The installed editor: the tree `cmake --install` lays out, an installed
// copy keeping its settings in the user's folders even where it could write
// beside itself, and the Debian package.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::BuildDir;
using test::PathExistsForTest;
using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

const char* const kInstalled[] = {
    "bin/zorbicide",
    "bin/zorbic-format",
    "bin/zorbic-memblock",
    "share/applications/zorbicide.desktop",
    "share/mime/packages/zorbicide.xml",
    "share/icons/hicolor/16x16/apps/zorbicide.png",
    "share/icons/hicolor/48x48/apps/zorbicide.png",
    "share/icons/hicolor/256x256/apps/zorbicide.png",
};

TEST(InstallTest, AnInstalledCopyKeepsItsSettingsInTheUsersFolders) {
  TempDir root;
  const std::string prefix = root.path() + "prefix";
  ASSERT_EQ(mkdir(prefix.c_str(), 0755), 0);
  ASSERT_EQ(RunCommand("cmake --install '" + BuildDir() + "' --prefix '" + prefix + "' >/dev/null"),
            0);
  for (const char* file : kInstalled) EXPECT_TRUE(PathExistsForTest(prefix + "/" + file)) << file;
  EXPECT_FALSE(PathExistsForTest(prefix + "/bin/zr.exe"));
  EXPECT_NE(ReadAll(prefix + "/share/applications/zorbicide.desktop").find("Name=ZORBICIDE"),
            std::string::npos);
  EXPECT_NE(ReadAll(prefix + "/share/mime/packages/zorbicide.xml").find("*.zra"),
            std::string::npos);
  // The installed folder stays writable, as /usr/bin is for the superuser:
  // where the program lies decides, not whether its folder can be written.

  // A new user whose own ide.ini names the stand-in compiler.
  const std::string home = root.path() + "home";
  ASSERT_EQ(RunCommand("mkdir -p '" + home + "/.config/zorbicide'"), 0);
  WriteAll(home + "/.config/zorbicide/ide.ini", BuildDir() + "zr.exe");
  std::string out;
  // Started, then asked to end as a logout would: the scratch file is saved
  // in the user's data folder.
  const int status = RunCommand(
      "cd / && HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/.config' XDG_DATA_HOME='" + home +
          "/.local/share' QT_QPA_PLATFORM=offscreen '" + prefix +
          "/bin/zorbicide' >/dev/null 2>&1 & pid=$!; sleep 3; kill -TERM $pid; wait $pid; echo $?",
      &out);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "0\n");
  EXPECT_TRUE(PathExistsForTest(home + "/.local/share/zorbicide/default.tmp"));
  EXPECT_EQ(ReadAll(home + "/.config/zorbicide/ide.ini"), BuildDir() + "zr.exe");
  std::string listing;
  ASSERT_EQ(RunCommand("ls -A '" + prefix + "/bin'", &listing), 0);
  EXPECT_EQ(listing, "zorbic-format\nzorbic-memblock\nzorbicide\n");
}

TEST(InstallTest, ThePackageHoldsTheProgramsAndDependsOnTheirLibraries) {
  TempDir out;
  ASSERT_EQ(
      RunCommand("cd '" + BuildDir() + "' && cpack -G DEB -B '" + out.path() + "' >/dev/null 2>&1"),
      0);
  std::string deb;
  ASSERT_EQ(RunCommand("ls '" + out.path() + "'*.deb", &deb), 0);
  deb = deb.substr(0, deb.find('\n'));
  std::string files, depends;
  ASSERT_EQ(RunCommand("dpkg-deb -c '" + deb + "'", &files), 0);
  for (const char* file : kInstalled) EXPECT_NE(files.find(file), std::string::npos) << file;
  EXPECT_EQ(files.find("zr.exe"), std::string::npos);
  ASSERT_EQ(RunCommand("dpkg-deb -f '" + deb + "' Depends", &depends), 0);
  for (const char* library : {"libqt6widgets6", "libqscintilla2-qt6", "libpng16", "libjpeg"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

}  // namespace
}  // namespace zorbic
