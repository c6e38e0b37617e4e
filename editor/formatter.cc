#include "editor/formatter.h"

#include <string>

#include "editor/editor_control.h"
#include "editor/line_formatter.h"

namespace zorbic {
namespace {

// A line whose text is already in house style is left alone: rewriting it
// would only add an undo step that changes nothing.
void RewriteLine(EditorControl& editor, int line_index) {
  // Read in place and formatted into one buffer kept between calls: Format
  // all rewrites every line of the text.
  thread_local std::string formatted;
  const std::string_view text = editor.LineView(line_index);
  formatted.resize(text.size());
  FormatLineInto(text, formatted.data());
  if (formatted != text) editor.SetLineText(line_index, formatted);
}

}  // namespace

// Formatting changes no character's place, so the selection is put back as
// it was, anchor and caret: a selection that grows upwards across lines, or
// the faulty line the compiler selected, survives the line left behind.
void FormatLine(EditorControl& editor, int line_index) {
  const EditorControl::Selection selection = editor.GetSelection();
  RewriteLine(editor, line_index);
  editor.RestoreSelection(selection);
}

void FormatAll(Workspace& workspace) {
  EditorControl& editor = workspace.editor;
  // No character moves, so restoring the selection once at the end leaves
  // it where restoring it after every line would, without scrolling each time.
  const EditorControl::Selection selection = editor.GetSelection();
  EditorControl::RewriteRun run(editor);
  for (int i = 0; i <= editor.LineCount() - 1; ++i) {
    RewriteLine(editor, i);
    workspace.status.SetStatus(0, "Formating " + std::to_string(i) + ".............");
  }
  editor.RestoreSelection(selection);
  workspace.status.SetStatus(0, kReady);
}

}  // namespace zorbic
