// The per-pass work and the dispatch of commands. After every event the
// application delivers, and around every command, the pass shows the caret
// position, formats the line the caret has left and keeps the text control
// sized; nothing polls.
#ifndef ZORBIC_APP_EVENT_PASS_H_
#define ZORBIC_APP_EVENT_PASS_H_

#include <QApplication>
#include <functional>
#include <memory>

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
  // The close box: true when the window may close.
  bool OnCloseRequest();
  bool busy() const { return busy_; }
  // A termination request (SIGTERM, SIGHUP): kept, and acted on at once
  // when the main loop is free, else as soon as it runs again (after the
  // command, dialog or question that holds it). The program then ends
  // without a question; see KeepTextOnTermination.
  void RequestTermination();

 private:
  void ActOnTermination();
  // The save question before quitting; true when the program ends.
  bool QuitPath();

  AppState& state_;
  MainWindow& window_;
  Workspace workspace_;
  bool busy_ = false;
  bool in_pass_ = false;
  bool termination_requested_ = false;
  // Owns the zero-delay calls of this pass, so none outlives it.
  std::unique_ptr<QObject> timers_ = std::make_unique<QObject>();
};

}  // namespace zorbic

#endif  // ZORBIC_APP_EVENT_PASS_H_
