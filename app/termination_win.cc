// The termination watch on Windows. The system asks a program to end
// through its windows when the session ends (WM_QUERYENDSESSION,
// WM_ENDSESSION) and through console events (Ctrl+C, the console closing),
// not through signals. Neither is watched yet: until it is, a logout or a
// shutdown ends the editor as a kill does, without keeping the text. The
// display cannot break away on Windows; LastChance still keeps the text on
// a fatal toolkit error or an exit on the way.
#include <utility>

#include "app/termination.h"

namespace zorbic {

TerminationWatch::TerminationWatch(int pipe_read_end, std::function<void()> on_request)
    : fd_(pipe_read_end), on_request_(std::move(on_request)) {}

TerminationWatch::~TerminationWatch() = default;

}  // namespace zorbic
