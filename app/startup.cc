#include "app/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/font_setup.h"
#include "app/termination.h"
#include "app/user_folders.h"
#include "editor/editor_control.h"
#include "editor/recovery.h"
#include "editor/source_file.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/qt_platform.h"
#include "platform/signal_watch.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

// The first scratch file that no other running editor holds: default.tmp,
// else default-2.tmp, default-3.tmp, ... Where no lock can be made (a
// folder the user may not write), default.tmp as ever. The text for status
// field 0 when it is not default.tmp.
std::string ClaimScratchFile(AppState& places, NameLock* lock) {
  if (places.scratch_directory.empty()) return std::string();
  constexpr int kMostEditors = 1000;
  for (int n = 1; n <= kMostEditors; ++n) {
    const std::string name = n == 1 ? kScratchName : "default-" + std::to_string(n) + ".tmp";
    std::string error;
    switch (lock->Lock(places.scratch_directory + name, false, &error)) {
      case LockResult::kHeld:
        places.scratch_name = name;
        if (n == 1) return std::string();
        return std::string("Another editor has ") + kScratchName + "; this one uses " + name;
      case LockResult::kTaken:
        continue;
      case LockResult::kFailed:
        return std::string();
    }
  }
  return std::string();
}

// Collects what the toolkit says while it connects to the display. When
// that fails, the toolkit gives up with a fatal message and would abort;
// the user gets one line instead, and the exit status 1.
class DisplayWatch {
 public:
  DisplayWatch() { previous_ = qInstallMessageHandler(&DisplayWatch::Handle); }
  // The display is open: what was held back goes out as usual.
  ~DisplayWatch() {
    qInstallMessageHandler(previous_);
    for (const Held& held : held_) previous_(held.type, QMessageLogContext(), held.text);
    held_.clear();
  }

 private:
  struct Held {
    QtMsgType type;
    QString text;
  };
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
      held_.push_back({type, text});
      return;
    }
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "zorbicide: no display could be opened (DISPLAY=\"%s\")\n",
                 display != nullptr ? display : "");
    std::fflush(stderr);
    std::_Exit(1);
  }
  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<Held> held_;
};

}  // namespace

EditorSession::EditorSession(Platform* platform) : platform_(platform) {
  if (platform_ == nullptr) {
    own_platform_ = std::make_unique<QtPlatform>(&window_);
    platform_ = own_platform_.get();
  }
  until_end_ = std::make_unique<PlatformUntilEnd>(*platform_);
}

std::unique_ptr<EditorSession> StartEditor(const StartOptions& options, Platform* platform) {
  // The text formatter reads the keyword table from the first pass on.
  LoadKeywordTable();
  const std::string program_directory = FindProgramDirectory(options.executable_path);
  // Where everything lives and which file to open are known before the
  // window is built, so that the start file is read meanwhile.
  AppState places;
  places.program_directory = program_directory;
  const std::vector<std::string> folder_problems =
      PlaceUserFolders(options.config_directory, options.data_directory, places);
  for (const std::string& problem : folder_problems) {
    std::fprintf(stderr, "zorbicide: %s\n", problem.c_str());
  }
  SetWorkingDirectory(places.scratch_directory);
  NameLock scratch_lock;
  const std::string scratch_note = ClaimScratchFile(places, &scratch_lock);
  DetermineStartFile(places, options.words);
  // A relative name on the command line means the folder the editor was
  // started from, not the program's folder it now works in.
  if (!places.current_source_path.empty() && !IsAbsolutePath(places.current_source_path)) {
    places.current_source_path = options.launch_directory + places.current_source_path;
  }
  std::future<SourceRead> start_file;
  if (PathExists(places.current_source_path)) {
    start_file = std::async(std::launch::async, ReadSource, places.current_source_path);
  }

  auto session = std::make_unique<EditorSession>(platform);
  AppState& state = session->state_;
  state = std::move(places);
  session->scratch_lock_ = std::move(scratch_lock);

  MainWindow& window = session->window_;
  window.show();
  if (!LocateCompiler(state, *session->platform_)) {
    std::fprintf(stderr,
                 "zorbicide: no ZORBIC compiler: %s%s does not exist and %s%s names none; "
                 "choose the folder that holds %s\n",
                 program_directory.c_str(), kCompilerName, state.settings_directory.c_str(),
                 kSettingsName, kCompilerName);
    return nullptr;
  }
  session->pass_ = std::make_unique<EventPass>(state, window, *session->until_end_);
  session->pass_->on_ending = [until_end = session->until_end_.get()] { until_end->End(); };
  window.editor().Focus();
  window.RegisterShortcuts();
  // A start file that could not be loaded is not the file of the empty
  // text: the next save asks for a name.
  if (start_file.valid()) {
    // A file gone before it was read starts an empty text under its name.
    SourceRead read = start_file.get();
    if (read.status != ReadStatus::kMissing &&
        !LoadSource(session->workspace(), state.current_source_path, &read)) {
      state.current_source_path.clear();
    }
  }
  // A start file that is not there yet is watched too: another program
  // may create it before the first save.
  if (!state.current_source_path.empty() && state.source_on_disk.path.empty()) {
    NoteSeenNow(session->workspace(), state.current_source_path);
  }
  // Said once, at the start.
  std::string note = folder_problems.empty() ? std::string() : folder_problems.front();
  const std::string recovered = TakeRecoveryNote(state.data_directory);
  if (!recovered.empty()) note += (note.empty() ? "" : "; ") + recovered;
  if (!scratch_note.empty()) note += (note.empty() ? "" : "; ") + scratch_note;
  if (!note.empty()) window.SetStatus(0, note);
  session->pass_->Begin();
  return session;
}

int RunEditor(int argc, char** argv) {
  // Before any thread starts: setenv is not safe beside other threads, and
  // each thread inherits the blocked signals.
  SettleUserEnvironment();
  const int signal_pipe = WatchTerminationSignals();
  FontSetupAhead fonts;
  // The toolkit sees the program's name alone: every word of the command
  // line names the start file, none is an option of the toolkit (the
  // platform can still be chosen through QT_QPA_PLATFORM).
  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  std::optional<DisplayWatch> display_watch(std::in_place);
  ZorbicApplication app(toolkit_argc, toolkit_argv);
  display_watch.reset();
  fonts.Await();
  QCoreApplication::setApplicationName(QStringLiteral("zorbicide"));
  StartOptions options;
  options.executable_path = ExecutablePath();
  options.words.assign(argv, argv + argc);
  options.launch_directory = WorkingDirectory();
  // Asked to end by the system (a logout, a kill, Ctrl+C in a terminal):
  // no question can be answered then. Watched from the start; a request
  // before the window is ready ends the loop of whatever it waits for (the
  // compiler's folder requester) and is acted on once the window is there.
  std::unique_ptr<EditorSession> session;
  bool requested_early = false;
  TerminationWatch watch(signal_pipe, [&session, &requested_early] {
    if (session) {
      session->pass().RequestTermination();
    } else {
      requested_early = true;
      QCoreApplication::exit(0);
    }
  });
  // The display going away ends the process from inside the toolkit.
  LastChance last_chance([&session] {
    if (session) session->pass().KeepTextNow();
  });
  session = StartEditor(options, nullptr);
  if (!session) return requested_early ? 0 : 1;
  if (requested_early) {
    // No loop runs yet to be ended.
    session->pass().RequestTermination();
    return session->pass().KeepTextNow() ? 0 : 1;
  }
  const int status = app.exec();
  last_chance.Disarm();
  return status == 0 ? 0 : 1;
}

}  // namespace zorbic
