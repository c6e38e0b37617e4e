// QtPlatform's system parts on Windows.
#include <QDesktopServices>
#include <QDir>
#include <QStringList>
#include <QUrl>

#include "platform/qt_platform.h"
#include "platform/qt_platform_system.h"
#include "platform/windows_text.h"

namespace zorbic {

void PrepareProcess(QProcess& process, const ProcessStart& start) {
  if (start.parameters.empty()) {
    QStringList arguments;
    for (const std::string& argument : start.arguments) arguments << PathText(argument);
    process.setArguments(arguments);
    return;
  }
  // The parameter string goes as it is, unquoted.
  process.setNativeArguments(PathText(start.parameters));
  // Qt joins the program and native arguments with two blanks. The shell
  // starts a program as "%1" %*: the program in quotes, one blank, then
  // the parameters; a program that reads its own command line gets that.
  std::wstring line = L"\"" + WideFromAnsi(start.program) + L"\" " + WideFromAnsi(start.parameters);
  process.setCreateProcessArgumentsModifier(
      [line](QProcess::CreateProcessArguments* arguments) mutable {
        arguments->arguments = line.data();
      });
}

bool OpenWithDesktop(const std::string& url) {
  return QDesktopServices::openUrl(ToDesktopUrl(url));
}

QString WithTypedHome(const QString&, const QString& resolved) { return resolved; }

}  // namespace zorbic
