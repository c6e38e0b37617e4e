// Path helpers on 8-bit path strings. Directory strings end in the
// platform's separator ('\' on Windows, '/' elsewhere).
#ifndef ZORBIC_PLATFORM_PATHS_H_
#define ZORBIC_PLATFORM_PATHS_H_

#include <string>
#include <string_view>

namespace zorbic {

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
#else
inline constexpr char kDirSeparator = '/';
#endif

// Up to and including the last separator; "" when there is none.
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
bool IsAbsolutePath(std::string_view path);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_PATHS_H_
