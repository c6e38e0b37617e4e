// The system's font configuration, read on a thread of its own while the
// toolkit connects to the display. On Linux that reading (fontconfig's
// files, a few milliseconds) would otherwise come after the connection,
// at the first font the window asks for. Windows has nothing to read.
#ifndef ZORBIC_APP_FONT_SETUP_H_
#define ZORBIC_APP_FONT_SETUP_H_

#include <thread>

namespace zorbic {

class FontSetupAhead {
 public:
  // Started after the signal mask is set and the environment settled: the
  // thread inherits the one and reads the other.
  FontSetupAhead();
  // Waits for the reading; called before the first widget is made, so that
  // the toolkit finds the configuration read instead of reading it again.
  void Await();
  ~FontSetupAhead() { Await(); }
  FontSetupAhead(const FontSetupAhead&) = delete;
  FontSetupAhead& operator=(const FontSetupAhead&) = delete;

 private:
  std::thread reader_;
};

}  // namespace zorbic

#endif  // ZORBIC_APP_FONT_SETUP_H_
