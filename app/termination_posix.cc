// The termination watch on POSIX systems: the signal watch's pipe, read
// on the event loop.
#include <unistd.h>

#include <utility>

#include "app/termination.h"

namespace zorbic {

TerminationWatch::TerminationWatch(int pipe_read_end, std::function<void()> on_request)
    : fd_(pipe_read_end), on_request_(std::move(on_request)) {
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char bytes[64];
    bool requested = false;
    // Several signals at once are one request.
    while (::read(fd_, bytes, sizeof bytes) > 0) requested = true;
    if (requested) on_request_();
  });
}

TerminationWatch::~TerminationWatch() = default;

}  // namespace zorbic
