// The termination watch on POSIX systems: the signal watch's pipe, read
// on the event loop.
#include <unistd.h>

#include <QSocketNotifier>
#include <utility>

#include "app/termination.h"

namespace zorbic {

struct TerminationWatch::Parts {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> on_request;
};

TerminationWatch::TerminationWatch(int pipe_read_end, std::function<void()> on_request)
    : parts_(std::make_unique<Parts>()) {
  parts_->fd = pipe_read_end;
  parts_->on_request = std::move(on_request);
  if (parts_->fd < 0) return;
  parts_->notifier = std::make_unique<QSocketNotifier>(parts_->fd, QSocketNotifier::Read);
  Parts* parts = parts_.get();
  QObject::connect(parts->notifier.get(), &QSocketNotifier::activated, [parts] {
    char bytes[64];
    bool requested = false;
    // Several signals at once are one request.
    while (::read(parts->fd, bytes, sizeof bytes) > 0) requested = true;
    if (requested) parts->on_request();
  });
}

TerminationWatch::~TerminationWatch() = default;

}  // namespace zorbic
