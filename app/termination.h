// The ways the system ends the editor from outside: a termination request
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and a display that goes away. Each
// reaches one call on the event loop's thread, made before the process
// ends, so that the text can be kept first.
#ifndef ZORBIC_APP_TERMINATION_H_
#define ZORBIC_APP_TERMINATION_H_

#include <functional>
#include <memory>

namespace zorbic {

// Calls `on_request` on the event loop's thread, in every loop (the main
// one and those of dialogs, tool windows and the compiler's wait), when
// the system asks the editor to end. On POSIX systems it reads the signal
// watch's pipe (WatchTerminationSignals, called first in main;
// termination_posix.cc). On Windows it takes the session's end (the
// commit-data request at WM_QUERYENDSESSION, and WM_ENDSESSION) and the
// console's control events, and `pipe_read_end` is unused
// (termination_win.cc).
class TerminationWatch {
 public:
  TerminationWatch(int pipe_read_end, std::function<void()> on_request);
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  struct Parts;  // each system's own
  std::unique_ptr<Parts> parts_;
};

// While it lives, `keep` runs once before the process is ended by the
// toolkit: the display connection breaking (the toolkit says so and
// exits), a fatal toolkit error (it aborts), or any other exit() on the
// way. Messages are passed on as before.
class LastChance {
 public:
  explicit LastChance(std::function<void()> keep);
  ~LastChance();
  LastChance(const LastChance&) = delete;
  LastChance& operator=(const LastChance&) = delete;
  // `keep` is not needed any more (the text was kept, or the editor ended
  // normally).
  void Disarm();
};

}  // namespace zorbic

#endif  // ZORBIC_APP_TERMINATION_H_
