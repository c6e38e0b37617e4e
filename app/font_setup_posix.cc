#include <fontconfig/fontconfig.h>

#include <system_error>

#include "app/font_setup.h"

namespace zorbic {

// A failure is the toolkit's to meet and report, as without this; so is a
// thread that cannot be had: the toolkit then reads the files itself.
FontSetupAhead::FontSetupAhead() {
  try {
    reader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
  }
}

void FontSetupAhead::Await() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace zorbic
