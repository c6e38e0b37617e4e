// The editor's side of its tool windows (Find, Goto): run centred on the
// screen over the main window, the text's focus back after, and the caret
// in the status bar while one is open, as the main loop would show it.
#ifndef ZORBIC_EDITOR_TOOL_WINDOW_HOST_H_
#define ZORBIC_EDITOR_TOOL_WINDOW_HOST_H_

#include "workspace/tool_window.h"
#include "workspace/workspace.h"

namespace zorbic {

// Returns when the window has been closed, the main window enabled again
// and the text given the focus.
void RunToolWindow(ToolWindow& window, Workspace& workspace);
// Status field 1 shows the caret.
void ShowCaretPosition(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_TOOL_WINDOW_HOST_H_
