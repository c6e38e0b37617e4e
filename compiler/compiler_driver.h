// The Compiler menu: each command saves the source, runs the compiler and
// reports its verdict; the builds then write the chosen icon into the new
// executable.
#ifndef ZORBIC_COMPILER_COMPILER_DRIVER_H_
#define ZORBIC_COMPILER_COMPILER_DRIVER_H_

#include <string>

#include "workspace/workspace.h"

namespace zorbic {

// Check syntax, and the first job of Run.
void CheckSyntaxCommand(Workspace& workspace);
// The second job of Run, only after a check that left no failure mark.
void RunProgramCommand(Workspace& workspace);
void MakeExeCommand(Workspace& workspace);
void MakeFinalExeCommand(Workspace& workspace);
void SetExeIconCommand(Workspace& workspace);

// Reads the compiler's log: its first line to the status bar, a failure to
// a message box with the faulty line selected and the failure mark set.
void ReportCompilerLog(Workspace& workspace);
// Writes the icon into the executable, reporting problems in message boxes.
void PatchExeIcon(Workspace& workspace, const std::string& exe_path, const std::string& icon_path);

}  // namespace zorbic

#endif  // ZORBIC_COMPILER_COMPILER_DRIVER_H_
