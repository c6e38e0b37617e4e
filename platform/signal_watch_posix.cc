// The termination watch of signal_watch.h on POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/signal_watch.h"

namespace zorbic {
namespace {

constexpr int kWatched[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

std::atomic<int> write_end{-1};

sigset_t WatchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kWatched) sigaddset(&set, sig);
  return set;
}

void Notify() {
  const char byte = 1;
  // Full (nobody reads): a byte is waiting already, which is enough.
  [[maybe_unused]] const ssize_t written = ::write(write_end.load(), &byte, 1);
}

// Where a thread has the signals unblocked for a moment, they still only
// reach the pipe.
void OnSignal(int) { Notify(); }

void* WaitForSignals(void*) {
  const sigset_t set = WatchedSet();
  for (;;) {
    int sig = 0;
    if (::sigwait(&set, &sig) == 0) Notify();
  }
  return nullptr;
}

}  // namespace

int WatchTerminationSignals() {
  if (write_end.load() >= 0) return -1;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  const sigset_t set = WatchedSet();
  sigset_t previous;
  if (::pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) return -1;
  write_end.store(ends[1]);
  pthread_t thread;
  if (::pthread_create(&thread, nullptr, WaitForSignals, nullptr) != 0) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    write_end.store(-1);
    ::close(ends[0]);
    ::close(ends[1]);
    return -1;
  }
  // It waits until the process ends; named, so that it can be told apart.
  ::pthread_setname_np(thread, "zorbic-signals");
  ::pthread_detach(thread);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : kWatched) ::sigaction(sig, &action, nullptr);
  return ends[0];
}

void UnblockTerminationSignals() {
  if (write_end.load() < 0) return;
  const sigset_t set = WatchedSet();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void BlockTerminationSignals() {
  if (write_end.load() < 0) return;
  const sigset_t set = WatchedSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace zorbic
