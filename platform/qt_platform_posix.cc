// QtPlatform's system parts on POSIX systems.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/qt_platform.h"
#include "platform/qt_platform_system.h"
#include "platform/signal_watch.h"

namespace zorbic {

void PrepareProcess(QProcess& process, const ProcessStart& start) {
  // A program gets its arguments as a list: each one arrives as it is.
  QStringList arguments;
  for (const std::string& argument : start.arguments) arguments << PathText(argument);
  process.setArguments(arguments);
  // The editor's threads keep the termination signals blocked; the
  // compiler and the game it runs get them as usual.
  process.setChildProcessModifier([] { UnblockTerminationSignals(); });
}

bool OpenWithDesktop(const std::string& url) {
  // The desktop's handler is started with the signals as the system gives
  // them, not as the editor's threads hold them.
  const TerminationSignalsUnblocked unblocked;
  return QDesktopServices::openUrl(ToDesktopUrl(url));
}

QString WithTypedHome(const QString& typed, const QString& resolved) {
  // "~/" means the home, as in a name without quotes.
  if ((typed == u"~" || typed.startsWith(u"~/")) && !QFileInfo::exists(resolved)) {
    return QDir::homePath() + typed.mid(1);
  }
  return resolved;
}

}  // namespace zorbic
