// What passes between the editor and the compiler: the parameters of the
// four jobs, where the job runs, the log it leaves and how to read it.
#ifndef ZORBIC_COMPILER_COMPILER_INTERFACE_H_
#define ZORBIC_COMPILER_COMPILER_INTERFACE_H_

#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

enum class CompilerJob { kCheck, kRun, kBuild, kBuildFinal };

inline constexpr const char* kCompilerLogName = "ZRCompile.log";
inline constexpr const char* kCheckPassed = "Compilation Successful. ";
inline constexpr const char* kBuildSaved = "STANDALONE EXECUTABLE SAVED";

struct CompilerLaunch {
  // The one parameter string of the Windows shell: the source unquoted,
  // the executable in double quotes.
  std::string parameters;
  // The same as an argument list, passed to the process without any shell.
  std::vector<std::string> arguments;
  std::string working_directory;
};

// `exe` is used by the build jobs only.
CompilerLaunch CompilerLaunchFor(CompilerJob job, const std::string& compiler_path,
                                 const std::string& source_path,
                                 const std::string& source_directory, const std::string& exe);

// Where the compiler leaves its log for `source_path`.
std::string CompilerLogPath(const std::string& source_path);

// The line of the source that a log line names at fault (from 1), taken
// from its last blank-separated word; 0 when it names none.
int ErrorLineNumber(std::string_view log_line);

// A log line that reports success.
bool IsCompilerSuccess(std::string_view log_line);

}  // namespace zorbic

#endif  // ZORBIC_COMPILER_COMPILER_INTERFACE_H_
