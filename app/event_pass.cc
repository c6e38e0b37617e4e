/*
 * Ties Qt's event delivery to the editor's commands and upkeep. The application's hook runs the
 * pass work after an outermost event, while the window's signals and callbacks lead to commands,
 * dropped files and the close question. The flag busy_ is held while a command or save question
 * runs, so events from a dialog's own loop start no second one. Once ending_ is set it stays set,
 * and further commands and drops are turned away.
 */
#include "app/event_pass.h"

#include <cstdio>

#include "app/command_table.h"
#include "app/dispatch.h"
#include "app/main_window.h"
#include "editor/editor_control.h"
#include "editor/formatter.h"
#include "editor/recovery.h"
#include "editor/source_file.h"

namespace zorbic {

ZorbicApplication::ZorbicApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZorbicApplication::notify(QObject* receiver, QEvent* event) {
  // A dialog's loop run from inside a handler delivers its events at depth 2 or more, so the hook
  // waits until the outermost event has returned.
  ++depth_;
  const bool result = QApplication::notify(receiver, event);
  --depth_;
  if (depth_ == 0 && after_event) after_event();
  return result;
}

EventPass::EventPass(AppState& state, MainWindow& window, Platform& platform)
    : state_(state),
      window_(window),
      workspace_{state, window.editor(), platform, window, &window} {
  QObject::connect(&window, &MainWindow::CommandRequested, &window,
                   [this](int id) { OnCommand(id); });
  QObject::connect(&window, &MainWindow::FileDropped, &window,
                   [this](const std::string& path) { OnFileDropped(path); });
  window.on_close_request = [this] { return OnCloseRequest(); };
  window.on_activated = [this] { TellOfChangeOnDisk(state_, window_); };
  window.popup_allowed = [this] { return !busy_; };
}

void EventPass::Begin() {
  if (auto* app = dynamic_cast<ZorbicApplication*>(QCoreApplication::instance())) {
    app->after_event = [this] {
      if (busy_ || ending_) return;
      RunPassWork();
    };
  }
}

EventPass::~EventPass() {
  if (auto* app = dynamic_cast<ZorbicApplication*>(QCoreApplication::instance())) {
    app->after_event = nullptr;
  }
  // These callbacks capture this object, and the window may outlive it. With no close callback the
  // window closes without asking.
  window_.on_close_request = nullptr;
  window_.on_activated = nullptr;
  window_.popup_allowed = nullptr;
}

void EventPass::RunPassWork() {
  // The hook runs at depth 0, so an event sent by the work below, such as a resize from FitEditor,
  // returns to depth 0 and calls the hook again. This flag stops that recursion.
  if (in_pass_) return;
  in_pass_ = true;
  EditorControl& editor = window_.editor();
  const int column = editor.CaretColumn();
  const int line = editor.CaretLine();
  if (line != state_.previous_caret_line && state_.previous_caret_line != 0) {
    FormatLine(editor, state_.previous_caret_line - 1);
  }
  state_.previous_caret_line = line;
  window_.SetStatus(1, std::to_string(line) + ":" + std::to_string(column));
  window_.SetStatus(kFileNameField, ShownFileName(state_, editor.Changed()));
  // tip_path_ starts as "\n", so the first pass sets the tooltip even when the source path is
  // empty.
  if (tip_path_ != state_.current_source_path) {
    tip_path_ = state_.current_source_path;
    window_.SetFileNameTip(FullSourcePath(tip_path_));
  }
  window_.FitEditor();
  window_.ShowPendingPopup();
  in_pass_ = false;
}

void EventPass::OnCommand(int id) {
  // One command at a time (the next pass takes the next); none once ending.
  if (busy_ || ending_) return;
  // Formats the line the caret has left before the command sees the text.
  RunPassWork();
  busy_ = true;
  state_.command_id = id;
  RunDispatchChain(workspace_);
  // Read after the chain, since a handler may have changed the id.
  const bool quit = state_.command_id == command::kQuit;
  busy_ = false;
  if (quit && QuitPath()) return;
  RunPassWork();
  state_.command_id = command::kNone;
}

void EventPass::OnFileDropped(const std::string& path) {
  if (busy_ || ending_) return;
  RunPassWork();
  busy_ = true;
  state_.command_id = command::kOpen;
  OpenFileCommand(workspace_, path);
  busy_ = false;
  RunPassWork();
  state_.command_id = command::kNone;
}

bool EventPass::OnCloseRequest() {
  if (busy_) return false;
  RunPassWork();
  busy_ = true;
  const bool cancelled = SaveSource(workspace_, true);
  busy_ = false;
  // A termination during the question makes it unwind as cancelled, yet the window must still
  // close.
  return !cancelled || ending_;
}

bool EventPass::QuitPath() {
  busy_ = true;
  const bool cancelled = SaveSource(workspace_, true);
  busy_ = false;
  if (cancelled) return false;
  window_.CloseConfirmed();
  QCoreApplication::quit();
  return true;
}

void EventPass::RequestTermination() {
  if (ending_) return;
  ending_ = true;
  // Must come before state_.ending is set, because no file is written after that.
  const bool kept = KeepTextNow();
  // From here on no file is written and nothing is asked: the commands
  // and questions still open unwind as if cancelled.
  state_.ending = true;
  if (on_ending) on_ending();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != &window_) top->hide();
  }
  window_.CloseConfirmed();
  // Ends every loop, nested ones included; none starts again.
  QCoreApplication::exit(kept ? 0 : 1);
}

bool EventPass::KeepTextNow() {
  if (kept_) return kept_ok_;
  kept_ = true;
  std::string error;
  const std::string copy = KeepTextOnTermination(workspace_, &error);
  // Success is judged by the error alone: no copy and no error prints nothing and still counts as
  // kept.
  kept_ok_ = error.empty();
  if (!copy.empty()) {
    std::fprintf(stderr, "zorbicide: the text was kept in %s\n", copy.c_str());
  } else if (!error.empty()) {
    std::fprintf(stderr, "zorbicide: the text could not be kept: %s\n", error.c_str());
  }
  std::fflush(stderr);
  return kept_ok_;
}

}  // namespace zorbic
