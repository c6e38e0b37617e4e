/*
 * Checks the text exchanged with the compiler, without starting one: the command line for each
 * job, the place of the log, and what the log's line means. The functions are given plain strings
 * and their results compared, so the cases are independent and need no files.
 */
#include "compiler/compiler_interface.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace zorbic {
namespace {

// The parameter string quotes the executable but not the source, even when its path holds blanks;
// the source comes last. The argument list has no quotes, since each path is an element of its
// own.
TEST(CompilerInterfaceTest, EachJobHasItsParametersAndArguments) {
  using test::Native;
  const std::string compiler = Native("/opt/zorbic/zr.exe");
  const std::string source = Native("/home/me/my games/level 1.zra");
  const std::string exe = Native("/home/me/out dir/game.exe");
  const struct {
    CompilerJob job;
    std::string parameters;
    std::vector<std::string> arguments;
  } kCases[] = {
      {CompilerJob::kCheck, "-c " + source, {"-c", source}},
      {CompilerJob::kRun, "-x " + source, {"-x", source}},
      {CompilerJob::kBuild, "-b \"" + exe + "\" " + source, {"-b", exe, source}},
      {CompilerJob::kBuildFinal, "-f \"" + exe + "\" " + source, {"-f", exe, source}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.parameters);
    const CompilerLaunch launch =
        CompilerLaunchFor(c.job, compiler, source, Native("/home/me/"), exe);
    EXPECT_EQ(launch.parameters, c.parameters);
    EXPECT_EQ(launch.arguments, c.arguments);
    EXPECT_EQ(launch.working_directory, Native("/home/me/"));
  }
  // Without a source folder the compiler runs in its own.
  EXPECT_EQ(
      CompilerLaunchFor(CompilerJob::kCheck, compiler, "default.tmp", "", "").working_directory,
      Native("/opt/zorbic/"));
}

TEST(CompilerInterfaceTest, TheLogLiesBesideTheSource) {
  EXPECT_EQ(CompilerLogPath(test::Native("/home/me/a.zra")),
            test::Native("/home/me/ZRCompile.log"));
  // A bare file name has no folder, so the log's name is bare too and is taken from the working
  // folder.
  EXPECT_EQ(CompilerLogPath("default.tmp"), "ZRCompile.log");
}

// The number is read from the last word, after dropping a blank at the end, and reading stops at
// the first character that doesn't fit: "7." gives 7, but "(12)" gives 0 because it opens with a
// bracket. A number too large for an int is held at 2147483647.
TEST(CompilerInterfaceTest, TheLastWordOfAnErrorNamesTheLine) {
  const struct {
    const char* line;
    int number;
  } kCases[] = {
      {"NEXT without FOR at line 12", 12},
      {"Syntax error in line 7.", 7},
      {"Error at (12)", 0},
      {"Ends in a number and a blank 12 ", 12},
      {"Unknown command", 0},
      {"x", 0},
      {"", 0},
      {"12", 2},  // no blank: the number text starts after the first character
      {"error at line +5", 5},
      {"error at line -3", -3},
      {"error at line 5abc", 5},
      {"error at line 99999999999999", 2147483647},
      {"Try to write a code first :)", 0},
      {"Compilation Successful. ", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ErrorLineNumber(c.line), c.number);
  }
}

// The comparison is exact in case and blanks: the first line must end in a blank and the second
// must not.
TEST(CompilerInterfaceTest, OnlyTheTwoExactLinesAreSuccess) {
  EXPECT_TRUE(IsCompilerSuccess("Compilation Successful. "));
  EXPECT_TRUE(IsCompilerSuccess("STANDALONE EXECUTABLE SAVED"));
  EXPECT_FALSE(IsCompilerSuccess("Compilation Successful."));
  EXPECT_FALSE(IsCompilerSuccess("compilation successful. "));
  EXPECT_FALSE(IsCompilerSuccess("STANDALONE EXECUTABLE SAVED "));
  EXPECT_FALSE(IsCompilerSuccess(""));
}

}  // namespace
}  // namespace zorbic
