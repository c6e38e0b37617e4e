// The system's requests to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT) as bytes
// on a pipe, for a program with an event loop. The signals are blocked in
// every thread but one of the watch's own, which waits for them; so no
// other thread is ever interrupted by them, and what they ask for is done
// on the loop's thread, where the program's state may be touched.
#ifndef ZORBIC_PLATFORM_SIGNAL_WATCH_H_
#define ZORBIC_PLATFORM_SIGNAL_WATCH_H_

namespace zorbic {

// Call first in main, before any thread starts: later threads inherit the
// blocked signals. Returns the pipe's read end, which gets one byte per
// request (non-blocking, closed in programs the process starts); -1 when
// the watch could not be set up, and the signals act as they did.
//
// Unblock/Block: a child process must not inherit the blocked signals;
// called between fork and exec (async-signal-safe), or around a call that
// starts programs of its own. Nothing while no watch is set up.
#ifdef _WIN32
// Windows has no such signals: nothing to watch.
inline int WatchTerminationSignals() { return -1; }
inline void UnblockTerminationSignals() {}
inline void BlockTerminationSignals() {}
#else
int WatchTerminationSignals();
void UnblockTerminationSignals();
void BlockTerminationSignals();
#endif

// Unblocks the signals in the calling thread while it lives: around code
// that starts programs where no hook between fork and exec can be given
// (the desktop's URL handler). A signal that comes meanwhile reaches the
// pipe as well.
class TerminationSignalsUnblocked {
 public:
  TerminationSignalsUnblocked() { UnblockTerminationSignals(); }
  ~TerminationSignalsUnblocked() { BlockTerminationSignals(); }
  TerminationSignalsUnblocked(const TerminationSignalsUnblocked&) = delete;
  TerminationSignalsUnblocked& operator=(const TerminationSignalsUnblocked&) = delete;
};

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_SIGNAL_WATCH_H_
