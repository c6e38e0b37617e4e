#include "compiler/compiler_driver.h"

#include "compiler/compiler_interface.h"
#include "compiler/icon_patcher.h"
#include "compiler/wine.h"
#include "editor/editor_control.h"
#include "editor/source_file.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/windows1252.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

constexpr const char* kErrorTitle = "ERROR";
constexpr const char* kNoLogText = "Try to write a code first :)";
// A log line is shown up to this many characters: a line of megabytes
// would hold the status bar and the message box for minutes.
constexpr size_t kShownLogCharacters = 1000;

// The log line as the user reads it: UTF-8 (a native compiler writes its
// names so) or else the compiler's 8-bit text, cut after
// kShownLogCharacters characters with an ellipsis.
std::string ShownLogLine(const std::string& line) {
  const std::string text = AsUtf8(line);
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kShownLogCharacters) return text.substr(0, i) + "\u2026";
  }
  return text;
}

void ShowStop(Workspace& workspace, const std::string& title, const std::string& text) {
  workspace.platform.MessageBox(title, text, MessageIcon::kStop, MessageButtons::kOk);
}

// Saves the text for the compiler. A save that failed has been reported;
// compiling the older copy on disk would report on text the user does not
// see, so the command stops and Run does not go on.
bool SaveForCompiler(Workspace& workspace) {
  if (!SaveSource(workspace, false)) return true;
  workspace.state.command_id = command::kNone;
  return false;
}

// Starts the job and reports the log it leaves. A compiler that cannot be
// started writes no log; the report says so. When the compiler needs Wine
// and there is none, the report says that instead.
void RunJobAndReport(Workspace& workspace, CompilerJob job) {
  const AppState& state = workspace.state;
  const CompilerStart start =
      PlanCompilerStart(job, state.compiler_path, state.current_source_path, state.source_directory,
                        state.exe_path, WineEnvironment::FromProcess());
  if (start.route == CompilerRoute::kWineMissing) {
    workspace.status.SetStatus(0, "");
    ShowStop(workspace, "MESSAGE !", kWineMissingText);
    workspace.state.command_id = command::kNone;
    workspace.editor.Focus();
    return;
  }
  workspace.platform.RunAndWait(
      {start.program, start.arguments, start.parameters, start.working_directory});
  ReportCompilerLog(workspace);
}

void Build(Workspace& workspace, bool final_build) {
  if (!SaveForCompiler(workspace)) return;
  std::string& exe = workspace.state.exe_path;
  exe = workspace.platform.SaveFileRequester({final_build ? "Make final EXE" : "Make EXE", "",
                                              "Zr EXE|*.exe", 0, workspace.state.source_directory});
  if (exe.empty()) return;
  if (!EndsWithIgnoreCase(exe, ".exe")) exe += ".exe";
  workspace.status.SetStatus(0,
                             final_build ? "Saving final............" : "Saving EXE..............");
  RunJobAndReport(workspace, final_build ? CompilerJob::kBuildFinal : CompilerJob::kBuild);
  PatchExeIcon(workspace, exe, workspace.state.icon_path);
}

}  // namespace

void CheckSyntaxCommand(Workspace& workspace) {
  if (!SaveForCompiler(workspace)) return;
  workspace.status.SetStatus(0, "Checking syntax.............");
  RunJobAndReport(workspace, CompilerJob::kCheck);
}

void RunProgramCommand(Workspace& workspace) {
  workspace.status.SetStatus(0, "Executing............");
  RunJobAndReport(workspace, CompilerJob::kRun);
}

void MakeExeCommand(Workspace& workspace) { Build(workspace, false); }

void MakeFinalExeCommand(Workspace& workspace) { Build(workspace, true); }

void SetExeIconCommand(Workspace& workspace) {
  workspace.state.icon_path = workspace.platform.OpenFileRequester(
      {"Choose ICO 32x32x16...", "*.ico", "ICON files|*.ICO", 0, workspace.state.source_directory});
}

void ReportCompilerLog(Workspace& workspace) {
  const std::string log_path = CompilerLogPath(workspace.state.current_source_path);
  std::string bytes, error;
  std::string line;
  if (ReadFileBytes(log_path, &bytes, &error) == ReadStatus::kOk) line = FirstLineOf(bytes);
  workspace.status.SetStatus(0, ShownLogLine(line));
  RemoveFile(log_path, &error);  // a log that cannot be deleted is left alone
  if (line.empty()) line = kNoLogText;

  const int n = ErrorLineNumber(line);
  EditorControl& editor = workspace.editor;
  // A number that names no line of the text selects nothing.
  if (n >= 1 && n <= editor.LineCount()) {
    const std::string text = editor.GetLineText(n - 1);
    editor.SelectRange(n - 1, 1, n - 1, static_cast<int>(text.size()) + 1);
  }
  if (!IsCompilerSuccess(line)) {
    ShowStop(workspace, "MESSAGE !", ShownLogLine(line));
    workspace.state.command_id = command::kNone;
  }
  editor.Focus();
}

void PatchExeIcon(Workspace& workspace, const std::string& exe_path, const std::string& icon_path) {
  std::string error;
  switch (PatchExeIconFile(exe_path, icon_path, &error)) {
    case IconPatch::kNothingToDo:
    case IconPatch::kPatched:
      break;
    case IconPatch::kNotPatchable:
      ShowStop(workspace, kErrorTitle, kNotPatchableText);
      break;
    case IconPatch::kWrongIcon:
      ShowStop(workspace, kErrorTitle, kWrongIconText);
      break;
    case IconPatch::kWriteFailed:
      ShowStop(workspace, kErrorTitle,
               "The icon could not be written into " + exe_path + "\n" + error);
      break;
  }
}

}  // namespace zorbic
