// Shared helpers for tests: temporary folders, whole-file reads/writes and
// command lines that read the same on POSIX and on Windows.
#ifndef ZORBIC_TESTS_TEST_UTIL_H_
#define ZORBIC_TESTS_TEST_UTIL_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_io.h"

namespace zorbic::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. path() ends in the separator.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// For a test program's main: points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME and TMPDIR (on Windows USERPROFILE, APPDATA, LOCALAPPDATA,
// TEMP and TMP) at folders inside a fresh one, so that no test (nor the
// library code under it) reads or writes the user's own; the folder goes
// with its contents when the object does.
class PrivateHome {
 public:
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

 private:
  std::string root_;
};

// Sets environment variables for one test ("" unsets), and puts each back
// as it was when the object goes.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::vector<std::pair<const char*, std::string>> values);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Sets the writing routine's test faults for one test and clears them after it.
class ScopedFaults {
 public:
  explicit ScopedFaults(const WriteFaults& faults) { WriteFaultsForTesting() = faults; }
  ~ScopedFaults() { WriteFaultsForTesting() = WriteFaults(); }
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
// The names in a folder, sorted: what a failed write must leave as it was.
std::vector<std::string> Entries(const std::string& folder);
// Runs a command line through the system's shell (/bin/sh, or cmd.exe on
// Windows); returns its exit status, stdout in `out`. Build command lines
// from Quote and kNoErrors so that they read the same to both shells.
int RunCommand(const std::string& command, std::string* out = nullptr);
// `word` as one shell word: in single quotes for sh, double quotes for cmd.
std::string Quote(const std::string& word);
// Appended to a command line: its standard error is thrown away.
extern const char* const kNoErrors;
// The line end of the text a program prints (usage, version): CR LF on
// Windows, where standard output is opened as text.
extern const char* const kTextLineEnd;
// Put before a command: it runs in `folder`.
std::string InFolder(const std::string& folder);
// The file name of one of the build's programs, in the build folder.
std::string Program(const std::string& name);
// Starts `program` without a shell in `working_directory` (unless empty)
// and waits for it; false when it could not be started. `exit_code` gets
// its exit status when given.
bool StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_directory, int* exit_code = nullptr);
// A path written with '/' in the platform's own separator, so that one
// table of cases serves every platform.
std::string Native(std::string path);
bool PathExistsForTest(const std::string& path);
// A copy of a file that keeps its modes (a program stays one); false when
// it could not be made.
bool CopyFileForTest(const std::string& from, const std::string& to);
// A new folder, as mkdir with the mode 0755 makes it on POSIX; false when
// it could not be made (it exists, say).
bool MakeFolder(const std::string& path);
std::string BuildDir();   // ends in the separator
std::string SourceDir();  // ends in the separator

}  // namespace zorbic::test

#endif  // ZORBIC_TESTS_TEST_UTIL_H_
