#include "editor/formatter.h"

#include <algorithm>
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
  // No character moves, so the selection is put back once at the end.
  const EditorControl::Selection selection = editor.GetSelection();
  // The whole text formatted line by line into a copy, which the control
  // takes in one call: it rewrites the changed lines with its notifications
  // off and colours them once.
  const std::string text = editor.Text();
  std::string formatted(text.size(), '\r');
  const int line_count = editor.LineCount();
  // Lines end where the control ends them: at CR, LF or CR LF. Each break
  // is looked for on its own, once past the last one found (an LF is rare).
  size_t next_cr = text.find('\r'), next_lf = text.find('\n');
  size_t start = 0;
  for (int i = 0; i < line_count && start <= text.size(); ++i) {
    if (next_cr < start) next_cr = text.find('\r', start);
    if (next_lf < start) next_lf = text.find('\n', start);
    const size_t end = std::min({next_cr, next_lf, text.size()});
    FormatLineInto(std::string_view(text).substr(start, end - start), formatted.data() + start);
    for (size_t at = end; at < text.size() && at < end + 2; ++at) formatted[at] = text[at];
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    workspace.status.SetStatus(0, "Formating " + std::to_string(i) + ".............");
  }
  editor.RewriteLetterCase(formatted);
  editor.RestoreSelection(selection);
  workspace.status.SetStatus(0, kReady);
}

}  // namespace zorbic
