// Configuration: the program's own folder, the start file named on the
// command line, and the compiler's location remembered in ide.ini.
#ifndef ZORBIC_APP_CONFIG_H_
#define ZORBIC_APP_CONFIG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "workspace/app_state.h"
#include "workspace/file_names.h"

namespace zorbic {

inline constexpr const char* kCompilerFolderTitle = "Please select ZORBIC directory.";
inline constexpr int kStartWords = 12;
// The most of ide.ini that is read: its first line is a path.
inline constexpr std::uint64_t kSettingsReadLimit = 64 * 1024;

// The executable's path cut after its last separator.
std::string FindProgramDirectory(std::string_view executable_path);

// An installed copy keeps its settings and scratch file in the user's
// folders, never beside itself. Decided by where it lies, not by whether
// the folder can be written, which for the superuser it always can: on
// POSIX systems a copy is installed when its prefix holds share/zorbicide
// or its folder is no build tree; on Windows when it lies in a Program
// Files folder, and any other copy is a portable one, unpacked where the
// user wanted it.
bool IsInstalledCopy(const std::string& program_directory);

// A path that starts "~/" with that start replaced by the home folder,
// where the system has the notion (POSIX), or as it is when there is no
// home; "" for any other path.
std::string InHome(const std::string& path);

// Splits a Windows command line: words are separated by runs of blanks; a
// word that begins with a double quote runs to the next one, without them.
std::vector<std::string> SplitWindowsCommandLine(std::string_view command_line);

// Words 1 to 12 (word 0 is the program) joined by single blanks, empty
// words after the first skipped; "" when there are none. So a path with
// blanks arrives whole without quotes.
std::string JoinStartWords(const std::vector<std::string>& words);

// Sets the start file from the command-line words: the joined name, or the
// scratch file when there is none; "" (no file) when there is no scratch
// folder either.
void DetermineStartFile(AppState& state, const std::vector<std::string>& words);

// Finds the compiler: beside the program, else where the first line of
// ide.ini (in the settings folder) says (relative to that folder, "~/" the
// home), else asks for its folder and rewrites ide.ini with the answer; a
// cancelled request leaves ide.ini as it was. Without a settings folder
// ("") there is no ide.ini. True when the compiler exists.
bool LocateCompiler(AppState& state, Platform& platform);

}  // namespace zorbic

#endif  // ZORBIC_APP_CONFIG_H_
