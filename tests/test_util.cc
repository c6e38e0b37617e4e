#include "tests/test_util.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zorbic::test {

namespace {

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

PrivateHome::PrivateHome() {
  const char* outer = std::getenv("TMPDIR");
  std::string pattern =
      std::string(outer != nullptr && *outer != '\0' ? outer : "/tmp") + "/zorbic-tests-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  const struct {
    const char* variable;
    const char* folder;
  } kFolders[] = {{"HOME", "/home"},
                  {"XDG_CONFIG_HOME", "/home/.config"},
                  {"XDG_DATA_HOME", "/home/.local/share"},
                  {"XDG_CACHE_HOME", "/home/.cache"},
                  {"TMPDIR", "/tmp"}};
  for (const auto& entry : kFolders) {
    const std::string folder = root_ + entry.folder;
    std::filesystem::create_directories(folder);
    setenv(entry.variable, folder.c_str(), 1);
  }
  // Tests that act as another user (in a child process) reach their files
  // through this folder, as they would through the system's /tmp.
  ::chmod(root_.c_str(), 0755);
  ::chmod((root_ + "/tmp").c_str(), 01777);
}

PrivateHome::~PrivateHome() { RemoveTree(root_); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorbic-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() { RemoveTree(path_); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (out != nullptr) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PathExistsForTest(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::string BuildDir() { return std::string(ZORBIC_BUILD_DIR) + "/"; }
std::string SourceDir() { return std::string(ZORBIC_SOURCE_DIR) + "/"; }

}  // namespace zorbic::test
