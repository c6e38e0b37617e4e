// The installed editor: the tree `cmake --install` lays out, an installed
// copy keeping its settings in the user's folders even where it could write
// beside itself, and the Debian package.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <sstream>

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
    "bin/zorbic-lsp",
    "share/applications/zorbicide.desktop",
    "share/mime/packages/zorbicide.xml",
    "share/icons/hicolor/16x16/apps/zorbicide.png",
    "share/icons/hicolor/32x32/apps/zorbicide.png",
    "share/icons/hicolor/48x48/apps/zorbicide.png",
    "share/icons/hicolor/64x64/apps/zorbicide.png",
    "share/icons/hicolor/128x128/apps/zorbicide.png",
    "share/icons/hicolor/256x256/apps/zorbicide.png",
    "share/icons/hicolor/scalable/apps/zorbicide.svg",
    "share/icons/hicolor/16x16/mimetypes/text-x-zorbic.png",
    "share/icons/hicolor/32x32/mimetypes/text-x-zorbic.png",
    "share/icons/hicolor/48x48/mimetypes/text-x-zorbic.png",
    "share/icons/hicolor/64x64/mimetypes/text-x-zorbic.png",
    "share/icons/hicolor/128x128/mimetypes/text-x-zorbic.png",
    "share/icons/hicolor/256x256/mimetypes/text-x-zorbic.png",
    "share/icons/hicolor/scalable/mimetypes/text-x-zorbic.svg",
    "share/man/man1/zorbicide.1.gz",
    "share/man/man1/zorbic-format.1.gz",
    "share/man/man1/zorbic-memblock.1.gz",
    "share/man/man1/zorbic-lsp.1.gz",
    "share/doc/zorbicide/copyright",
    "share/doc/zorbicide/changelog.Debian.gz",
    "share/metainfo/" ZORBIC_APP_ID ".metainfo.xml",
};

const char* const kPrograms[] = {"zorbicide", "zorbic-format", "zorbic-memblock", "zorbic-lsp"};

bool HaveTool(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string bytes = ReadAll(path);
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto number = [&](size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {number(16), number(20)};
}

TEST(InstallTest, AnInstalledCopyKeepsItsSettingsInTheUsersFolders) {
  TempDir root;
  const std::string prefix = root.path() + "prefix";
  ASSERT_TRUE(test::MakeFolder(prefix));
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
  EXPECT_EQ(listing, "zorbic-format\nzorbic-lsp\nzorbic-memblock\nzorbicide\n");
}

// What a distribution's reviewer and the desktop check of the installed
// tree: icons of the size their folder names, a desktop entry, software-centre
// metadata and manual pages without complaints.
TEST(InstallTest, TheInstalledTreePassesTheDesktopsChecks) {
  TempDir root;
  const std::string prefix = root.path() + "usr";
  ASSERT_EQ(RunCommand("cmake --install '" + BuildDir() + "' --prefix '" + prefix + "' >/dev/null"),
            0);
  for (const std::string file : kInstalled) {
    // ".../hicolor/48x48/apps/zorbicide.png" is 48 by 48 pixels.
    const size_t folder = file.find("hicolor/");
    if (folder == std::string::npos || file.compare(file.size() - 4, 4, ".png") != 0) continue;
    SCOPED_TRACE(file);
    const int size = std::stoi(file.substr(folder + 8));
    EXPECT_EQ(PngSize(prefix + "/" + file), std::make_pair(size, size));
  }
  for (const char* svg : {"apps/zorbicide.svg", "mimetypes/text-x-zorbic.svg"}) {
    const std::string text = ReadAll(prefix + "/share/icons/hicolor/scalable/" + svg);
    EXPECT_NE(text.find("viewBox=\"0 0 256 256\""), std::string::npos) << svg;
    EXPECT_NE(text.find("</svg>"), std::string::npos) << svg;
  }
  EXPECT_NE(
      ReadAll(prefix + "/share/mime/packages/zorbicide.xml").find("<icon name=\"text-x-zorbic\"/>"),
      std::string::npos);

  std::string out;
  if (HaveTool("desktop-file-validate")) {
    EXPECT_EQ(RunCommand("desktop-file-validate '" + prefix +
                             "/share/applications/zorbicide.desktop' 2>&1 | grep -v ': hint: '",
                         &out),
              1)
        << out;
  }
  if (HaveTool("appstreamcli")) {
    EXPECT_EQ(RunCommand("appstreamcli validate --no-net --explain '" + prefix +
                             "/share/metainfo/" ZORBIC_APP_ID ".metainfo.xml' 2>&1",
                         &out),
              0)
        << out;
  }
  if (HaveTool("man")) {
    for (const char* program : kPrograms) {
      SCOPED_TRACE(program);
      // Warnings from the formatter would show as lintian's groff-message.
      EXPECT_EQ(RunCommand(std::string("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l '") + prefix +
                               "/share/man/man1/" + program + ".1.gz' 2>&1 >/dev/null",
                           &out),
                0);
      EXPECT_EQ(out, "");
      EXPECT_EQ(RunCommand(std::string("MANWIDTH=80 LC_ALL=C.UTF-8 man -l '") + prefix +
                               "/share/man/man1/" + program + ".1.gz'",
                           &out),
                0);
      EXPECT_NE(out.find(std::string(program) + " - "), std::string::npos) << out;
    }
  }
}

// The options and exit codes of a manual page source, or of a --help text.
// (Plain string work: std::regex draws false warnings from GCC 12 under the
// sanitizers.)
struct Documented {
  std::set<std::string> options, exit_codes;
};

Documented FromManualPage(const std::string& source) {
  Documented found;
  std::istringstream lines(source);
  std::string line, section;
  while (std::getline(lines, line)) {
    if (line.rfind("# ", 0) == 0) section = line.substr(2);
    // "*-h*, *--help*": the options are the bold words.
    if (section == "OPTIONS" && line.rfind("*-", 0) == 0) {
      std::istringstream words(line);
      std::string word;
      for (int i = 0; std::getline(words, word, '*'); ++i) {
        if (i % 2 == 1 && !word.empty() && word[0] == '-') found.options.insert(word);
      }
    }
    if (section == "EXIT STATUS" && line.size() == 3 && line[0] == '*' && line[2] == '*' &&
        std::isdigit(static_cast<unsigned char>(line[1])))
      found.exit_codes.insert(line.substr(1, 1));
  }
  return found;
}

Documented FromHelp(const std::string& help) {
  Documented found;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    // "  -h, --help   show this text"
    if (line.rfind("  -", 0) == 0) {
      std::istringstream names(line.substr(2, line.find("  ", 2) - 2));
      std::string name;
      while (std::getline(names, name, ',')) {
        if (!name.empty() && name[0] == ' ') name.erase(0, 1);
        found.options.insert(name);
      }
    }
    // "Exit status: 0 done, 1 (with --check) some input would change, 2 an error."
    if (line.rfind("Exit status:", 0) == 0) {
      std::istringstream parts(line.substr(12));
      std::string part;
      while (std::getline(parts, part, ',')) {
        if (part.size() > 1 && part[0] == ' ' && std::isdigit(static_cast<unsigned char>(part[1])))
          found.exit_codes.insert(part.substr(1, 1));
      }
    }
  }
  return found;
}

// --help and the manual page are written apart; they must not drift apart.
TEST(InstallTest, HelpAndManualPageNameTheSameOptionsAndExitCodes) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    std::string help, version;
    // Answered without a desktop, the editor too.
    const std::string run =
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none '" + BuildDir() + program + "' ";
    ASSERT_EQ(RunCommand(run + "--help", &help), 0);
    ASSERT_EQ(RunCommand(run + "--version", &version), 0);
    EXPECT_EQ(version, std::string(program) + " " ZORBIC_VERSION "\n");
    const Documented by_help = FromHelp(help);
    const Documented by_page =
        FromManualPage(ReadAll(test::SourceDir() + "packaging/man/" + program + ".1.scd"));
    EXPECT_TRUE(by_help.options.count("--help")) << help;
    EXPECT_EQ(by_help.options, by_page.options) << help;
    EXPECT_EQ(by_help.exit_codes, by_page.exit_codes) << help;
  }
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

  std::string field;
  ASSERT_EQ(RunCommand("dpkg-deb -f '" + deb + "' Maintainer", &field), 0);
  EXPECT_EQ(field, ZORBIC_AUTHOR_NAME " <" ZORBIC_CONTACT_EMAIL ">\n");
  ASSERT_EQ(RunCommand("dpkg-deb -f '" + deb + "' Recommends", &field), 0);
  EXPECT_NE(field.find("xdg-utils"), std::string::npos) << field;
  ASSERT_EQ(RunCommand("dpkg-deb -f '" + deb + "' Description | wc -l", &field), 0);
  EXPECT_GT(std::stoi(field), 5);  // a synopsis and paragraphs, not the synopsis alone

  // Stripped, and built with the hardening a distribution asks for.
  const std::string tree = out.path() + "tree";
  ASSERT_EQ(RunCommand("dpkg-deb -x '" + deb + "' '" + tree + "'"), 0);
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const std::string binary = "'" + tree + "/usr/bin/" + program + "'";
    std::string sections, dynamic, symbols;
    ASSERT_EQ(RunCommand("readelf -S -W " + binary, &sections), 0);
    EXPECT_EQ(sections.find(".debug_info"), std::string::npos);
    EXPECT_EQ(sections.find(".symtab"), std::string::npos);
    ASSERT_EQ(RunCommand("readelf -d -W " + binary, &dynamic), 0);
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos);
    EXPECT_NE(dynamic.find("PIE"), std::string::npos);
    ASSERT_EQ(RunCommand("readelf --dyn-syms -W " + binary, &symbols), 0);
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
  }

  // The distribution's own review finds nothing, pedantic hints included.
  if (HaveTool("lintian")) {
    std::string report;
    RunCommand("lintian --pedantic --display-experimental '" + deb +
                   "' 2>&1 | grep -v '^running with root'",
               &report);
    EXPECT_EQ(report, "");
  }
}

}  // namespace
}  // namespace zorbic
