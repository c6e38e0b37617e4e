// The leak self-check's probe: a shown window whose action, triggered
// through Qt's signal machinery, runs a handler of ours that loses one
// 64-byte block. Built only for that check; LeakSanitizer must report the
// block, so the suppressions are known to hide nothing of ours. With
// --no-leak the handler keeps its block, and the run must be clean: the
// suppressions cover what the libraries keep.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

bool keep_block = false;
char* kept = nullptr;

[[gnu::noinline]] void LoseOneBlock() {
  char* volatile block = new char[64];
  std::memset(block, 1, 64);
  if (keep_block) {
    kept = block;
  }
  block = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  keep_block = argc > 1 && std::strcmp(argv[1], "--no-leak") == 0;
  QApplication app(argc, argv);
  QWidget window;
  QAction action("Probe", &window);
  window.addAction(&action);
  QObject::connect(&action, &QAction::triggered, &LoseOneBlock);
  window.show();
  QTimer::singleShot(0, &app, [&] {
    action.trigger();
    app.quit();
  });
  const int result = app.exec();
  delete[] kept;
  return result;
}
