// The keyword case formatter applied to the text control: one line when the
// caret leaves it, or the whole text with Format all.
#ifndef ZORBIC_EDITOR_FORMATTER_H_
#define ZORBIC_EDITOR_FORMATTER_H_

#include "workspace/workspace.h"

namespace zorbic {

class EditorControl;

// Rewrites line `line_index` (from 0) and leaves the selection as it was.
// An index that names no line changes no text.
void FormatLine(EditorControl& editor, int line_index);
// The Format all command.
void FormatAll(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_FORMATTER_H_
