// Console control events (Ctrl+C, Ctrl+Break, the console closing, logoff,
// shutdown) as requests to end, for a Windows program with an event loop.
// The system calls the handler on a thread of its own, and ends the
// process as soon as the handler returns from a close, logoff or shutdown;
// so the handler hands the request on and, for those, waits until the
// program has acted on it. Windows builds only.
#ifndef ZORBIC_PLATFORM_CONSOLE_WATCH_H_
#define ZORBIC_PLATFORM_CONSOLE_WATCH_H_

#include <cstdint>
#include <functional>

namespace zorbic {

// Installs the handler. `hand_on` runs on the handler's thread, once per
// event: it only passes the request to the event loop, thread-safely.
// False when the handler could not be installed.
bool WatchConsoleEvents(std::function<void()> hand_on);
// The request has been acted on (the text is kept): a handler that waits
// returns, and later ones do not wait.
void ConsoleEventsActedOn();
// Removes the handler; one that waits returns first. Events from then on
// end the process as the system does by default.
void StopWatchingConsoleEvents();

// The handler as the system calls it with `event` (CTRL_C_EVENT, ...), on
// the calling thread: true when the event was taken.
bool HandleConsoleEventForTesting(std::uint32_t event);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_CONSOLE_WATCH_H_
