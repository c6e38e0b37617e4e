#include "workspace/tool_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <algorithm>

#include "editor/editor_control.h"

namespace zorbic {

QPoint WindowPosition(WindowPlacement where, QSize outer, QRect screen,
                      std::optional<QRect> active) {
  if (where == WindowPlacement::kCentredOverActiveWindow && active.has_value()) {
    return QPoint(std::max(0, active->left() + active->width() / 2 - outer.width() / 2),
                  std::max(0, active->top() + active->height() / 2 - outer.height() / 2));
  }
  return QPoint(screen.left() + screen.width() / 2 - std::min(outer.width(), screen.width()) / 2,
                screen.top() + screen.height() / 2 - std::min(outer.height(), screen.height()) / 2);
}

ToolWindow::ToolWindow(const QString& title, QSize client_size, Qt::WindowFlags extra_flags)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | extra_flags) {
  setWindowTitle(title);
  setFixedSize(client_size);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Closing this window must never end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
}

void ToolWindow::RunModal(Workspace& workspace) {
  RunModal(workspace.window, WindowPlacement::kCentredOnScreen);
  workspace.editor.Focus();
}

void ToolWindow::RunModal(QWidget* main_window, WindowPlacement where) {
  where_ = where;
  QScreen* screen = main_window != nullptr ? main_window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) screen_ = screen->geometry();
  // The active window is read before the main window is disabled.
  if (QWidget* active = QApplication::activeWindow()) active_ = active->frameGeometry();
  Place();
  if (main_window != nullptr) main_window->setEnabled(false);
  show();
  activateWindow();
  if (frameGeometry().size() != placed_outer_) Place();
  if (!closed_) loop_.exec();
  hide();
  if (main_window != nullptr) {
    main_window->setEnabled(true);
    main_window->activateWindow();
  }
}

void ToolWindow::ShowCaret(Workspace& workspace) {
  workspace.status.SetStatus(1, std::to_string(workspace.editor.CaretLine()) + ":" +
                                    std::to_string(workspace.editor.CaretColumn()));
}

void ToolWindow::Place() {
  placed_outer_ = frameGeometry().size();
  move(WindowPosition(where_, placed_outer_, screen_, active_));
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  // The close box ends this window's loop only; the request goes no
  // further, least of all to the main window.
  event->accept();
  closed_ = true;
  loop_.quit();
}

void ToolWindow::moveEvent(QMoveEvent* event) {
  // Some window managers report the frame only after the window is up:
  // centre once more for the real outer size, but only that once.
  if (!replaced_ && isVisible() && frameGeometry().size() != placed_outer_) {
    replaced_ = true;
    Place();
  }
  QWidget::moveEvent(event);
}

}  // namespace zorbic
