// The per-pass work and the dispatch of commands. After every event the
// application delivers, and around every command, the pass shows the caret
// position, formats the line the caret has left and keeps the text control
// sized; nothing polls.
#ifndef ZORBIC_APP_EVENT_PASS_H_
#define ZORBIC_APP_EVENT_PASS_H_

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "workspace/workspace.h"

namespace zorbic {

class MainWindow;

// Runs a hook after each event that the event loop itself delivers (not
// for events sent while another is being handled).
class ZorbicApplication : public QApplication {
 public:
  ZorbicApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  std::function<void()> after_event;

 private:
  int depth_ = 0;
};

class EventPass {
 public:
  EventPass(AppState& state, MainWindow& window, Platform& platform);
  ~EventPass();
  EventPass(const EventPass&) = delete;
  EventPass& operator=(const EventPass&) = delete;

  Workspace& workspace() { return workspace_; }
  // The passes start with the event loop, once start-up is complete.
  void Begin();
  // Steps of every pass: caret position, the line left, the control's size.
  void RunPassWork();
  // One command event: the pass's work, then the dispatch chain, then the
  // quit path when the command was Quit.
  void OnCommand(int id);
  // A file dropped on the window opens as File > Open opens one.
  void OnFileDropped(const std::string& path);
  // The close box: true when the window may close.
  bool OnCloseRequest();
  bool busy() const { return busy_; }
  // A termination request (SIGTERM, SIGHUP, SIGINT, SIGQUIT), acted on at
  // once, also while a dialog, a tool window or the compiler's wait has a
  // loop of its own: the text is kept (KeepTextNow), every question still
  // open is cancelled, nothing new is asked or started, and the loops end.
  // The exit status then says whether the text could be kept.
  void RequestTermination();
  // Keeps the text without a question (see KeepTextOnTermination), once;
  // what was done goes to standard error. False when it could not be kept.
  bool KeepTextNow();
  // Set by the session: the desktop services stop answering.
  std::function<void()> on_ending;

 private:
  // The save question before quitting; true when the program ends.
  bool QuitPath();

  AppState& state_;
  MainWindow& window_;
  Workspace workspace_;
  // The path whose full form field 2's tooltip shows.
  std::string tip_path_ = "\n";
  bool busy_ = false;
  bool in_pass_ = false;
  bool ending_ = false;
  bool kept_ = false;
  bool kept_ok_ = true;
};

}  // namespace zorbic

#endif  // ZORBIC_APP_EVENT_PASS_H_
