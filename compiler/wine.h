// The ZORBIC compiler is a Windows program. Where the system cannot execute
// it, Wine starts it: this module decides which route a compiler job takes,
// finds the Wine program, and gives the names under which Wine's programs
// see our files.
#ifndef ZORBIC_COMPILER_WINE_H_
#define ZORBIC_COMPILER_WINE_H_

#include <optional>
#include <string>
#include <vector>

#include "compiler/compiler_interface.h"

namespace zorbic {

inline constexpr const char* kWineMissingText =
    "The ZORBIC compiler is a Windows program; install Wine to run it";

// "MZ" at the start and "PE\0\0" where the offset at 0x3C points.
bool IsWindowsExecutable(const std::string& path);

// What the choice of Wine reads from the environment.
struct WineEnvironment {
  std::optional<std::string> zorbic_wine;  // ZORBIC_WINE, when set
  std::string path;                        // PATH
  std::string prefix;                      // WINEPREFIX, else $HOME/.wine

  static WineEnvironment FromProcess();
};

// The Wine program: the one ZORBIC_WINE names when it is set and not empty,
// else "wine"; a name without a separator is looked up on PATH. "" when
// that is no executable file.
std::string FindWineProgram(const WineEnvironment& environment);

// The name under which programs in the Wine prefix `prefix` see the file at
// `path`, as "winepath -w" gives it: the drive whose folder holds the path
// deepest (Z: maps "/" in a new prefix) and the rest with backslashes. A
// relative path stays relative to the working directory, with backslashes.
std::string WindowsNameUnderWine(const std::string& path, const std::string& prefix);

enum class CompilerRoute { kNative, kWine, kWineMissing };

struct CompilerStart {
  CompilerRoute route = CompilerRoute::kNative;
  std::string program;  // empty for kWineMissing
  std::vector<std::string> arguments;
  // The one parameter string, for a system that hands programs one command
  // line (the native route only).
  std::string parameters;
  std::string working_directory;
};

// How a compiler job starts: on the compiler itself, or, for a Windows
// executable on a system that cannot run one, through Wine with Windows
// names for the source and the executable. Wine quotes every argument that
// holds a blank, so the source goes word by word: the compiler then reads
// the source unquoted at the end of its command line, as from the Windows
// shell. `exe` is used by the build jobs only.
CompilerStart PlanCompilerStart(CompilerJob job, const std::string& compiler_path,
                                const std::string& source_path, const std::string& source_directory,
                                const std::string& exe, const WineEnvironment& environment);

}  // namespace zorbic

#endif  // ZORBIC_COMPILER_WINE_H_
