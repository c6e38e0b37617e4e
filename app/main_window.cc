#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <map>

#include "app/command_table.h"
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

// Eats tooltips on the toolbar buttons that have none of their own (Qt
// would show the action's text instead).
class NoTooltip : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

}  // namespace

MainWindow::MainWindow() {
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setWindowIcon(AppIcon());
  setAttribute(Qt::WA_DeleteOnClose, false);
  client_ = new ClientArea(this);
  setCentralWidget(client_);

  editor_ = new EditorControl(client_);
  editor_->setGeometry(0, kEditorTop, kInitialWidth, kInitialHeight - kEditorHeightLoss);
  new BlockMarks(editor_);

  status_bar_ = new QWidget(client_);
  for (int i = 0; i < 2; ++i) {
    status_[i] = new QLabel(status_bar_);
    status_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_[i]->setTextFormat(Qt::PlainText);
    status_[i]->setIndent(2);
    status_[i]->setObjectName(i == 0 ? "status0" : "status1");
  }
  QFont small = status_bar_->font();
  small.setPixelSize(11);
  status_bar_->setFont(small);
  status_[0]->setGeometry(0, 0, kStatusField0Width, 20);
  status_[1]->setGeometry(kStatusField0Width, 0, kStatusField1Width, 20);
  SetStatus(0, kReady);

  BuildMenus();
  popup_ = new QMenu(this);
  for (const MenuItem& item : PopupMenuItems()) {
    QAction* action = popup_->addAction(QString::fromLatin1(item.caption));
    const int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { emit CommandRequested(id); });
  }
  BuildToolbar();

  QFont font(QStringLiteral("Courier New"), 10, QFont::Normal);
  font.setStyleHint(QFont::TypeWriter);  // a monospace face where Courier New is missing
  editor_->SetEditorFont(font);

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
    QAction* action = toolbar_->addAction(icon, QString());
    const int id = button.id;
    action->setData(id);
    if (button.tooltip != nullptr) {
      action->setToolTip(QString::fromLatin1(button.tooltip));
    } else {
      action->setText(QString::number(id));
      if (QWidget* widget = toolbar_->widgetForAction(action))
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

void MainWindow::LayoutClientArea() {
  const int width = client_->width();
  const int height = client_->height();
  const int menu_height = menuBar()->isVisible() ? menuBar()->height() : 0;
  toolbar_->setGeometry(0, 0, width, kEditorTop);
  const QRect editor_rect = FitToWindow(width, height, menu_height);
  if (editor_->geometry() != editor_rect) editor_->setGeometry(editor_rect);
  const int status_top = editor_rect.bottom() + 1;
  status_bar_->setGeometry(0, status_top, width, std::max(0, height - status_top));
  for (QLabel* label : status_) {
    QRect r = label->geometry();
    r.setHeight(status_bar_->height());
    label->setGeometry(r);
  }
}

void MainWindow::FitEditor() {
  const int menu_height = menuBar()->isVisible() ? menuBar()->height() : 0;
  const QRect rule = FitToWindow(client_->width(), client_->height(), menu_height);
  if (editor_->geometry() != rule) LayoutClientArea();
}

void MainWindow::SetStatus(int field, const std::string& text) {
  if (field < 0 || field > 1) return;
  const QString shown = DecodeWindows1252(text);
  if (status_[field]->text() != shown) status_[field]->setText(shown);
}

std::string MainWindow::Status(int field) const {
  if (field < 0 || field > 1) return std::string();
  return EncodeWindows1252(status_[field]->text());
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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The text control's own context menu never appears; ours opens on the
  // release (on X11 the stock menu would open on the press).
  if (event->type() == QEvent::ContextMenu) return true;
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow*>(watched) != nullptr) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && (!popup_allowed || popup_allowed())) {
      ShowPopupMenu(mouse->globalPosition().toPoint());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zorbic
