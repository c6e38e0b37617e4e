// Goto line, Goto label and Goto function: small windows that stay open for
// several jumps, each selecting a whole line.
#ifndef ZORBIC_EDITOR_GOTO_H_
#define ZORBIC_EDITOR_GOTO_H_

#include "workspace/workspace.h"

namespace zorbic {

// Selects the characters of line `line` (from 0), without its break.
void SelectWholeLine(Workspace& workspace, int line);

void GotoLineCommand(Workspace& workspace);
void GotoLabelCommand(Workspace& workspace);
void GotoFunctionCommand(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_GOTO_H_
