/*
 * Gives tests throwaway folders, a redirected environment, whole-file access and ways to run other
 * programs, with a Windows and a POSIX branch behind the same function names. Objects undo their
 * work on destruction: folders are removed as whole trees and ScopedEnvironment writes back the
 * values it saved. PrivateHome moves the temporary folder variables first, so a TempDir made after
 * it lands inside its tree. Commands run either through the shell, as one line built from quoted
 * words, or directly from an argument list; both wait for the child to end.
 */
#include "tests/test_util.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorbic::test {
namespace fs = std::filesystem;

namespace {

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator opens a folder only when it is incremented past it, so adding owner access here
    // also lets the walk go down into folders that were locked.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // Errors are dropped because destructors call this, and an exception leaving one would end the
  // test program.
  fs::remove_all(path, ignored);
}

// A folder of a fresh random name under `base`, without the separator.
std::string MakeFreshFolder(const fs::path& base, const std::string& stem) {
  // create_directory fails on a name that exists, so no two share one.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / (stem + std::to_string(random()));
    std::error_code failed;
    // A false result means either that the name is taken or that creation failed, so an unwritable
    // base also goes through all 100 attempts before the throw.
    if (fs::create_directory(candidate, failed)) return candidate.string();
  }
  throw std::runtime_error("no temporary folder could be made");
}

#ifdef _WIN32
// For the C runtime's copy and for the system's, which child processes and
// GetTempPath read.
void SetVariable(const char* name, const std::string& value) {
  _putenv_s(name, value.c_str());
  SetEnvironmentVariableA(name, value.c_str());
}

void UnsetVariable(const char* name) {
  // For the C runtime an empty value removes the variable; the system call needs a null pointer
  // for the same effect.
  _putenv_s(name, "");
  SetEnvironmentVariableA(name, nullptr);
}

// The user's profile and its application folders, and the temporary folder.
constexpr struct {
  const char* variable;
  const char* folder;
} kHomeFolders[] = {{"USERPROFILE", "\\home"},
                    {"APPDATA", "\\home\\AppData\\Roaming"},
                    {"LOCALAPPDATA", "\\home\\AppData\\Local"},
                    {"TEMP", "\\tmp"},
                    {"TMP", "\\tmp"}};
#else
void SetVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetVariable(const char* name) { unsetenv(name); }

constexpr struct {
  const char* variable;
  // Appended directly to the root, so each value starts with a separator. The "/tmp" entry must
  // match the name whose permissions PrivateHome sets.
  const char* folder;
} kHomeFolders[] = {{"HOME", "/home"},
                    {"XDG_CONFIG_HOME", "/home/.config"},
                    {"XDG_DATA_HOME", "/home/.local/share"},
                    {"XDG_CACHE_HOME", "/home/.cache"},
                    {"TMPDIR", "/tmp"}};
#endif

}  // namespace

PrivateHome::PrivateHome() {
  // The system's temporary folder is looked up before the loop changes the variables that decide
  // it.
  root_ = MakeFreshFolder(fs::temp_directory_path(), "zorbic-tests-");
  for (const auto& entry : kHomeFolders) {
    const std::string folder = root_ + entry.folder;
    // Entries may nest or repeat: create_directories makes missing parents and accepts a folder
    // that already exists.
    fs::create_directories(folder);
    SetVariable(entry.variable, folder);
  }
  // Tests that act as another user (in a child process) reach their files
  // through this folder, as they would through the system's /tmp.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  // Any user may create files here, while the sticky bit keeps users from removing each other's.
  fs::permissions(root_ + kDirSeparator + "tmp", fs::perms::all | fs::perms::sticky_bit);
}

// The variables are not put back and still name the removed tree, so the object has to outlive the
// tests that rely on them.
PrivateHome::~PrivateHome() { RemoveTree(root_); }

TempDir::TempDir()
    : path_(MakeFreshFolder(fs::temp_directory_path(), "zorbic-test-") + kDirSeparator) {}

TempDir::~TempDir() { RemoveTree(path_); }

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

ScopedEnvironment::ScopedEnvironment(std::vector<std::pair<const char*, std::string>> values) {
  for (const auto& [name, value] : values) {
    const char* old = std::getenv(name);
    // The old value is copied before the variable changes, since the pointer from getenv may not
    // survive that change.
    saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
    if (value.empty()) {
      UnsetVariable(name);
    } else {
      SetVariable(name, value);
    }
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Reverse order matters when a name is given twice. With A unset at first, then set to "1" and
  // "2", the saved values are none and "1"; going backwards restores "1" and then unsets A.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      SetVariable(it->first, *it->second);
    } else {
      UnsetVariable(it->first);
    }
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#ifdef _WIN32
const char* const kNoErrors = " 2>nul";
const char* const kTextLineEnd = "\r\n";

std::string Quote(const std::string& word) {
  // Backslashes before the closing quote would escape it: double them.
  const size_t trailing = word.size() - std::min(word.size(), word.find_last_not_of('\\') + 1);
  return "\"" + word + std::string(trailing, '\\') + "\"";
}

// The /d switch lets cd change the drive too, and && skips the command if the folder cannot be
// entered.
std::string InFolder(const std::string& folder) { return "cd /d " + Quote(folder) + " && "; }

std::string Program(const std::string& name) { return BuildDir() + name + ".exe"; }

int RunCommand(const std::string& command, std::string* out) {
  // cmd /c drops the first and the last quote of a line that starts with
  // one; a pair around the whole line keeps the words' own quotes.
  FILE* pipe = _popen(("\"" + command + "\"").c_str(), "rb");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = _pclose(pipe);
  if (out != nullptr) *out = text;
  return status;
}
#else
const char* const kNoErrors = " 2>/dev/null";
const char* const kTextLineEnd = "\n";

// The word itself must hold no single quote, as that would end the quoting.
std::string Quote(const std::string& word) { return "'" + word + "'"; }

std::string InFolder(const std::string& folder) { return "cd " + Quote(folder) + " && "; }

std::string Program(const std::string& name) { return BuildDir() + name; }

int RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  // The output is read to its end first; a child blocked on a full pipe would never exit.
  const int status = pclose(pipe);
  if (out != nullptr) *out = text;
  // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

#ifdef _WIN32
namespace {
// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote doubled.
std::string QuotedArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows their meaning. One before a quote
    // becomes 1 * 2 + 1 = 3, the last escaping the quote; before another character the count
    // stays.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}
}  // namespace

bool StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_directory, int* exit_code) {
  std::string line = QuotedArgument(program);
  for (const std::string& a : arguments) line += " " + QuotedArgument(a);
  // Not const, because CreateProcessW may write into the command line buffer it is given.
  std::wstring wide_line = WideFromAnsi(line);
  const std::wstring folder = WideFromAnsi(working_directory);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(WideFromAnsi(program).c_str(), wide_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  if (exit_code != nullptr) *exit_code = static_cast<int>(status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
#else
bool StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_directory, int* exit_code) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!working_directory.empty() && chdir(working_directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves the child without running the exit handlers or
    // flushing the stdio buffers it inherited from the test program.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child's status arrives.
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (exit_code != nullptr) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // 127 is the child's mark for a failed chdir or execv, so a program that itself exits with 127
  // also counts as not started.
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}
#endif

std::string Native(std::string path) {
  for (char& c : path) {
    if (c == '/') c = kDirSeparator;
  }
  return path;
}

bool PathExistsForTest(const std::string& path) {
  // With an error code given, a path that cannot be examined counts as absent instead of throwing.
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool CopyFileForTest(const std::string& from, const std::string& to) {
  std::error_code failed;
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, failed);
}

bool MakeFolder(const std::string& path) {
  std::error_code failed;
  // Makes one level only: the parent must exist already.
  return fs::create_directory(path, failed);
}

std::string BuildDir() { return std::string(ZORBIC_BUILD_DIR) + kDirSeparator; }
std::string SourceDir() { return std::string(ZORBIC_SOURCE_DIR) + kDirSeparator; }

}  // namespace zorbic::test
