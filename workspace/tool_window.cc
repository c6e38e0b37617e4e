#include "workspace/tool_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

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

// A dialog-type window: with the main window as its transient parent the
// desktop keeps it above that window and gives it no taskbar entry.
ToolWindow::ToolWindow(const QString& title, QSize client_size, Qt::WindowFlags extra_flags)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | extra_flags) {
  setWindowTitle(title);
  setFixedSize(client_size);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Closing this window must never end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
}

void ToolWindow::RunModal(QWidget* main_window, WindowPlacement where) {
  where_ = where;
  QScreen* screen = main_window != nullptr ? main_window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) screen_ = screen->geometry();
  // The active window is read before the main window is disabled.
  if (QWidget* active = QApplication::activeWindow()) active_ = active->frameGeometry();
  // Owned by the main window, not a child of it: a child would be
  // disabled with it.
  QWidget* focus = focusWidget();
  if (main_window != nullptr && main_window->windowHandle() != nullptr) {
    winId();
    windowHandle()->setTransientParent(main_window->windowHandle());
  }
  FitCaptions();
  Place();
  if (main_window != nullptr) main_window->setEnabled(false);
  show();
  // Not activateWindow(): a window counts as active already while its
  // transient parent is, so that would ask nothing of the desktop.
  if (windowHandle() != nullptr) windowHandle()->requestActivate();
  if (focus != nullptr) focus->setFocus();
  if (frameGeometry().size() != placed_outer_) Place();
  if (!closed_) loop_.exec();
  hide();
  if (main_window != nullptr) {
    main_window->setEnabled(true);
    main_window->activateWindow();
  }
}

void ToolWindow::FitCaptions() {
  // The controls have fixed sizes made for a small dialog font; a desktop
  // font can be larger. From the desktop's size down to what fits.
  QFont font = QApplication::font(this);
  int pixels = QFontInfo(font).pixelSize();
  for (;; --pixels) {
    font.setPixelSize(pixels);
    setFont(font);
    if (pixels <= kSmallestCaptionPixels || CaptionsFit()) break;
  }
}

bool ToolWindow::CaptionsFit() const {
  for (const QAbstractButton* button : findChildren<QAbstractButton*>()) {
    const QFontMetrics metrics(button->font());
    if (metrics.height() > button->height()) return false;
    int needed = button->sizeHint().width();
    if (qobject_cast<const QPushButton*>(button) != nullptr) {
      // A push button's hint has a generous minimum; the caption is what
      // must fit inside its frame.
      needed = metrics.horizontalAdvance(button->text()) +
               2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    }
    if (needed > button->width()) return false;
  }
  return true;
}

void ToolWindow::Place() {
  placed_outer_ = frameGeometry().size();
  move(WindowPosition(where_, placed_outer_, screen_, active_));
}

void ToolWindow::SetDefaultButton(QPushButton* button) {
  default_button_ = button;
  button->setDefault(true);
}

void ToolWindow::keyPressEvent(QKeyEvent* event) {
  // Keys the focused control leaves unused arrive here.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      default_button_ != nullptr && default_button_->isEnabled()) {
    default_button_->click();
    return;
  }
  QWidget::keyPressEvent(event);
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
