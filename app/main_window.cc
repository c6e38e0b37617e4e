#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/command_table.h"
#include "app/painting.h"
#include "app/status_field.h"
#include "editor/block_marks.h"
#include "editor/editor_control.h"
#include "resources/app_icon.h"
#include "resources/toolbar_images.h"
#include "tools/commands_menu.h"

namespace zorbic {

QRect FitToWindow(int width, int height, int menu_height) {
  return QRect(0, kEditorTop, width, height + menu_height - kEditorHeightLoss);
}

// The client area below the menu bar lays its children out by the fixed
// rule instead of by a Qt layout, so the text control's place is exact.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(MainWindow* owner) : QWidget(owner), owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent*) override { owner_->LayoutClientArea(); }

 private:
  MainWindow* owner_;
};

namespace {

StandardImage StandardImageNamed(const std::string& name) {
  static const std::map<std::string, StandardImage> kNames = {
      {"new", StandardImage::kFileNew},   {"open", StandardImage::kFileOpen},
      {"save", StandardImage::kFileSave}, {"delete", StandardImage::kDelete},
      {"undo", StandardImage::kUndo},     {"cut", StandardImage::kCut},
      {"copy", StandardImage::kCopy},     {"paste", StandardImage::kPaste},
      {"find", StandardImage::kFind},     {"properties", StandardImage::kProperties},
      {"help", StandardImage::kHelp}};
  return kNames.at(name);
}

// A lone Alt press puts the menu bar into keyboard mode, as desktop users
// expect, whatever the style says.
class AltNavigationStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
  // The title the keys stand on is drawn highlighted, as an open one is.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) != 0 &&
        widget != nullptr && widget->hasFocus()) {
      QStyleOptionMenuItem focused = *item;
      focused.state |= State_Sunken;
      QProxyStyle::drawControl(element, &focused, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// Eats tooltips on the toolbar buttons that have none of their own (Qt
// would show the action's text instead).
class NoTooltip : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// Scintilla makes each style's font from a family and a size alone, and
// Qt completes it from the text control's own font as it draws. So the
// control's font carries nothing more either: with a style hint of its own
// the text would be drawn in another font than it was measured in, loaded
// a second time as the first screen is painted.
QFont EditorFont() {
  QFont font(QStringLiteral("Courier New"), 10, QFont::Normal);
  if (!QFontInfo(font).fixedPitch()) {
    // Neither Courier New nor a stand-in for it: the desktop's monospace
    // face, by its name.
    QFont monospace = font;
    monospace.setStyleHint(QFont::TypeWriter);
    font.setFamily(QFontInfo(monospace).family());
  }
  return font;
}

}  // namespace

MainWindow::MainWindow() {
  SetUpPainting();
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setWindowIcon(AppIcon());
  setAttribute(Qt::WA_DeleteOnClose, false);
  client_ = new ClientArea(this);
  setCentralWidget(client_);

  editor_ = new EditorControl(client_);
  connect(editor_, &EditorControl::FileDropped, this, &MainWindow::OpenDropped);
  setAcceptDrops(true);
  editor_->setGeometry(0, kEditorTop, kInitialWidth, kInitialHeight - kEditorHeightLoss);
  new BlockMarks(editor_);

  status_bar_ = new QWidget(client_);
  for (int i = 0; i < 3; ++i) {
    status_[i] = new StatusField(status_bar_);
    status_[i]->setObjectName(QStringLiteral("status%1").arg(i));
  }
  // The fields speak the desktop's font, whatever its size.
  status_[0]->setGeometry(0, 0, kStatusField0Width, 20);
  status_[1]->setGeometry(kStatusField0Width, 0, kStatusField1Width, 20);
  status_[2]->setGeometry(kStatusField0Width + kStatusField1Width, 0, 0, 20);
  SetStatus(0, kReady);
  connect(editor_, &EditorControl::Notice, this,
          [this](const QString& text) { SetStatus(0, text.toStdString()); });

  BuildMenus();
  popup_ = new QMenu(this);
  for (const MenuItem& item : PopupMenuItems()) {
    QAction* action = popup_->addAction(QString::fromLatin1(item.caption));
    const int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { emit CommandRequested(id); });
  }
  BuildToolbar();

  editor_->SetEditorFont(EditorFont());

  // The inner size is measured with the menu bar: the text control takes
  // what the window would have without it, less the toolbar and status bar.
  resize(kInitialWidth, kInitialHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kInitialWidth / 2, kInitialHeight / 2));
  }
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::BuildMenus() {
  auto* style = new AltNavigationStyle;
  style->setParent(menuBar());
  menuBar()->setStyle(style);
  // F10 opens the first menu, as on other desktops.
  auto* f10 = new QAction(this);
  f10->setShortcut(QKeySequence(Qt::Key_F10));
  f10->setShortcutContext(Qt::WindowShortcut);
  connect(f10, &QAction::triggered, this, [this] {
    const QList<QAction*> titles = menuBar()->actions();
    if (!titles.isEmpty()) menuBar()->setActiveAction(titles.first());
  });
  addAction(f10);
  editor_->ReleaseKey(Qt::Key_F10);

  QMenu* current = nullptr;
  const char* current_title = nullptr;
  for (const MenuItem& item : MenuItems()) {
    if (item.menu == nullptr) {
      BuildCommandsMenu(menuBar(), [this](int id) { emit CommandRequested(id); });
      current = nullptr;
      current_title = nullptr;
      continue;
    }
    if (current == nullptr || std::string(current_title) != item.menu) {
      current = menuBar()->addMenu(QString::fromLatin1(item.menu));
      current_title = item.menu;
    }
    if (item.caption == nullptr) {
      current->addSeparator();
      continue;
    }
    QAction* action = current->addAction(QString::fromLatin1(item.caption));
    const int id = item.id;
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { emit CommandRequested(id); });
  }
}

void MainWindow::BuildToolbar() {
  toolbar_ = new QToolBar(client_);
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolbar_->setObjectName("toolbar");
  auto* no_tooltip = new NoTooltip(toolbar_);
  for (const ToolbarButton& button : ToolbarButtons()) {
    if (button.id == command::kNone) {
      toolbar_->addSeparator();
      continue;
    }
    const QIcon icon = button.built_in_image != 0
                           ? QIcon(QPixmap::fromImage(BuiltInToolbarImage(button.built_in_image)))
                           : StandardIcon(StandardImageNamed(button.standard));
    // The bar shows icons only; the name serves the overflow menu of a
    // narrow window and assistive tools.
    const QString name = QString::fromLatin1(button.name);
    QAction* action = toolbar_->addAction(icon, name);
    const int id = button.id;
    action->setData(id);
    QWidget* widget = toolbar_->widgetForAction(action);
    if (widget != nullptr) widget->setAccessibleName(name);
    if (button.tooltip != nullptr) {
      action->setToolTip(QString::fromLatin1(button.tooltip));
    } else if (widget != nullptr) {
      widget->installEventFilter(no_tooltip);
    }
    connect(action, &QAction::triggered, this, [this, id] { emit CommandRequested(id); });
  }
}

void MainWindow::RegisterShortcuts() {
  for (const Shortcut& shortcut : Shortcuts()) {
    const QKeySequence keys(QString::fromLatin1(shortcut.key));
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setData(shortcut.id);
    const int id = shortcut.id;
    connect(action, &QAction::triggered, this, [this, id] { emit CommandRequested(id); });
    addAction(action);
    editor_->ReleaseKey(keys[0].toCombined());
  }
}

QRect MainWindow::EditorRect() const {
  const int height = client_->height();
  const int menu_height = menuBar()->isVisible() ? menuBar()->height() : 0;
  QRect rect = FitToWindow(client_->width(), height, menu_height);
  // The fixed figures hold while the status bar fits below them; a larger
  // desktop font takes the room it needs from the text control, which never
  // lies under it. The toolbar shows icons only: no font changes its height.
  const int top = kEditorTop;
  int status_height = 0;
  for (const StatusField* field : status_) {
    status_height = std::max(status_height, field->NeededHeight());
  }
  rect.setTop(top);
  rect.setBottom(std::max(top - 1, std::min(rect.bottom(), height - status_height - 1)));
  return rect;
}

void MainWindow::LayoutClientArea() {
  const QRect editor_rect = EditorRect();
  toolbar_->setGeometry(0, 0, client_->width(), editor_rect.top());
  if (editor_->geometry() != editor_rect) editor_->setGeometry(editor_rect);
  const int status_top = editor_rect.bottom() + 1;
  status_bar_->setGeometry(0, status_top, client_->width(),
                           std::max(0, client_->height() - status_top));
  LayoutStatusFields();
}

void MainWindow::LayoutStatusFields() {
  const int width = status_bar_->width();
  const int height = status_bar_->height();
  // Field 1 is 50 pixels wide, or as wide as its text needs in a larger
  // font; the file's name takes what its text needs and the rest.
  const int caret = std::max(kStatusField1Width, status_[1]->NeededWidth() + 2);
  const int name = status_[kFileNameField]->NeededWidth() + 2;
  // In a narrow window field 0 gives way first, then the file's name.
  const int field0 = std::clamp(width - caret - name, 0, kStatusField0Width);
  const QRect rects[3] = {QRect(0, 0, field0, height), QRect(field0, 0, caret, height),
                          QRect(field0 + caret, 0, std::max(0, width - field0 - caret), height)};
  for (int i = 0; i < 3; ++i) {
    if (status_[i]->geometry() != rects[i]) status_[i]->setGeometry(rects[i]);
  }
}

void MainWindow::FitEditor() {
  if (editor_->geometry() != EditorRect()) LayoutClientArea();
}

void MainWindow::SetStatus(int field, const std::string& text) {
  if (field < 0 || field > kFileNameField) return;
  const QString shown = QString::fromUtf8(text);
  if (status_[field]->text() == shown) return;
  status_[field]->SetText(shown);
  if (field >= 1) LayoutStatusFields();
}

void MainWindow::SetFileNameTip(const std::string& path) {
  // The path's bytes are as the requesters and drops gave them.
  const QString tip = QFile::decodeName(QByteArray::fromStdString(path));
  if (status_[kFileNameField]->toolTip() != tip) status_[kFileNameField]->setToolTip(tip);
}

std::string MainWindow::Status(int field) const {
  if (field < 0 || field > kFileNameField) return std::string();
  return status_[field]->text().toStdString();
}

void MainWindow::ShowPopupMenu(const QPoint& global_pos) {
  popup_->popup(global_pos - QPoint(1, 1));
}

void MainWindow::CloseConfirmed() {
  closing_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_ || !on_close_request || on_close_request()) {
    closing_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && on_activated) {
    on_activated();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The main window's own widgets show no context menu of their own (ours
  // opens on the release; on X11 the stock menu would open on the press).
  // Every other window, requesters and tool windows alike, keeps its own.
  if (event->type() == QEvent::ContextMenu) {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->window() == this;
  }
  // A release is seen once, by the window it happened in: only one over
  // the main window itself counts, not one over a requester, a message box
  // or an open menu (those are windows of their own).
  if (event->type() == QEvent::MouseButtonRelease && watched == windowHandle() &&
      windowHandle() != nullptr) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && popup_allowed && popup_allowed() &&
        QApplication::activePopupWidget() == nullptr &&
        QApplication::activeModalWidget() == nullptr) {
      pending_popup_ = mouse->globalPosition().toPoint();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

namespace {

// A file only, and as a copy only: never a move that a source could honour
// by removing the file.
void AcceptFileAsCopy(QDropEvent* event) {
  if (DroppedFile(event->mimeData()).isEmpty() ||
      (event->possibleActions() & Qt::CopyAction) == 0) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileAsCopy(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) { AcceptFileAsCopy(event); }

void MainWindow::dropEvent(QDropEvent* event) {
  AcceptFileAsCopy(event);
  if (event->isAccepted()) OpenDropped(DroppedFile(event->mimeData()));
}

void MainWindow::OpenDropped(const QString& path) {
  const std::string bytes = QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
  QMetaObject::invokeMethod(
      this, [this, bytes] { emit FileDropped(bytes); }, Qt::QueuedConnection);
}

void MainWindow::ShowPendingPopup() {
  if (!pending_popup_) return;
  const QPoint where = *pending_popup_;
  pending_popup_.reset();
  ShowPopupMenu(where);
}

}  // namespace zorbic
