// The frame the Find, Goto and picture windows share: a fixed-size
// top-level window of its own with a close box, kept above the main window,
// that runs its own loop while the main window takes no input, until the
// close box. Its font is chosen so that every caption fits its control.
#ifndef ZORBIC_WORKSPACE_TOOL_WINDOW_H_
#define ZORBIC_WORKSPACE_TOOL_WINDOW_H_

#include <QEventLoop>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <optional>

#include "workspace/workspace.h"

namespace zorbic {

enum class WindowPlacement { kCentredOnScreen, kCentredOverActiveWindow };

// Top-left corner of a window of `outer` size (frame included). On the
// screen: centred, a window larger than the screen counting as the
// screen's size. Over the active window: centred on it, negative
// coordinates becoming 0; without an active window, centred on the screen.
QPoint WindowPosition(WindowPlacement where, QSize outer, QRect screen,
                      std::optional<QRect> active);

class ToolWindow : public QWidget {
  Q_OBJECT

 public:
  // `extra_flags` adds to a caption with a close box only.
  ToolWindow(const QString& title, QSize client_size, Qt::WindowFlags extra_flags = {});
  // Placed as asked; `main_window` (may be null) takes no input meanwhile
  // and is enabled and activated again after.
  void RunModal(QWidget* main_window, WindowPlacement where);
  // The button Enter presses wherever the focus is in the window, drawn as
  // the default.
  void SetDefaultButton(QPushButton* button);

 protected:
  // Escape is the close box; Enter presses the default button.
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void Place();
  void FitCaptions();
  bool CaptionsFit() const;

  static constexpr int kSmallestCaptionPixels = 7;

  QPushButton* default_button_ = nullptr;
  QEventLoop loop_;
  WindowPlacement where_ = WindowPlacement::kCentredOnScreen;
  QRect screen_;
  std::optional<QRect> active_;
  QSize placed_outer_;
  bool replaced_ = false;
  bool closed_ = false;
};

}  // namespace zorbic

#endif  // ZORBIC_WORKSPACE_TOOL_WINDOW_H_
