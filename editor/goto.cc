#include "editor/goto.h"

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include "editor/case_map.h"
#include "editor/editor_control.h"
#include "editor/text_search.h"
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
  window.RunModal(workspace);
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
  auto retitle = [&] { window.setWindowTitle(QStringLiteral("Goto line %1").arg(bar->value())); };
  retitle();
  QObject::connect(bar, &QScrollBar::valueChanged, &window, retitle);
  QObject::connect(go, &QPushButton::clicked, &window, [&] {
    SelectWholeLine(workspace, bar->value() - 1);
    ToolWindow::ShowCaret(workspace);
  });
  window.RunModal(workspace);
}

void GotoLabelCommand(Workspace& workspace) { RunListWindow(workspace, false); }

void GotoFunctionCommand(Workspace& workspace) { RunListWindow(workspace, true); }

}  // namespace zorbic
