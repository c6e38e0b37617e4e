// What Windows names for the editor: the user's application data folders,
// where installed programs lie, and the console's control events.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <string>

#include "app/config.h"
#include "platform/console_watch.h"
#include "platform/paths.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::TempDir;

TEST(WindowsFoldersTest, KnownFoldersAreTheSystemsEndingInABackslash) {
  for (const KnownFolder kind : {KnownFolder::kRoamingAppData, KnownFolder::kLocalAppData}) {
    const std::string folder = KnownFolderPath(kind);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(IsAbsolutePath(folder)) << folder;
    EXPECT_EQ(folder.back(), '\\') << folder;
    EXPECT_TRUE(IsDirectory(folder)) << folder;
  }
  // Settings roam; data stays on the machine: two folders.
  EXPECT_NE(KnownFolderPath(KnownFolder::kRoamingAppData),
            KnownFolderPath(KnownFolder::kLocalAppData));
}

TEST(WindowsFoldersTest, OnlyACopyUnderProgramFilesIsInstalled) {
  const std::vector<std::string> program_files = ProgramFilesFolders();
  ASSERT_FALSE(program_files.empty());
  const std::string folder = program_files.front();  // "C:\Program Files\"
  ASSERT_EQ(folder.back(), '\\');
  const std::string bare = folder.substr(0, folder.size() - 1);
  std::string upper = folder;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string slashes = folder;
  for (char& c : slashes) c = c == '\\' ? '/' : c;

  TempDir unpacked;
  test::WriteAll(unpacked.File("CMakeCache.txt"), "");
  const struct {
    std::string program_directory;
    bool installed;
  } kCases[] = {
      {folder + "zorbicide\\", true},
      {folder + "Games\\ZORBIC\\", true},
      {upper + "ZORBICIDE\\", true},   // letter case is the file system's
      {slashes + "zorbicide/", true},  // either separator
      {folder, true},
      {bare + " Old\\zorbicide\\", false},  // a folder whose name only starts so
      {bare + "x\\", false},
      {unpacked.path(), false},  // portable, build tree or not
      {"D:\\Tools\\zorbicide\\", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsInstalledCopy(c.program_directory), c.installed) << c.program_directory;
  }
}

TEST(WindowsFoldersTest, ShortNamesAreTheFoldersTheyName) {
  const std::string folder = ProgramFilesFolders().front();
  std::wstring wide(MAX_PATH, L'\0');
  const std::wstring long_name(folder.begin(), folder.end());
  const DWORD got = GetShortPathNameW(long_name.c_str(), wide.data(), MAX_PATH);
  if (got == 0 || got >= MAX_PATH) GTEST_SKIP() << "no short name for " << folder;
  wide.resize(got);
  const std::string short_name(wide.begin(), wide.end());
  if (short_name == folder) GTEST_SKIP() << "the file system keeps no short names";
  EXPECT_TRUE(IsInFolder(short_name + "zorbicide\\", folder)) << short_name;
  EXPECT_TRUE(IsInFolder(folder + "zorbicide\\", short_name)) << short_name;
}

// The console's events as the system delivers them: on a thread of its
// own, which the process does not outlive after a close, a logoff or a
// shutdown.
class ConsoleWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WatchConsoleEvents([this] { handed_on_.set_value(); }));
  }
  void TearDown() override { StopWatchingConsoleEvents(); }

  std::future<bool> Deliver(DWORD event) {
    return std::async(std::launch::async, [event] { return HandleConsoleEventForTesting(event); });
  }
  static bool StillWaiting(std::future<bool>& handler) {
    return handler.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
  }

  std::promise<void> handed_on_;
};

TEST_F(ConsoleWatchTest, AClosingConsoleWaitsUntilTheRequestWasActedOn) {
  for (const DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    SCOPED_TRACE(event);
    handed_on_ = std::promise<void>();
    ASSERT_TRUE(WatchConsoleEvents([this] { handed_on_.set_value(); }));
    std::future<bool> handler = Deliver(event);
    handed_on_.get_future().wait();
    EXPECT_TRUE(StillWaiting(handler));
    ConsoleEventsActedOn();
    EXPECT_TRUE(handler.get());
  }
}

TEST_F(ConsoleWatchTest, CtrlCAndCtrlBreakAreTakenAtOnce) {
  for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
    SCOPED_TRACE(event);
    handed_on_ = std::promise<void>();
    ASSERT_TRUE(WatchConsoleEvents([this] { handed_on_.set_value(); }));
    // The process goes on after these; the event loop ends it.
    EXPECT_TRUE(Deliver(event).get());
    EXPECT_EQ(handed_on_.get_future().wait_for(std::chrono::seconds(0)), std::future_status::ready);
  }
}

TEST_F(ConsoleWatchTest, StoppingReleasesAWaitingHandlerAndPassesLaterEventsOn) {
  std::future<bool> handler = Deliver(CTRL_CLOSE_EVENT);
  handed_on_.get_future().wait();
  StopWatchingConsoleEvents();
  EXPECT_TRUE(handler.get());
  // Not taken: the system's own handler, which ends the process, is next.
  EXPECT_FALSE(HandleConsoleEventForTesting(CTRL_C_EVENT));
}

}  // namespace
}  // namespace zorbic
