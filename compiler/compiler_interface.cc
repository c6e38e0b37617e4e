/*
 * Turns a compiler job into the flag, file names and folder the compiler starts with, and
 * interprets the log line it leaves. Each launch carries its parameters twice, as one string and
 * as a list. Success is an exact text match, independent of any line number found.
 */
#include "compiler/compiler_interface.h"

#include <climits>
#include <cstdint>

#include "platform/paths.h"

namespace zorbic {

CompilerLaunch CompilerLaunchFor(CompilerJob job, const std::string& compiler_path,
                                 const std::string& source_path,
                                 const std::string& source_directory, const std::string& exe) {
  CompilerLaunch launch;
  switch (job) {
    case CompilerJob::kCheck:
    case CompilerJob::kRun: {
      const std::string flag = job == CompilerJob::kCheck ? "-c" : "-x";
      launch.parameters = flag + " " + source_path;
      launch.arguments = {flag, source_path};
      break;
    }
    case CompilerJob::kBuild:
    case CompilerJob::kBuildFinal: {
      const std::string flag = job == CompilerJob::kBuild ? "-b" : "-f";
      launch.parameters = flag + " \"" + exe + "\" " + source_path;
      // The source stays last, as in the other jobs, because PlanCompilerStart takes it off the
      // end to split it into words.
      launch.arguments = {flag, exe, source_path};
      break;
    }
  }
  launch.working_directory =
      source_directory.empty() ? DirectoryPart(compiler_path) : source_directory;
  return launch;
}

std::string CompilerLogPath(const std::string& source_path) {
  return DirectoryPart(source_path) + kCompilerLogName;
}

int ErrorLineNumber(std::string_view line) {
  // The word after the last blank before the final character; a blank as
  // the final character does not count, so "line 12 " still gives 12.
  const size_t length = line.size();
  size_t p = 1;  // 1-based position of the blank, 1 when there is none
  for (size_t i = length >= 1 ? length - 1 : 0; i >= 2; --i) {
    if (line[i - 1] == ' ') {
      p = i;
      break;
    }
  }
  std::string_view number = length > p ? line.substr(p) : std::string_view();
  size_t at = 0;
  while (at < number.size() && number[at] == ' ') ++at;
  bool negative = false;
  if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
    negative = number[at] == '-';
    ++at;
  }
  std::int64_t value = 0;
  for (; at < number.size() && number[at] >= '0' && number[at] <= '9'; ++at) {
    value = value * 10 + (number[at] - '0');
    // Capping after each digit keeps the next multiplication inside 64 bits, however long the
    // number.
    if (value > INT_MAX) value = INT_MAX;  // names no line either way
  }
  return static_cast<int>(negative ? -value : value);
}

bool IsCompilerSuccess(std::string_view line) {
  // The blank that ends kCheckPassed counts: a line trimmed of it reads as a failure.
  return line == kCheckPassed || line == kBuildSaved;
}

}  // namespace zorbic
