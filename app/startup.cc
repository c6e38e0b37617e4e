#include "app/startup.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/user_folders.h"
#include "editor/editor_control.h"
#include "editor/recovery.h"
#include "editor/source_file.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/qt_platform.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

// Turns SIGTERM and SIGHUP into a call on the event loop: a signal handler
// may only write to a pipe.
class TerminationWatch {
 public:
  explicit TerminationWatch(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
    if (::pipe(pipe_) != 0) return;
    write_end_ = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      char byte;
      if (::read(pipe_[0], &byte, 1) == 1) on_signal_();
    });
    struct sigaction action {};
    action.sa_handler = [](int) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = ::write(write_end_, &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }
  ~TerminationWatch() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
  }

 private:
  static inline int write_end_ = -1;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> on_signal_;
};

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
  session->pass_ = std::make_unique<EventPass>(state, window, *session->platform_);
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
  if (!folder_problems.empty()) window.SetStatus(0, folder_problems.front());
  const std::string recovered = TakeRecoveryNote(state.data_directory);
  if (!recovered.empty()) window.SetStatus(0, recovered);
  session->pass_->Begin();
  return session;
}

int RunEditor(int argc, char** argv) {
  SettleUserEnvironment();
  // The toolkit sees the program's name alone: every word of the command
  // line names the start file, none is an option of the toolkit (the
  // platform can still be chosen through QT_QPA_PLATFORM).
  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  std::optional<DisplayWatch> display_watch(std::in_place);
  ZorbicApplication app(toolkit_argc, toolkit_argv);
  display_watch.reset();
  QCoreApplication::setApplicationName(QStringLiteral("zorbicide"));
  StartOptions options;
  options.executable_path = ExecutablePath();
  options.words.assign(argv, argv + argc);
  options.launch_directory = WorkingDirectory();
  // Asked to end by the system (a logout, a kill): no question can be
  // answered then. Watched from the start; a request that comes while a
  // dialog is open, or before the window is ready, is kept and acted on
  // when the main loop runs again.
  std::unique_ptr<EditorSession> session;
  bool requested_early = false;
  TerminationWatch watch([&session, &requested_early] {
    if (session) {
      session->pass().RequestTermination();
    } else {
      requested_early = true;
    }
  });
  session = StartEditor(options, nullptr);
  if (!session) return 1;
  if (requested_early) session->pass().RequestTermination();
  return app.exec() == 0 ? 0 : 1;
}

}  // namespace zorbic
