// Shared helpers for tests: temporary folders and whole-file reads/writes.
#ifndef ZORBIC_TESTS_TEST_UTIL_H_
#define ZORBIC_TESTS_TEST_UTIL_H_

#include <string>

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
// XDG_CACHE_HOME and TMPDIR at folders inside a fresh one, so that no test
// (nor the library code under it) reads or writes the user's own; the
// folder goes with its contents when the object does.
class PrivateHome {
 public:
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

 private:
  std::string root_;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
// Runs a command line through /bin/sh; returns its exit status, stdout in `out`.
int RunCommand(const std::string& command, std::string* out = nullptr);
bool PathExistsForTest(const std::string& path);
std::string BuildDir();   // ends in the separator
std::string SourceDir();  // ends in the separator

}  // namespace zorbic::test

#endif  // ZORBIC_TESTS_TEST_UTIL_H_
