#include "editor/find.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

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

namespace {

// The fixed places are made for a desktop font up to this size.
constexpr int kFixedLayoutPixels = 13;

// The controls keep their fixed places at a small font and grow with a
// larger one, the window with them, so that the captions keep the
// desktop's font.
void LayOutFindWindow(ToolWindow& window, QLineEdit* field, QCheckBox* match_case,
                      QPushButton* find) {
  const int pixels = QFontInfo(window.font()).pixelSize();
  const double scale = std::max(1.0, pixels / static_cast<double>(kFixedLayoutPixels));
  const bool grows = pixels > kFixedLayoutPixels;
  const auto grown = [&](int fixed, int hint) {
    const int scaled = static_cast<int>(std::lround(fixed * scale));
    return grows ? std::max(scaled, hint) : fixed;
  };
  const int field_height = grown(20, field->sizeHint().height());
  const QSize box(grown(80, match_case->sizeHint().width()),
                  grown(20, match_case->sizeHint().height()));
  const QSize button(grown(80, find->sizeHint().width()), grown(20, find->sizeHint().height()));
  const int width = std::max(grown(320, 0), 20 + box.width() + 20 + button.width() + 10);
  const int row = 10 + field_height + 10;
  const int row_height = std::max(box.height(), button.height());
  field->setGeometry(10, 10, width - 20, field_height);
  match_case->setGeometry(20, row, box.width(), row_height);
  find->setGeometry(width - 10 - button.width(), row, button.width(), row_height);
  window.setFixedSize(width, row + row_height + 10);
}

}  // namespace

void FindCommand(Workspace& workspace) {
  AppState& state = workspace.state;
  ToolWindow window(QStringLiteral("Find text"), QSize(320, 70));
  auto* field = new QLineEdit(&window);
  field->setObjectName("searchText");
  field->setText(DecodeWindows1252(state.search_text.value_or("")));
  auto* find = new QPushButton(QStringLiteral("Find"), &window);
  find->setObjectName("findButton");
  auto* match_case = new QCheckBox(QStringLiteral("Match case"), &window);
  match_case->setObjectName("matchCase");
  match_case->setChecked(true);
  LayOutFindWindow(window, field, match_case, find);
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
