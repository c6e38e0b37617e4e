// The text at a termination request, when no question can be answered:
// kept where it belongs if that needs no question, else in a recovery copy
// in the user's data folder that the next start points out once.
#ifndef ZORBIC_EDITOR_RECOVERY_H_
#define ZORBIC_EDITOR_RECOVERY_H_

#include <string>

#include "workspace/workspace.h"

namespace zorbic {

// The scratch file is saved as always. Text that is tied to no file, text
// whose file cannot be saved without a question and differs from it on
// disk, and a scratch file that could not be written go to a timestamped
// copy in the data folder; a note there tells the next start. Shows no
// window. The copy's path, or "" when none was needed; `error` says why
// a needed copy could not be written.
std::string KeepTextOnTermination(Workspace& workspace, std::string* error);

// The status text that points out the copy left by an earlier run, or ""
// when there is none; the note is removed, so it is said once.
std::string TakeRecoveryNote(const std::string& data_directory);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_RECOVERY_H_
