// Path helpers on 8-bit path strings. Directory strings end in the
// platform's separator ('\' on Windows, '/' elsewhere). On Windows the
// bytes are in the ANSI code page, as the system's narrow names are.
#ifndef ZORBIC_PLATFORM_PATHS_H_
#define ZORBIC_PLATFORM_PATHS_H_

#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
// The system takes '/' as well; a name split at either part stays true.
inline constexpr std::string_view kDirSeparators = "\\/";
#else
inline constexpr char kDirSeparator = '/';
inline constexpr std::string_view kDirSeparators = "/";
#endif

// Up to and including the last separator (of kDirSeparators); "" when
// there is none.
std::string DirectoryPart(std::string_view path);
// The part after the last separator; the whole path when there is none.
std::string FileNamePart(std::string_view path);
// Compares the last characters of `text` with `suffix`, ASCII case ignored.
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// A file or a folder of that name can be found; "" never exists.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// A folder the process may create files in.
bool IsWritableDirectory(const std::string& path);
// Sets the process's working directory; false on failure.
bool SetWorkingDirectory(const std::string& directory);
std::string WorkingDirectory();  // ends in the separator
// "/..." on POSIX; "C:\..." (either separator) or a "\\server\share" name on Windows.
bool IsAbsolutePath(std::string_view path);
// The full path of the running program's own file; "" when the system
// cannot tell (or, on Windows, cannot say it in the ANSI code page).
std::string ExecutablePath();

#ifndef _WIN32
// The user's home folder, ending in the separator: $HOME when it is an
// absolute path, else the user database's home of the effective user when
// that is an existing folder; "" when neither is. The root folder counts as
// no home (the database gives it to users who have none), so nothing of the
// user's is ever kept at the top of the file system.
std::string HomeFolder();
#else
// The folders the system names for programs and their users.
enum class KnownFolder {
  kRoamingAppData,  // %APPDATA%: the user's settings, which roam with them
  kLocalAppData,    // %LOCALAPPDATA%: the user's data on this machine
};
// That folder, ending in the separator: asked of the system
// (SHGetKnownFolderPath), else the environment variable; "" when neither
// names one, or it cannot be said in the ANSI code page.
std::string KnownFolderPath(KnownFolder folder);
// Where installed programs live: the system's Program Files folders (the
// 64-bit and the 32-bit one) and what %ProgramFiles%, %ProgramW6432% and
// %ProgramFiles(x86)% name, each ending in the separator.
std::vector<std::string> ProgramFilesFolders();
// `path` is `folder` or lies inside it. Both are full paths; letter case,
// either separator and short (8.3) names of existing folders are allowed.
bool IsInFolder(const std::string& path, const std::string& folder);
#endif

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_PATHS_H_
