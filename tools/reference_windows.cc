#include "tools/reference_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>

#include "editor/editor_control.h"
#include "platform/paths.h"
#include "resources/pictures.h"

namespace zorbic {
namespace {

constexpr Qt::WindowFlags kPictureWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint;

// A top-level window without an owner, so that the disabled main window
// cannot block it, painting its picture whenever the system asks.
class PictureWindow : public QWidget {
 public:
  PictureWindow(const QString& title, const QImage& picture, PicturePlacement where,
                QWidget* main_window)
      : QWidget(nullptr, kPictureWindowFlags), picture_(picture), where_(where) {
    setWindowTitle(title);
    setFixedSize(picture.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Closing this window must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    QScreen* screen = main_window != nullptr ? main_window->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) screen_ = screen->geometry();
    if (QWidget* active = QApplication::activeWindow()) active_ = active->frameGeometry();
  }

  // Puts the frame where it belongs for the outer size known now.
  void Place() {
    placed_outer_ = frameGeometry().size();
    move(PicturePosition(where_, placed_outer_, screen_, active_));
  }

  void RunUntilClosed() {
    if (!closed_) loop_.exec();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  }

  void closeEvent(QCloseEvent* event) override {
    // The close box ends this window's loop only; the request goes no
    // further, least of all to the main window.
    event->accept();
    closed_ = true;
    loop_.quit();
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

  void moveEvent(QMoveEvent* event) override {
    // Some window managers report the frame only after the window is up:
    // centre once more for the real outer size, but only that once.
    if (!replaced_ && isVisible() && frameGeometry().size() != placed_outer_) {
      replaced_ = true;
      Place();
    }
    QWidget::moveEvent(event);
  }

 private:
  const QImage& picture_;
  const PicturePlacement where_;
  QRect screen_;
  std::optional<QRect> active_;
  QSize placed_outer_;
  bool replaced_ = false;
  bool closed_ = false;
  QEventLoop loop_;
};

}  // namespace

QPoint PicturePosition(PicturePlacement where, QSize outer, QRect screen,
                       std::optional<QRect> active) {
  if (where == PicturePlacement::kCentredOverActiveWindow && active.has_value()) {
    return QPoint(std::max(0, active->left() + active->width() / 2 - outer.width() / 2),
                  std::max(0, active->top() + active->height() / 2 - outer.height() / 2));
  }
  return QPoint(screen.left() + screen.width() / 2 - std::min(outer.width(), screen.width()) / 2,
                screen.top() + screen.height() / 2 - std::min(outer.height(), screen.height()) / 2);
}

void ShowPictureWindow(const QString& title, const QImage& picture, PicturePlacement where,
                       QWidget* main_window) {
  PictureWindow window(title, picture, where, main_window);
  window.Place();
  if (main_window != nullptr) main_window->setEnabled(false);
  window.show();
  window.activateWindow();
  if (window.frameGeometry().size() != window.size()) window.Place();
  window.RunUntilClosed();
  if (main_window != nullptr) {
    main_window->setEnabled(true);
    main_window->activateWindow();
  }
}

void CharacterChartCommand(Workspace& workspace) {
  ShowPictureWindow("ASCLL", CharacterCodeChart(), PicturePlacement::kCentredOnScreen,
                    workspace.window);
  workspace.editor.Focus();
}

void ScanCodeChartCommand(Workspace& workspace) {
  ShowPictureWindow("SCANCODE", ScanCodeChart(), PicturePlacement::kCentredOverActiveWindow,
                    workspace.window);
  workspace.editor.Focus();
}

void AboutCommand(Workspace& workspace) {
  ShowPictureWindow("ABOUT", AboutPicture(), PicturePlacement::kCentredOverActiveWindow,
                    workspace.window);
  workspace.editor.Focus();
}

void HelpCommand(Workspace& workspace) {
  workspace.platform.OpenUrl(DirectoryPart(workspace.state.compiler_path) + "help" + kDirSeparator +
                             "main.htm");
}

void MailCommand(Workspace& workspace) {
  workspace.platform.OpenUrl(std::string("mailto:") + ZORBIC_CONTACT_EMAIL + "?Subject=ZORBICIDE");
}

}  // namespace zorbic
