// The test programs run in a private home: nothing Qt or our code keeps
// per user (settings, file dialog history, caches, temporary files) can
// reach the real one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include <userenv.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace zorbic {
namespace {

// The user's real home, as the system's records give it (not the
// environment, which the test main changed).
QString RealHome() {
#ifdef _WIN32
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return QString();
  wchar_t path[MAX_PATH];
  DWORD size = MAX_PATH;
  const bool known = GetUserProfileDirectoryW(token, path, &size);
  CloseHandle(token);
  return known ? QDir::fromNativeSeparators(QString::fromWCharArray(path)) : QString();
#else
  const passwd* user = getpwuid(getuid());
  return user != nullptr ? QString::fromLocal8Bit(user->pw_dir) : QString();
#endif
}

TEST(PrivateHomeTest, EveryPerUserFolderIsInsideTheRunsOwnFolder) {
#ifdef _WIN32
  // Qt's home on Windows is the profile of the user's token, whatever the
  // environment says; the folders it writes into follow the environment.
  const QString home = QDir::fromNativeSeparators(qEnvironmentVariable("USERPROFILE"));
#else
  const QString home = QDir::homePath();
#endif
  const QString run = QFileInfo(home).absolutePath();
  EXPECT_TRUE(QFileInfo(run).fileName().startsWith("zorbic-tests-")) << run.toStdString();
  const QString real_home = RealHome();
  ASSERT_FALSE(real_home.isEmpty());
  EXPECT_NE(home, real_home);
#ifdef _WIN32
  // Windows's own per-user folders (AppData and the rest) come from the
  // user's registry, not from the environment: the Windows tests run under
  // Wine in the build folder's own prefix (scripts/test-windows.sh), which
  // keeps them from the user's files. The temporary folder follows TMP.
  const auto locations = {QStandardPaths::TempLocation};
#else
  const auto locations = {QStandardPaths::GenericConfigLocation, QStandardPaths::AppConfigLocation,
                          QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation,
                          QStandardPaths::TempLocation};
#endif
  for (const auto location : locations) {
    const QString path = QStandardPaths::writableLocation(location);
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(path.startsWith(run + "/"));
  }
}

}  // namespace
}  // namespace zorbic
