// The frame the Find and Goto windows share: a fixed-size top-level window
// of its own with a close box, centred on the screen, that runs its own
// loop while the main window takes no input, until the close box.
#ifndef ZORBIC_EDITOR_TOOL_WINDOW_H_
#define ZORBIC_EDITOR_TOOL_WINDOW_H_

#include <QEventLoop>
#include <QWidget>

#include "app/workspace.h"

namespace zorbic {

class ToolWindow : public QWidget {
  Q_OBJECT

 public:
  ToolWindow(const QString& title, QSize client_size);
  // Returns when the window has been closed; the main window is enabled
  // again and the text has the focus.
  void RunModal(Workspace& workspace);
  // Status field 1 shows the caret, as the main loop would.
  static void ShowCaret(Workspace& workspace);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QEventLoop loop_;
};

// Centres a window of `outer` size on the primary screen.
QPoint CentredOnScreen(QSize outer);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_TOOL_WINDOW_H_
