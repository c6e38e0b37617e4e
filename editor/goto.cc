#include "editor/goto.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <algorithm>

#include "editor/case_map.h"
#include "editor/editor_control.h"
#include "editor/text_search.h"
#include "editor/tool_window_host.h"
#include "workspace/tool_window.h"

namespace zorbic {
namespace {

// Focus changes of the list count as list events, as selection changes do.
class FocusWatcher : public QObject {
 public:
  FocusWatcher(QObject* parent, std::function<void()> on_focus)
      : QObject(parent), on_focus_(std::move(on_focus)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) on_focus_();
    return false;
  }

 private:
  std::function<void()> on_focus_;
};

// Qt makes entry 0 current, unselected, when the list takes the focus, so
// the first Down went to entry 1: while nothing is chosen, Down and Home
// choose entry 0.
class FirstEntryKeys : public QObject {
 public:
  explicit FirstEntryKeys(QListWidget* list) : QObject(list), list_(list) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Home) ||
        key->modifiers() != Qt::NoModifier || list_->count() == 0 ||
        !list_->selectedItems().isEmpty()) {
      return false;
    }
    list_->setCurrentRow(0);
    return true;
  }

 private:
  QListWidget* list_;
};

// The line bar answers the keys a desktop user expects of a line picker:
// Up and Down step a line, Page Up and Page Down a screenful of the text,
// Home and End go to the first and last line. Left and Right step a line
// too, in the direction the bar shows.
class LineBarKeys : public QObject {
 public:
  LineBarKeys(QScrollBar* bar, int page) : QObject(bar), bar_(bar), page_(page) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
    const int value = bar_->value();
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        bar_->setValue(value - 1);
        return true;
      case Qt::Key_Right:
      case Qt::Key_Down:
        bar_->setValue(value + 1);
        return true;
      case Qt::Key_PageUp:
        bar_->setValue(value - page_);
        return true;
      case Qt::Key_PageDown:
        bar_->setValue(value + page_);
        return true;
      case Qt::Key_Home:
        bar_->setValue(bar_->minimum());
        return true;
      case Qt::Key_End:
        bar_->setValue(bar_->maximum());
        return true;
      default:
        return false;
    }
  }

 private:
  QScrollBar* bar_;
  int page_;
};

void RunListWindow(Workspace& workspace, bool functions) {
  EditorControl& editor = workspace.editor;
  AppState& state = workspace.state;
  ToolWindow window(functions ? QStringLiteral("Goto function") : QStringLiteral("Goto label"),
                    QSize(320, 320));
  auto* list = new QListWidget(&window);
  list->setObjectName("gotoList");
  list->setGeometry(10, 10, 300, 300);
  list->setSortingEnabled(false);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Entries show whole: nothing is cut with an ellipsis, and the bar
  // scrolls as far as the widest one (sized below).
  list->setTextElideMode(Qt::ElideNone);
  list->setUniformItemSizes(true);

  // The table grows with the list, so any number of entries fits.
  state.goto_line_table.clear();
  std::vector<std::string> entries;
  for (int line = 0; line < editor.LineCount(); ++line) {
    std::string text = editor.GetLineText(line);
    if (functions ? IsFunctionLine(text) : IsLabelLine(text)) {
      list->addItem(DecodeWindows1252(text));
      state.goto_line_table.push_back(line);
      entries.push_back(std::move(text));
    }
  }

  // With uniform sizes the list takes every entry's size from the first:
  // give the first the widest entry's width, which costs one measure per
  // entry instead of a layout of each.
  if (list->count() > 0) {
    const QFontMetrics metrics(list->font());
    int widest = 0;
    int widest_width = -1;
    for (int row = 0; row < list->count(); ++row) {
      const int width = metrics.horizontalAdvance(list->item(row)->text());
      if (width > widest_width) {
        widest = row;
        widest_width = width;
      }
    }
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QModelIndex index = list->model()->index(widest, 0);
    list->item(0)->setSizeHint(list->itemDelegate()->sizeHint(option, index));
  }

  auto jump = [&] {
    // The list may have a current row without a selected entry (Qt gives
    // it one when it takes the focus): only a selected entry is a choice.
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int selected = rows.first().row();
    if (selected < 0 || selected >= static_cast<int>(state.goto_line_table.size())) return;
    // From the end of the text, so the line comes into view as the top line.
    editor.SelectRange(editor.LineCount(), 1, editor.LineCount(), 1);
    SelectWholeLine(workspace, state.goto_line_table[selected]);
    const std::string& text = entries[selected];
    window.setWindowTitle(
        DecodeWindows1252(functions ? "Goto " + LowerText(text) : "Goto label " + text));
  };
  QObject::connect(list, &QListWidget::itemSelectionChanged, &window, jump);
  QObject::connect(list, &QListWidget::itemClicked, &window, jump);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &window, jump);
  QObject::connect(list, &QListWidget::itemActivated, &window, jump);
  list->installEventFilter(new FocusWatcher(list, jump));
  list->installEventFilter(new FirstEntryKeys(list));
  RunToolWindow(window, workspace);
}

}  // namespace

void SelectWholeLine(Workspace& workspace, int line) {
  const std::string text = workspace.editor.GetLineText(line);
  workspace.editor.SelectRange(line, 1, line, static_cast<int>(text.size()) + 1);
}

void GotoLineCommand(Workspace& workspace) {
  EditorControl& editor = workspace.editor;
  ToolWindow window(QString(), QSize(320, 70));
  auto* bar = new QScrollBar(Qt::Horizontal, &window);
  bar->setObjectName("lineBar");
  bar->setGeometry(10, 10, 300, 20);
  bar->setRange(1, editor.LineCount());
  bar->setPageStep(1);
  bar->setSingleStep(1);
  auto* go = new QPushButton(QStringLiteral("Go !"), &window);
  go->setObjectName("goButton");
  go->setGeometry(230, 40, 80, 20);
  bar->setValue(editor.CaretLine());
  // The bar holds the focus, so the window works from the keyboard.
  bar->setFocusPolicy(Qt::StrongFocus);
  const int screenful =
      std::max(1, static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) - 1);
  bar->installEventFilter(new LineBarKeys(bar, screenful));
  auto retitle = [&] { window.setWindowTitle(QStringLiteral("Goto line %1").arg(bar->value())); };
  retitle();
  QObject::connect(bar, &QScrollBar::valueChanged, &window, retitle);
  QObject::connect(go, &QPushButton::clicked, &window, [&] {
    SelectWholeLine(workspace, bar->value() - 1);
    ShowCaretPosition(workspace);
  });
  window.SetDefaultButton(go);
  bar->setFocus();
  RunToolWindow(window, workspace);
}

void GotoLabelCommand(Workspace& workspace) { RunListWindow(workspace, false); }

void GotoFunctionCommand(Workspace& workspace) { RunListWindow(workspace, true); }

}  // namespace zorbic
