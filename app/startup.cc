#include "app/startup.h"

#include <QFile>
#include <cstdio>

#include "app/config.h"
#include "editor/editor_control.h"
#include "editor/source_file.h"
#include "platform/paths.h"
#include "platform/qt_platform.h"
#include "tools/keyword_table.h"

namespace zorbic {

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
  SetWorkingDirectory(program_directory);

  auto session = std::make_unique<EditorSession>(platform);
  AppState& state = session->state_;
  state.program_directory = program_directory;
  DetermineStartFile(state, options.words);
  // A relative name on the command line means the folder the editor was
  // started from, not the program's folder it now works in.
  if (!IsAbsolutePath(state.current_source_path)) {
    state.current_source_path = options.launch_directory + state.current_source_path;
  }

  MainWindow& window = session->window_;
  window.show();
  if (!LocateCompiler(state, *session->platform_)) {
    std::fprintf(stderr,
                 "zorbicide: no ZORBIC compiler: %s%s does not exist and %s%s names none; "
                 "choose the folder that holds %s\n",
                 program_directory.c_str(), kCompilerName, program_directory.c_str(), kSettingsName,
                 kCompilerName);
    return nullptr;
  }
  session->pass_ = std::make_unique<EventPass>(state, window, *session->platform_);
  window.editor().Focus();
  window.RegisterShortcuts();
  if (PathExists(state.current_source_path)) {
    LoadSource(session->workspace(), state.current_source_path);
  }
  session->pass_->Begin();
  return session;
}

int RunEditor(int argc, char** argv) {
  ZorbicApplication app(argc, argv);
  StartOptions options;
  options.executable_path =
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
  options.words.assign(argv, argv + argc);
  options.launch_directory = WorkingDirectory();
  std::unique_ptr<EditorSession> session = StartEditor(options, nullptr);
  if (!session) return 1;
  return app.exec() == 0 ? 0 : 1;
}

}  // namespace zorbic
