// The Insert menu and the Commands menu: each asks what it needs and puts
// a snippet on the clipboard for the user to paste; the text is untouched.
#ifndef ZORBIC_EDITOR_INSERT_COMMANDS_H_
#define ZORBIC_EDITOR_INSERT_COMMANDS_H_

#include <string>

#include "workspace/workspace.h"

namespace zorbic {

// Clipboard, then "Clipboard  " and what the clipboard gives back in the
// status bar, then the focus to the text.
void PublishSnippet(Workspace& workspace, const std::string& text);

void InsertColourCommand(Workspace& workspace);
void InsertFontCommand(Workspace& workspace);
void InsertFileNameCommand(Workspace& workspace);
void InsertAbsolutePathCommand(Workspace& workspace);
void InsertIncludeCommand(Workspace& workspace);
// Every CommandId from 200 up: the keyword of slot CommandId - 200.
void InsertCommandWord(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_INSERT_COMMANDS_H_
