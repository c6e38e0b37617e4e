#include "app/startup.h"

#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/config.h"
#include "app/event_pass.h"
#include "app/main_window.h"
#include "editor/editor_control.h"
#include "editor/source_file.h"
#include "platform/paths.h"
#include "platform/qt_platform.h"
#include "tools/keyword_table.h"

namespace zorbic {

int RunEditor(int argc, char** argv) {
  ZorbicApplication app(argc, argv);
  AppState state;

  // Relative start names mean the folder the editor was started from; the
  // process then works in its own folder, where relative names resolve.
  const std::string launch_directory = WorkingDirectory();
  state.program_directory = FindProgramDirectory(
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  SetWorkingDirectory(state.program_directory);
  LoadKeywordTable();

  std::vector<std::string> words(argv, argv + argc);
  DetermineStartFile(state, words);
  if (!IsAbsolutePath(state.current_source_path)) {
    state.current_source_path = launch_directory + state.current_source_path;
  }

  MainWindow window;
  window.show();
  QtPlatform platform(&window);
  if (!LocateCompiler(state, platform)) {
    std::fprintf(stderr,
                 "zorbicide: no ZORBIC compiler: %s%s does not exist, and %s%s names none that "
                 "does\n",
                 state.program_directory.c_str(), kCompilerName, state.program_directory.c_str(),
                 kSettingsName);
    return 1;
  }
  EventPass pass(state, window, platform);
  window.editor().Focus();
  window.RegisterShortcuts();
  if (PathExists(state.current_source_path)) {
    LoadSource(pass.workspace(), state.current_source_path);
  }
  return app.exec() == 0 ? 0 : 1;
}

}  // namespace zorbic
