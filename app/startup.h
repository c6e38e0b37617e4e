// From process start to the event loop, and back out.
#ifndef ZORBIC_APP_STARTUP_H_
#define ZORBIC_APP_STARTUP_H_

#include <memory>
#include <string>
#include <vector>

#include "app/event_pass.h"
#include "app/main_window.h"
#include "app/platform_until_end.h"
#include "platform/name_lock.h"
#include "platform/platform.h"
#include "workspace/app_state.h"

namespace zorbic {

struct StartOptions {
  std::string executable_path;     // the running program's full path
  std::vector<std::string> words;  // the command line, word 0 the program
  std::string launch_directory;    // where relative start names resolve
  // The user's settings and data folders; "" for the desktop's own.
  std::string config_directory;
  std::string data_directory;
};

// Everything that lives from the end of start-up to the end of the run.
class EditorSession {
 public:
  explicit EditorSession(Platform* platform);
  AppState& state() { return state_; }
  MainWindow& window() { return window_; }
  EventPass& pass() { return *pass_; }
  Platform& platform() { return *until_end_; }
  Workspace& workspace() { return pass_->workspace(); }

 private:
  friend std::unique_ptr<EditorSession> StartEditor(const StartOptions&, Platform*);
  AppState state_;
  MainWindow window_;
  std::unique_ptr<Platform> own_platform_;
  Platform* platform_;
  std::unique_ptr<PlatformUntilEnd> until_end_;
  // Held while the editor runs: its scratch file is its own.
  NameLock scratch_lock_;
  std::unique_ptr<EventPass> pass_;
};

// The start-up sequence up to the event loop. `platform` null: the desktop's
// own dialogs. Null result: the program must end (no compiler was found;
// the reason has been written to stderr).
std::unique_ptr<EditorSession> StartEditor(const StartOptions& options, Platform* platform);

// Runs the editor; the process's exit code.
int RunEditor(int argc, char** argv);

}  // namespace zorbic

#endif  // ZORBIC_APP_STARTUP_H_
