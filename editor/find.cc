#include "editor/find.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "editor/editor_control.h"
#include "editor/text_search.h"
#include "editor/tool_window_host.h"
#include "platform/windows1252.h"
#include "workspace/tool_window.h"

namespace zorbic {

void FindText(Workspace& workspace, const std::optional<std::string>& text, bool ignore_case) {
  EditorControl& editor = workspace.editor;
  std::optional<FindHit> hit;
  if (text.has_value()) {
    hit = FindForward([&editor](int line) { return editor.GetLineText(line); }, editor.LineCount(),
                      editor.CaretLine() - 1, editor.CaretColumn(), *text, ignore_case);
  }
  if (!hit) {
    workspace.platform.MessageBox("TextEnd", Windows1252ToUtf8(text.value_or("")) + " not found",
                                  MessageIcon::kQuestion, MessageButtons::kOk);
    return;
  }
  editor.SelectRange(hit->line, hit->column, hit->line, hit->column + hit->length);
}

void FindCommand(Workspace& workspace) {
  AppState& state = workspace.state;
  ToolWindow window(QStringLiteral("Find text"), QSize(320, 70));
  auto* field = new QLineEdit(&window);
  field->setObjectName("searchText");
  field->setGeometry(10, 10, 300, 20);
  field->setText(DecodeWindows1252(state.search_text.value_or("")));
  auto* find = new QPushButton(QStringLiteral("Find"), &window);
  find->setObjectName("findButton");
  find->setGeometry(230, 40, 80, 20);
  auto* match_case = new QCheckBox(QStringLiteral("Match case"), &window);
  match_case->setObjectName("matchCase");
  match_case->setGeometry(20, 40, 80, 20);
  match_case->setChecked(true);
  window.SetDefaultButton(find);

  // The remembered text and case choice follow the window as they change,
  // so Find again searches for what was last in the field.
  auto remember = [&] {
    state.search_text = EncodeWindows1252(field->text());
    state.ignore_case = !match_case->isChecked();
  };
  remember();
  QObject::connect(field, &QLineEdit::textChanged, &window, remember);
  QObject::connect(match_case, &QCheckBox::toggled, &window, remember);
  QObject::connect(find, &QPushButton::clicked, &window, [&] {
    remember();
    FindText(workspace, state.search_text, state.ignore_case);
    ShowCaretPosition(workspace);
  });
  field->setFocus();
  RunToolWindow(window, workspace);
}

void FindAgainCommand(Workspace& workspace) {
  FindText(workspace, workspace.state.search_text, workspace.state.ignore_case);
  // The line the search leaves is not formatted, so its hit stays selected.
  workspace.state.previous_caret_line = workspace.editor.CaretLine();
}

}  // namespace zorbic
