#include "app/font_setup.h"

namespace zorbic {

// The system's fonts need no reading of configuration files.
FontSetupAhead::FontSetupAhead() = default;

void FontSetupAhead::Await() {}

}  // namespace zorbic
