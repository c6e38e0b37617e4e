#include <windows.h>

#include <mutex>
#include <utility>

#include "platform/console_watch.h"

namespace zorbic {
namespace {

std::mutex watch_mutex;
std::function<void()>* hand_on_request = nullptr;  // guarded by watch_mutex
// Manual-reset: set once the request was acted on. Lives to the process's end.
HANDLE acted_on = nullptr;

// After these the system ends the process when the handler returns.
bool EndsWithTheHandler(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  {
    std::lock_guard<std::mutex> lock(watch_mutex);
    // Not watched: the next handler, the system's own, ends the process.
    if (hand_on_request == nullptr) return FALSE;
    (*hand_on_request)();
  }
  if (EndsWithTheHandler(event)) WaitForSingleObject(acted_on, INFINITE);
  return TRUE;
}

}  // namespace

bool WatchConsoleEvents(std::function<void()> hand_on) {
  std::lock_guard<std::mutex> lock(watch_mutex);
  if (acted_on == nullptr) acted_on = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (acted_on == nullptr) return false;
  ResetEvent(acted_on);
  delete hand_on_request;
  hand_on_request = new std::function<void()>(std::move(hand_on));
  return SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

void ConsoleEventsActedOn() {
  std::lock_guard<std::mutex> lock(watch_mutex);
  if (acted_on != nullptr) SetEvent(acted_on);
}

void StopWatchingConsoleEvents() {
  {
    std::lock_guard<std::mutex> lock(watch_mutex);
    if (hand_on_request == nullptr) return;
    delete hand_on_request;
    hand_on_request = nullptr;
    SetEvent(acted_on);
  }
  // The system may hold its handler list while one waits: only now.
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool HandleConsoleEventForTesting(std::uint32_t event) { return OnConsoleEvent(event) != FALSE; }

}  // namespace zorbic
