// The termination watch on Windows. The system asks a program to end
// through its windows when the session ends, and through console control
// events (Ctrl+C, Ctrl+Break, the console closing) when it has a console;
// not through signals. A window program that loads user32 gets logoff and
// shutdown only as window messages. The editor is a window program: it has
// a console only when it is given one, and it does not attach to the one
// it was started from, since cmd.exe neither waits for it nor keeps it out
// of a later Ctrl+C typed at the prompt. The display cannot break away on
// Windows; LastChance still keeps the text on a fatal toolkit error or an
// exit on the way.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <utility>

#include "app/termination.h"
#include "platform/console_watch.h"

namespace zorbic {

struct TerminationWatch::Parts : QAbstractNativeEventFilter {
  // WM_ENDSESSION that says the session ends: Windows may end the process
  // as soon as the message is answered. Usually the commit-data request of
  // WM_QUERYENDSESSION came first and this finds the text kept; without it
  // (a session ended without the question), the toolkit would go on to
  // close the window, whose save question nobody answers any more.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_ENDSESSION && msg->wParam != 0) on_request();
    return false;  // the toolkit's own handling goes on
  }

  std::function<void()> on_request;
  // Receives the console handler's requests on the event loop's thread;
  // with it go the requests not yet delivered.
  QObject receiver;
};

TerminationWatch::TerminationWatch(int, std::function<void()> on_request)
    : parts_(std::make_unique<Parts>()) {
  Parts* parts = parts_.get();
  parts->on_request = std::move(on_request);
  // The question whether the session may end: the text is kept while it
  // is asked, and the answer is yes.
  QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &parts->receiver,
                   [parts](QSessionManager&) { parts->on_request(); });
  QCoreApplication::instance()->installNativeEventFilter(parts);
  // On the handler's thread: the request is posted to the loop, and the
  // handler waits until it was acted on there.
  WatchConsoleEvents([parts] {
    QMetaObject::invokeMethod(
        &parts->receiver,
        [parts] {
          parts->on_request();
          ConsoleEventsActedOn();
        },
        Qt::QueuedConnection);
  });
}

TerminationWatch::~TerminationWatch() {
  StopWatchingConsoleEvents();
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(parts_.get());
  }
}

}  // namespace zorbic
