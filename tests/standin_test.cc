/*
 * Tests the block checker at two levels. A table of sources goes through CheckSource in-process,
 * and the text it gives back is compared with the expected fault. The fixture tests start zr.exe
 * through the shell on paths holding blanks and judge it by its exit status, ZRCompile.log and the
 * executable it writes. Status 0 stands for success, 1 for a fault in the source and 2 for bad
 * arguments. A fixture test writes its source first and then calls Zr, as SetUp only makes the
 * folder and the names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compiler/exe_layout.h"
#include "standin/block_checker.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::BuildDir;
using test::kNoErrors;
using test::Quote;
using test::ReadAll;
using test::RunCommand;
using test::TempDir;
using test::WriteAll;

struct CheckCase {
  // Shown by SCOPED_TRACE when the row fails.
  const char* name;
  std::string_view source;
  // Compared whole, so wording and line number both count.
  const char* fault;  // "" when the source is sound
};

const CheckCase kCheckCases[] = {
    {"empty source", "", ""},
    {"every kind nested",
     "IF a\r\nFOR i=1 TO 3\r\nDO\r\nWHILE x\r\nREPEAT\r\nUNTIL y\r\nENDWHILE\r\nLOOP\r\n"
     "NEXT i\r\nENDIF\r\n",
     ""},
    {"function", "FUNCTION f(a)\r\nIF a THEN EXITFUNCTION 0\r\nENDFUNCTION a*2\r\n", ""},
    {"else is neutral", "IF a\r\nb=1\r\nELSE\r\nb=2\r\nENDIF\r\n", ""},

    {"open IF", "x=1\r\nIF a\r\nb=1\r\n", "IF without ENDIF at line 2"},
    {"open FOR", "x=1\r\nFOR i=1 TO 3\r\nPRINT i\r\n", "FOR without NEXT at line 2"},
    {"open DO", "DO\r\n", "DO without LOOP at line 1"},
    {"open WHILE", "\r\n\r\nWHILE x>0\r\n", "WHILE without ENDWHILE at line 3"},
    {"open REPEAT", "REPEAT\r\n", "REPEAT without UNTIL at line 1"},
    {"open FUNCTION", "FUNCTION f()\r\n", "FUNCTION without ENDFUNCTION at line 1"},
    {"innermost open block at the end", "FOR i=1 TO 2\r\nDO\r\n", "DO without LOOP at line 2"},

    {"ENDIF alone", "x=1\r\nENDIF\r\n", "ENDIF without IF at line 2"},
    {"NEXT alone", "x=1\r\nNEXT i\r\n", "NEXT without FOR at line 2"},
    {"LOOP alone", "LOOP\r\n", "LOOP without DO at line 1"},
    {"ENDWHILE alone", "ENDWHILE\r\n", "ENDWHILE without WHILE at line 1"},
    {"UNTIL alone", "UNTIL x\r\n", "UNTIL without REPEAT at line 1"},
    {"ENDFUNCTION alone", "ENDFUNCTION\r\n", "ENDFUNCTION without FUNCTION at line 1"},
    {"closer after a balanced block", "DO\r\nLOOP\r\nLOOP\r\n", "LOOP without DO at line 3"},
    {"first fault wins", "NEXT\r\nENDIF\r\n", "NEXT without FOR at line 1"},

    {"crossed blocks name the inner opener", "FOR i=1 TO 2\r\nIF a\r\nNEXT i\r\nENDIF\r\n",
     "IF without ENDIF at line 2"},
    {"wrong closer inside a function", "FUNCTION f()\r\nREPEAT\r\nENDFUNCTION\r\n",
     "REPEAT without UNTIL at line 2"},

    {"one-line IF opens nothing", "IF a THEN b=1\r\nENDIF\r\n", "ENDIF without IF at line 2"},
    {"one-line IF with ELSE", "IF a THEN b=1 ELSE b=2\r\n", ""},
    {"statements after THEN count", "IF a THEN FOR i=1 TO 3 : PRINT i : NEXT i\r\n", ""},
    {"THEN in a string leaves the IF open", "IF a$=\"THEN\"\r\nENDIF\r\n", ""},
    {"THEN after REM leaves the IF open", "IF a : REM THEN\r\nENDIF\r\n", ""},
    {"colons split statements", "DO : x=1 : LOOP\r\nx=1 : NEXT\r\n", "NEXT without FOR at line 2"},

    {"keywords in strings", "PRINT \"FOR\" : PRINT \"NEXT: ENDIF\"\r\n", ""},
    {"an unclosed string ends with its line", "PRINT \"oops\r\nNEXT\r\n",
     "NEXT without FOR at line 2"},
    {"keywords after REM", "REM FOR i=1 TO 3\r\nx=1 : rem NEXT\r\n", ""},
    {"REMARK is no comment", "REMARK = 1 : NEXT\r\n", "NEXT without FOR at line 1"},

    {"REMSTART block", "REMSTART\r\nFOR i=1 TO 3\r\nREMEND\r\nDO\r\nLOOP\r\n", ""},
    {"REMSTART block in lower case", "remstart \"\r\nnext\r\nremend\r\n", ""},
    {"code after REMEND counts", "REMSTART\r\nREMEND : NEXT\r\n", "NEXT without FOR at line 2"},
    {"open REMSTART", "x=1\r\nREMSTART\r\nNEXT\r\n", "REMSTART without REMEND at line 2"},
    {"open REMSTART before open blocks", "FOR i=1 TO 2\r\nREMSTART\r\nNEXT\r\n",
     "REMSTART without REMEND at line 2"},
    {"REMEND alone", "x=1\r\nREMEND\r\n", "REMEND without REMSTART at line 2"},

    {"LOOP commands close nothing",
     "DO\r\nLOOP SOUND 1\r\nLOOP MUSIC 2\r\nLOOP OBJECT 3 : LOOP ANIMATION 4\r\nLOOP\r\n", ""},
    {"LOOP SOUND alone is a command", "LOOP SOUND 1\r\n", ""},
    {"LOOP before a colon closes", "DO : LOOP : x=1\r\nLOOP\r\n", "LOOP without DO at line 2"},

    {"lower and mixed case", "for i=1 to 3\r\n  if a\r\n  EndIf\r\nnext i\r\nWhile x\r\n",
     "WHILE without ENDWHILE at line 5"},
    {"names holding keywords",
     "FORMAT = 1\r\nDONE = 2\r\nNEXTONE = 3\r\nIFFY = 4\r\nLOOPS = 5\r\nREPEATER = 6\r\n"
     "NEXT$ = \"\"\r\nENDIF_X = 7\r\n",
     ""},
    {"keyword before a bracket", "WHILE(x>1)\r\nENDWHILE\r\nREPEAT\r\nUNTIL(x)\r\n", ""},
    {"keyword after a tab", "x=1\r\n\tNEXT\r\n", "NEXT without FOR at line 2"},

    {"LF line ends", "a\nb\nFOR i\n", "FOR without NEXT at line 3"},
    {"CR line ends", "a\rb\rNEXT\r", "NEXT without FOR at line 3"},
    {"CR LF with blank lines", "a\r\n\r\n\r\nNEXT", "NEXT without FOR at line 4"},
    {"LF CR is two line ends", "a\n\rNEXT", "NEXT without FOR at line 3"},
};

TEST(StandinCheckTest, Cases) {
  for (const CheckCase& c : kCheckCases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(CheckSource(c.source), c.fault);
  }
}

// zr.exe run in a folder whose name holds a blank, as a user's games folder may.
class StandinProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing separator must stay, since file names are appended to folder_ directly.
    folder_ = temp_.File(test::Native("my games/"));
    std::filesystem::create_directory(folder_);
    source_ = folder_ + "space run.zra";
    exe_ = folder_ + "space run.exe";
  }

  // Runs zr.exe in the temporary folder; `args` go through the shell as they
  // are, so unquoted blanks split words the way the editor's parameter string is.
  int Zr(const std::string& args, const std::string& working_dir = "") {
    // The default is the folder above the source's, so a log found in folder_ was placed by the
    // source's path and not by the working directory.
    const std::string dir = working_dir.empty() ? temp_.path() : working_dir;
    return RunCommand(test::InFolder(dir) + Quote(BuildDir() + "zr.exe") + " " + args + kNoErrors);
  }

  std::string Log() const { return ReadAll(folder_ + "ZRCompile.log"); }
  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

  TempDir temp_;
  std::string folder_;
  std::string source_;
  std::string exe_;
};

TEST_F(StandinProgramTest, CheckAndRunLogSuccessBesideTheSource) {
  WriteAll(source_, "FOR i=1 TO 3\r\n  PRINT i\r\nNEXT i\r\n");
  for (const char* job : {"-c", "-x"}) {
    SCOPED_TRACE(job);
    // Without this the second job could pass on the log the first one left. Removing a file that
    // is not there is no error, so the first pass is fine too.
    std::filesystem::remove(folder_ + "ZRCompile.log");
    EXPECT_EQ(Zr(std::string(job) + " " + source_), 0);
    // The blank before the line end belongs to the message.
    EXPECT_EQ(Log(), "Compilation Successful. \r\n");
    EXPECT_FALSE(Exists(temp_.File("ZRCompile.log")));
  }
}

TEST_F(StandinProgramTest, CheckLogsTheFaultOverAnOlderLongerLog) {
  WriteAll(source_, "PRINT 1\r\nPRINT 2\r\nNEXT\r\n");
  // The old text is 50 bytes and the new message 28. Writing over it without truncating would
  // leave 22 old bytes at the end, which the whole comparison below would catch.
  WriteAll(folder_ + "ZRCompile.log", "Compilation Successful. and then some older text\r\n");
  EXPECT_EQ(Zr("-c " + source_), 1);
  EXPECT_EQ(Log(), "NEXT without FOR at line 3\r\n");
}

TEST_F(StandinProgramTest, BuildWritesTheMarkerAndIconAtTheirOffsets) {
  WriteAll(source_, "DO\r\n  LOOP SOUND 1\r\nLOOP\r\n");
  // The executable's path as the Windows editor sends it, quoted and then
  // split at its blanks; and as one argument from an argument list.
  const std::string split_quoted = "\\\"" + exe_ + "\\\"";
  // The shell hands this form over as one word without quotes. In the split form the escaped
  // quotes reach the program as characters, on the first and last of several words.
  const std::string single = Quote(exe_);
  for (const std::string& args :
       {"-b " + split_quoted + " " + source_, "-f " + single + " " + source_}) {
    SCOPED_TRACE(args);
    // Makes sure the file read below comes from this pass.
    std::filesystem::remove(exe_);
    EXPECT_EQ(Zr(args), 0);
    EXPECT_EQ(Log(), "STANDALONE EXECUTABLE SAVED\r\n");
    const std::string exe = ReadAll(exe_);
    // Fatal, because substr throws when its offset lies past the end of a shorter file.
    ASSERT_EQ(exe.size(), 1541104u);
    EXPECT_EQ(exe.substr(1540346, 10), "papapaapaa");
    // Built by count, since a literal of zero characters would convert to an empty string.
    EXPECT_EQ(exe.substr(1540356, 4), std::string(4, '\0'));
    // Runs to the end of the file, so the icon image must be exactly 1541104 - 1540360 = 744
    // bytes.
    EXPECT_EQ(exe.substr(1540360), DefaultExeIconImage());
  }
}

TEST_F(StandinProgramTest, BuildWithAFaultWritesNoExecutable) {
  WriteAll(source_, "x = 1\r\nWHILE x < 3\r\n  x = x + 1\r\n");
  EXPECT_EQ(Zr("-b " + Quote(exe_) + " " + source_), 1);
  // The line is that of the unclosed WHILE, not the end of the source where it is found missing.
  EXPECT_EQ(Log(), "WHILE without ENDWHILE at line 2\r\n");
  EXPECT_FALSE(Exists(exe_));
}

TEST_F(StandinProgramTest, UnreadableSourceIsAFaultWithoutALineNumber) {
  // A name ending in a number must not pass for a line number.
  const std::string missing = folder_ + "level 12";
  // Holds the full path with its blanks, so it also shows that the split words were joined again.
  const std::string expected = "Source file " + missing + " cannot be read\r\n";
  EXPECT_EQ(Zr("-c " + missing), 1);
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(Zr("-b " + Quote(exe_) + " " + missing), 1);
  EXPECT_EQ(Log(), expected);
  EXPECT_FALSE(Exists(exe_));
}

TEST_F(StandinProgramTest, SourceWithoutAFolderLogsInTheWorkingDirectory) {
  WriteAll(folder_ + "plain.zra", "REPEAT\r\nUNTIL done\r\n");
  // The name has no folder part, so the working directory is set to folder_, where Log() looks.
  EXPECT_EQ(Zr("-c plain.zra", folder_), 0);
  EXPECT_EQ(Log(), "Compilation Successful. \r\n");
}

TEST_F(StandinProgramTest, BadArgumentsPrintUsageAndWriteNoLog) {
  // An empty source is sound, so status 2 can only come from the arguments.
  WriteAll(temp_.File("a.zra"), "");
  // In turn: no words, a job without a source, an unknown job, a build with one path only, and an
  // empty executable name. The vector type is spelled out because literals and a std::string are
  // mixed.
  for (const std::string& args :
       std::vector<std::string>{"", "-c", "-q a.zra", "-b a.exe", "-b " + Quote("") + " a.zra"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Zr(args), 2);
  }
  // The names carry no folder, so a stray log or executable would land in the working directory,
  // temp_.
  EXPECT_FALSE(Exists(temp_.File("ZRCompile.log")));
  EXPECT_FALSE(Exists(temp_.File("a.exe")));
}

}  // namespace
}  // namespace zorbic
