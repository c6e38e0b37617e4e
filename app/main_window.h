// The main window: the text control between the toolbar and the status bar
// of three fields, the menu bar, the popup menu and the keyboard shortcuts, all
// built from the command tables. It only reports commands; EventPass runs them.
#ifndef ZORBIC_APP_MAIN_WINDOW_H_
#define ZORBIC_APP_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

#include "workspace/workspace.h"

class QMenu;
class QToolBar;

namespace zorbic {

class EditorControl;
class StatusField;

inline constexpr const char* kWindowTitle = "ZORBIC V1.13 WINDOWS EDITOR";
inline constexpr int kInitialWidth = 640;
inline constexpr int kInitialHeight = 480;  // including the menu bar
inline constexpr int kEditorTop = 30;
inline constexpr int kEditorHeightLoss = 70;
inline constexpr int kStatusField0Width = 500;
inline constexpr int kStatusField1Width = 50;
// Field 2, right of field 1, names the file of the text.
inline constexpr int kFileNameField = 2;

// Where the text control belongs in a client area of `width` x `height`
// below a menu bar `menu_height` high: top 30, height the window's inner
// height without menu bar less 70.
QRect FitToWindow(int width, int height, int menu_height);

class MainWindow : public QMainWindow, public StatusFields {
  Q_OBJECT

 public:
  MainWindow();
  ~MainWindow() override;

  EditorControl& editor() { return *editor_; }
  QToolBar* toolbar() { return toolbar_; }
  QMenu* popup_menu() { return popup_; }
  QWidget* client_area() { return client_; }

  void SetStatus(int field, const std::string& text) override;
  std::string Status(int field) const override;
  // The full path of the file named in field 2, shown as its tooltip.
  void SetFileNameTip(const std::string& path);

  // Window-level shortcuts that win over the text control's own keys.
  void RegisterShortcuts();
  // Moves and sizes the text control when it is off the layout rule.
  void FitEditor();
  // Closes the window without asking on_close_request (the save question
  // has been answered already).
  void CloseConfirmed();
  // Shows the popup menu one pixel above and left of `global_pos`.
  void ShowPopupMenu(const QPoint& global_pos);
  // Shows the popup menu where the last right-button release over this
  // window asked for it, if one did since; a pass of the main loop calls it.
  void ShowPendingPopup();

  // Decides whether a close request (close box, Alt+F4) closes the window.
  std::function<bool()> on_close_request;
  // The window has become the active one (the user came back to it).
  std::function<void()> on_activated;
  // Whether a right-button release may show the popup menu now; without
  // it (before the main loop runs) none does.
  std::function<bool()> popup_allowed;

 signals:
  void CommandRequested(int id);
  // A file was dropped on the window (sent from the main loop once the
  // drop is over, so the source is not kept waiting by a question).
  void FileDropped(const std::string& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Drops on the toolbar or the status bar: a file as on the text control.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  // Where the text control goes: the fixed rule, less what a toolbar or
  // status bar taller than it allows needs.
  QRect EditorRect() const;
  void LayoutClientArea();
  void LayoutStatusFields();
  void OpenDropped(const QString& path);

  QWidget* client_ = nullptr;
  EditorControl* editor_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QWidget* status_bar_ = nullptr;
  StatusField* status_[3] = {nullptr, nullptr, nullptr};
  QMenu* popup_ = nullptr;
  bool closing_ = false;
  std::optional<QPoint> pending_popup_;

  friend class ClientArea;
};

}  // namespace zorbic

#endif  // ZORBIC_APP_MAIN_WINDOW_H_
