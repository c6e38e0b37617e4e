// The race self-check's probe (.ci/race-check): a thread that Qt starts
// runs a function of ours that writes a value, and a handler of ours that a
// Qt signal runs on the main thread writes it too. Only a relaxed flag says
// the first write is done, which orders nothing: ThreadSanitizer, with the
// suppressions of the test runs, must report the race, so they are known to
// hide nothing of ours. With --no-race the flag is released and acquired, and
// the run must be clean: the suppressions cover what Qt itself does.
#include <QAction>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

bool ordered = false;
int shared_value = 0;
std::atomic<bool> written{false};

[[gnu::noinline]] void WriteFromWorker() {
  shared_value = 1;
  written.store(true, ordered ? std::memory_order_release : std::memory_order_relaxed);
}

[[gnu::noinline]] void WriteOnMain() {
  while (!written.load(ordered ? std::memory_order_acquire : std::memory_order_relaxed)) {
    QThread::yieldCurrentThread();
  }
  shared_value = 2;
}

}  // namespace

int main(int argc, char** argv) {
  ordered = argc > 1 && std::strcmp(argv[1], "--no-race") == 0;
  QApplication app(argc, argv);
  QWidget window;
  QAction action("Probe", &window);
  window.addAction(&action);
  QObject::connect(&action, &QAction::triggered, &WriteOnMain);
  window.show();
  std::unique_ptr<QThread> worker(QThread::create(&WriteFromWorker));
  worker->start();
  QTimer::singleShot(0, &app, [&] {
    action.trigger();
    app.quit();
  });
  const int result = app.exec();
  worker->wait();
  return result == 0 && shared_value == 2 ? 0 : 1;
}
