// Byte-exact file access on Windows: names in the ANSI code page, the
// read-only attribute, files held open by others, and names of devices.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

using test::Entries;

DWORD AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

TEST(FileIoWinTest, NamesAreBytesOfTheAnsiCodePage) {
  // "é" is one byte in the Western code pages, as a narrow name arrives.
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  TempDir dir;
  const std::string name = dir.File("caf\xE9 \xA3.zra");
  std::string error, bytes;
  ASSERT_TRUE(WriteFileBytes(name, "PRINT 1\r\n", &error)) << error;
  // The wide name the system holds is the same name.
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / L"caf\u00e9 \u00a3.zra"));
  ASSERT_EQ(ReadFileBytes(name, &bytes, &error), ReadStatus::kOk) << error;
  EXPECT_EQ(bytes, "PRINT 1\r\n");
  EXPECT_TRUE(PathExists(name));
  EXPECT_TRUE(WriteFileRange(name, 0, "REM", &error)) << error;
  ASSERT_TRUE(ReadFileRange(name, 0, 5, &bytes, &error)) << error;
  EXPECT_EQ(bytes, "REMNT");
}

TEST(FileIoWinTest, AReadOnlyFileIsRefusedAndKept) {
  TempDir dir;
  const std::string path = dir.File("a.zra");
  WriteAll(path, "old");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  std::string error;
  EXPECT_FALSE(WriteFileBytes(path, "new", &error));
  EXPECT_EQ(error, "Permission denied");
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.zra"});
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileIoWinTest, ReplaceKeepsTheOldFilesAttributes) {
  TempDir dir;
  const std::string path = dir.File("a.zra");
  WriteAll(path, "old text, longer than the new one");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  std::string error;
  ASSERT_TRUE(WriteFileBytes(path, "new", &error)) << error;
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_TRUE(AttributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.zra"});
}

TEST(FileIoWinTest, AReaderSeesTheOldContentsWhole) {
  TempDir dir;
  const std::string path = dir.File("a.zra");
  WriteAll(path, "old");
  // A reader that lets others rename and delete, as the editor's own reads do.
  const HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::string error;
  const bool written = WriteFileBytes(path, "new", &error);
  char buffer[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &got, nullptr));
  CloseHandle(reader);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(std::string(buffer, got), "old");
  EXPECT_EQ(ReadAll(path), "new");
}

TEST(FileIoWinTest, AFileLockedByAnotherProgramIsRefusedAndKept) {
  // Opened without sharing, or sharing all but renaming and deleting, as
  // some programs hold their files.
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    SCOPED_TRACE(share);
    TempDir dir;
    const std::string path = dir.File("a.zra");
    WriteAll(path, "old");
    const HANDLE holder =
        CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::string error;
    EXPECT_FALSE(WriteFileBytes(path, "new", &error));
    EXPECT_FALSE(error.empty());
    CloseHandle(holder);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.zra"});
  }
}

TEST(FileIoWinTest, DevicesAreWrittenAsStreamsOrRefusedButNeverReplaced) {
  std::string bytes, error;
  EXPECT_EQ(ReadFileBytes("NUL", &bytes, &error), ReadStatus::kError);
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(ReadFileRange("NUL", 0, 1, &bytes, &error));
  EXPECT_FALSE(WriteFileBytes("NUL", "gone", &error));
  EXPECT_EQ(error, kNotRegularFile);
  EXPECT_TRUE(WriteFileBytes("NUL", "gone", &error, NonRegularTarget::kWriteAsStream)) << error;
  EXPECT_FALSE(WriteFileBytes("/dev/stdout", "x", &error));
  EXPECT_EQ(error, kNotRegularFile);
}

// A file that may only be created takes a name nothing has, whole; a file
// or a folder of that name stays, and no temporary file is left.
TEST(FileIoWinTest, CreationTakesOnlyANameNothingHas) {
  TempDir dir;
  const std::string path = dir.File("recovered.zra");
  std::string error;
  ASSERT_TRUE(CreateFileBytes(path, "PRINT 1\r\n", &error)) << error;
  EXPECT_EQ(ReadAll(path), "PRINT 1\r\n");
  EXPECT_FALSE(CreateFileBytes(path, "second", &error));
  EXPECT_EQ(error, "File exists");
  EXPECT_EQ(ReadAll(path), "PRINT 1\r\n");
  fs::create_directory(dir.File("folder"));
  EXPECT_FALSE(CreateFileBytes(dir.File("folder"), "x", &error));
  EXPECT_EQ(error, "File exists");
  EXPECT_TRUE(fs::is_empty(dir.File("folder")));
  EXPECT_FALSE(CreateFileBytes(dir.File("gone\\x.zra"), "x", &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"folder", "recovered.zra"}));
}

// Wine's CreateSymbolicLinkW makes nothing; its own ln, a program of the
// host that Wine starts, makes the link there. Wine shows a host's link as
// what it leads to, and a dangling one as nothing at all.
std::string UnixName(const std::string& path) {
  using UnixFileName = char*(__cdecl*)(const wchar_t*);
  const auto unix_file_name = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_file_name == nullptr) return "";
  char* name = unix_file_name(fs::path(path).wstring().c_str());
  const std::string result = name != nullptr ? name : "";
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Whether something has `path` that opens as nothing, the way a dangling
// link shows under Wine: only the creation of a file is refused there.
bool HiddenEntry(const std::string& path) {
  const HANDLE fresh = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                   FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (fresh != INVALID_HANDLE_VALUE) CloseHandle(fresh);
  return fresh == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
}

// Makes `link` a symbolic link to `target` (relative, '/' between names),
// which does not exist. False where the tests may make no links (Windows
// without the right to).
bool MakeDanglingLink(const std::string& link, std::string target) {
  const std::string unix_link = UnixName(link);
  if (unix_link.empty()) {
    std::replace(target.begin(), target.end(), '/', '\\');
    CreateSymbolicLinkW(fs::path(link).wstring().c_str(), fs::path(target).wstring().c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = AttributesOf(link);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  // Wine gives a host program's process no exit code, nor waits for it:
  // the link is there once the name refuses a new file.
  int exit_code = 0;
  if (!test::StartAndWait("Z:\\usr\\bin\\ln", {"-s", target, unix_link}, "", &exit_code)) {
    return false;
  }
  for (int tries = 0; tries < 500; ++tries, Sleep(10)) {
    if (HiddenEntry(link)) return true;
  }
  return false;
}

// A dangling link stays a link: the write makes its target, and creation
// refuses the name. Removing the target makes the link dangle again, which
// a file put in the link's place would not.
TEST(FileIoWinTest, WriteThroughADanglingLinkCreatesItsTarget) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string target;
  } kCases[] = {
      {"beside", {{"link.zra", "game.zra"}}, "game.zra"},
      {"another folder", {{"links/link.zra", "../real/game.zra"}}, "real/game.zra"},
      {"a link to a dangling link", {{"a.zra", "b.zra"}, {"b.zra", "game.zra"}}, "game.zra"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.File("links"));
    fs::create_directory(dir.File("real"));
    for (const auto& [link, holds] : c.links) {
      if (!MakeDanglingLink(dir.File(link), holds)) GTEST_SKIP() << "no symbolic links here";
    }
    const std::string link = dir.File(c.links.front().first);
    const std::string target = dir.File(c.target);
    std::string error;
    EXPECT_FALSE(CreateFileBytes(link, "x", &error));
    EXPECT_EQ(error, "File exists");
    ASSERT_TRUE(WriteFileBytes(link, "PRINT 1\r\n", &error)) << error;
    EXPECT_EQ(ReadAll(target), "PRINT 1\r\n");
    EXPECT_EQ(ReadAll(link), "PRINT 1\r\n");
    // A second write replaces the target, as any link's.
    ASSERT_TRUE(WriteFileBytes(link, "PRINT 2\r\n", &error)) << error;
    EXPECT_EQ(ReadAll(target), "PRINT 2\r\n");
    // Nothing else was left in the folders: no temporary file.
    std::vector<std::string> expected = {"links", "real"};
    for (const auto& [name, holds] : c.links) {
      if (name.find('/') == std::string::npos) expected.push_back(name);
    }
    if (c.target.find('/') == std::string::npos) expected.push_back(c.target);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir.path()), expected);
    ASSERT_TRUE(DeleteFileA(target.c_str()));
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(link, &bytes, &error), ReadStatus::kMissing)
        << "the link was replaced by a file";
    EXPECT_TRUE(UnixName(link).empty() || HiddenEntry(link));
  }
}

// Run only as the child of the next test: writes, and is killed half-way.
TEST(FileIoWinTest, DISABLED_KilledMidWrite) {
  const char* path = std::getenv("ZORBIC_KILLED_WRITE");
  ASSERT_NE(path, nullptr);
  int pieces = 0;
  const std::string chunk(4096, 'x');
  std::string error;
  WriteFileInPieces(
      path,
      [&](std::string_view* piece) {
        if (++pieces == 3) TerminateProcess(GetCurrentProcess(), 9);
        *piece = chunk;
        return true;
      },
      &error);
}

// Sets an environment variable for the children started meanwhile.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    char old[256];
    const DWORD got = GetEnvironmentVariableA(name, old, sizeof old);
    had_ = got > 0 && got < sizeof old;
    if (had_) old_ = old;
    SetEnvironmentVariableA(name, value);
  }
  ~ScopedVariable() { SetEnvironmentVariableA(name_, had_ ? old_.c_str() : nullptr); }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(FileIoWinTest, AProcessKilledMidWriteLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("game.zra");
  WriteAll(path, "old");
  int exit_code = 0;
  {
    const ScopedVariable target("ZORBIC_KILLED_WRITE", path.c_str());
    // The child runs its one test whichever part of the tests this is.
    const ScopedVariable shards("GTEST_TOTAL_SHARDS", nullptr);
    const ScopedVariable shard("GTEST_SHARD_INDEX", nullptr);
    ASSERT_TRUE(test::StartAndWait(ExecutablePath(),
                                   {"--gtest_also_run_disabled_tests", "--gtest_brief=1",
                                    "--gtest_filter=FileIoWinTest.DISABLED_KilledMidWrite"},
                                   "", &exit_code));
  }
  EXPECT_EQ(exit_code, 9) << "the child was not killed in the write";
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"game.zra"});
  EXPECT_EQ(ReadAll(path), "old");
}

}  // namespace
}  // namespace zorbic
