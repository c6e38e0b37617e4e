/*
 * Blocks in the window's modal run and only then focuses the editor; the caret is written as
 * line:column, such as 12:5.
 */
#include "editor/tool_window_host.h"

#include <string>

#include "editor/editor_control.h"

namespace zorbic {

void RunToolWindow(ToolWindow& window, Workspace& workspace) {
  window.RunModal(workspace.window, WindowPlacement::kCentredOnScreen);
  workspace.editor.Focus();
}

void ShowCaretPosition(Workspace& workspace) {
  workspace.status.SetStatus(1, std::to_string(workspace.editor.CaretLine()) + ":" +
                                    std::to_string(workspace.editor.CaretColumn()));
}

}  // namespace zorbic
