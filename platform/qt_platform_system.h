// The parts of QtPlatform that each system does its own way: how a program
// gets its arguments, how the desktop opens a file or a link, and what a
// typed "~" means. qt_platform_posix.cc and qt_platform_win.cc hold them.
#ifndef ZORBIC_PLATFORM_QT_PLATFORM_SYSTEM_H_
#define ZORBIC_PLATFORM_QT_PLATFORM_SYSTEM_H_

#include <QProcess>
#include <QString>
#include <string>

#include "platform/platform.h"

namespace zorbic {

// A file name's bytes as the toolkit's text (the local 8-bit encoding).
QString PathText(const std::string& bytes);

// Gives `process` the program's arguments the system's way, and whatever
// else the system needs before it starts.
void PrepareProcess(QProcess& process, const ProcessStart& start);

// Hands a file (by its name) or a link with a scheme ("mailto:") to the
// program the user's desktop opens it with. False when there is none.
bool OpenWithDesktop(const std::string& url);

// `resolved` is `typed` taken in the folder a requester shows; where "~/"
// means the home (POSIX), a typed name that starts so is taken there.
QString WithTypedHome(const QString& typed, const QString& resolved);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_QT_PLATFORM_SYSTEM_H_
