// How the window's widgets are painted: the desktop's style, with the icons
// of the bars' overflow buttons made when first needed, and fills done
// without a crowd of helper threads (see painting.cc).
#pragma once

namespace zorbic {

// Once per process; later calls change nothing. Called before the first
// window is built, since the menu bar and the toolbar ask for their images
// as they are made.
void SetUpPainting();

}  // namespace zorbic
