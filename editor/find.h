// Find and Find again: forward from the caret, line by line, never wrapping.
#ifndef ZORBIC_EDITOR_FIND_H_
#define ZORBIC_EDITOR_FIND_H_

#include <optional>
#include <string>

#include "workspace/workspace.h"

namespace zorbic {

// Selects the next hit from the end of the selection, or says it is not
// there. An unset text is found nowhere.
void FindText(Workspace& workspace, const std::optional<std::string>& text, bool ignore_case);

void FindCommand(Workspace& workspace);
void FindAgainCommand(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_FIND_H_
