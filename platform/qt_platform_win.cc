// QtPlatform's system parts on Windows.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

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
  // The shell opens a file or a mailto: link with the program the user
  // chose for it, as Explorer would; a file goes by its own name.
  const QUrl target = ToDesktopUrl(url);
  const std::wstring what =
      target.isLocalFile() ? WideFromAnsi(url) : QString::fromUtf8(url).toStdWString();
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", what.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Above 32 is success; SE_ERR_NOASSOC and the rest are not.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

QString WithTypedHome(const QString&, const QString& resolved) { return resolved; }

}  // namespace zorbic
