// Byte-exact file access on Windows: names in the ANSI code page, the
// read-only attribute, files held open by others, and names of devices.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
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

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

TEST(FileIoWinTest, NamesAreBytesOfTheAnsiCodePage) {
  // "é" is one byte in the Western code pages, as a narrow name arrives.
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  TempDir dir;
  const std::string name = dir.File("caf\xE9 \xA3.zra");
  std::string error, bytes;
  ASSERT_TRUE(WriteFileAtomic(name, "PRINT 1\r\n", &error)) << error;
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
  EXPECT_FALSE(WriteFileAtomic(path, "new", &error));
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
  ASSERT_TRUE(WriteFileAtomic(path, "new", &error)) << error;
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
  const bool written = WriteFileAtomic(path, "new", &error);
  char buffer[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &got, nullptr));
  CloseHandle(reader);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(std::string(buffer, got), "old");
  EXPECT_EQ(ReadAll(path), "new");
}

TEST(FileIoWinTest, AFileLockedByAnotherProgramIsRefusedAndKept) {
  TempDir dir;
  const std::string path = dir.File("a.zra");
  WriteAll(path, "old");
  // Opened without sharing, as some programs hold their files.
  const HANDLE holder =
      CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(path, "new", &error));
  EXPECT_FALSE(error.empty());
  CloseHandle(holder);
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a.zra"});
}

TEST(FileIoWinTest, DevicesAreNoFiles) {
  std::string bytes, error;
  EXPECT_EQ(ReadFileBytes("NUL", &bytes, &error), ReadStatus::kError);
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(ReadFileRange("NUL", 0, 1, &bytes, &error));
}

}  // namespace
}  // namespace zorbic
