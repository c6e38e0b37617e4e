// The test programs run in a private home: nothing Qt or our code keeps
// per user (settings, file dialog history, caches, temporary files) can
// reach the real one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorbic {
namespace {

TEST(PrivateHomeTest, EveryPerUserFolderIsInsideTheRunsOwnFolder) {
  const QString home = QDir::homePath();
  const QString run = QFileInfo(home).absolutePath();
  EXPECT_TRUE(QFileInfo(run).fileName().startsWith("zorbic-tests-")) << run.toStdString();
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_NE(home, QString::fromLocal8Bit(user->pw_dir));
  for (const auto location :
       {QStandardPaths::GenericConfigLocation, QStandardPaths::AppConfigLocation,
        QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation,
        QStandardPaths::TempLocation}) {
    const QString path = QStandardPaths::writableLocation(location);
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(path.startsWith(run + "/"));
  }
}

}  // namespace
}  // namespace zorbic
