// The text at a termination request, when no question can be answered:
// kept where it belongs if that needs no question, else in a recovery copy
// that the next start points out once.
#ifndef ZORBIC_EDITOR_RECOVERY_H_
#define ZORBIC_EDITOR_RECOVERY_H_

#include <string>
#include <vector>

#include "workspace/workspace.h"

namespace zorbic {

// The scratch file is saved as always. Text that is tied to no file, text
// whose file cannot be saved without a question and differs from what a
// load and save of the file would give, and a scratch file that could not
// be written go to a timestamped copy: in the user's data folder, else in
// the source's folder, else in the temporary folder. A copy never
// replaces a file (two editors ending at once each keep their own), and
// is readable by the user alone. The note in the data folder lists every
// copy for the next start. Shows no window. The copy's path, or "" when
// none was needed or none could be written (`error` then says why).
std::string KeepTextOnTermination(Workspace& workspace, std::string* error);

// The copy's file name in `folder` for the text of `source_path` ("" for
// untitled) at `stamp`, the `n`th try (from 1): short enough for the file
// system's longest name, the extension kept.
std::string RecoveryName(const std::string& folder, const std::string& source_path,
                         const std::string& stamp, int n);

// The status text that points out the copies left by earlier runs, or ""
// when there are none; the note is removed, so they are said once.
std::string TakeRecoveryNote(const std::string& data_directory);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_RECOVERY_H_
