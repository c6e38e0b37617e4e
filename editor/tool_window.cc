/*
 * Runs a window modally by hand: RunModal disables the main window and blocks in a nested event
 * loop, which closeEvent ends, and then gives back input and focus.
 */
#include "editor/tool_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "editor/editor_control.h"

namespace zorbic {

QPoint CentredOnScreen(QSize outer) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QPoint(0, 0);
  const QRect area = screen->geometry();
  // With the screen at x 0 and 1920 wide, a 400 wide window starts at 960 - 200 = 760; the min
  // holds one of 2400 at 960 - 960 = 0, not off the left edge.
  return QPoint(area.x() + area.width() / 2 - std::min(outer.width(), area.width()) / 2,
                area.y() + area.height() / 2 - std::min(outer.height(), area.height()) / 2);
}

ToolWindow::ToolWindow(const QString& title, QSize client_size)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setWindowTitle(title);
  setFixedSize(client_size);
  // Closing must not delete the object, since RunModal is still running in it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void ToolWindow::RunModal(Workspace& workspace) {
  move(CentredOnScreen(frameGeometry().size()));
  if (workspace.window != nullptr) workspace.window->setEnabled(false);
  show();
  activateWindow();
  loop_.exec();
  // Enabled before this window hides, so that the main window can take the activation.
  if (workspace.window != nullptr) workspace.window->setEnabled(true);
  hide();
  if (workspace.window != nullptr) workspace.window->activateWindow();
  workspace.editor.Focus();
}

void ToolWindow::ShowCaret(Workspace& workspace) {
  workspace.status.SetStatus(1, std::to_string(workspace.editor.CaretLine()) + ":" +
                                    std::to_string(workspace.editor.CaretColumn()));
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  // The close box ends this window only; it never reaches the main window.
  event->accept();
  loop_.quit();
}

}  // namespace zorbic
