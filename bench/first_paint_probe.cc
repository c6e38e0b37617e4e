// Loaded into a Qt program with LD_PRELOAD: when the program enters its
// event loop, watches for the first paint of a QScintilla text area, and
// once that frame is out writes the time (CLOCK_MONOTONIC, ns) and the
// resident memory (KiB) to the file named by ZORBIC_PROBE_OUT, then ends
// the process at once. The benchmark uses it on the editor and on a bare
// window alike, so both are measured the same way without either knowing.
#include <dlfcn.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long ResidentKib() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
  }
  std::fclose(status);
  return kib;
}

void Report() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  if (const char* path = std::getenv("ZORBIC_PROBE_OUT")) {
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "%lld %ld\n", ns, ResidentKib());
      std::fclose(out);
    }
  }
  _exit(0);
}

class FirstPaintWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      QWidget* area = widget != nullptr ? widget->parentWidget() : nullptr;
      if (area != nullptr && area->inherits("QsciScintillaBase") &&
          static_cast<QAbstractScrollArea*>(area)->viewport() == widget) {
        seen_ = true;
        // The frame goes out when the paint pass ends; the timer runs after.
        QTimer::singleShot(0, [] { Report(); });
      }
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

// QApplication::exec(), called by the program itself, so it reaches this
// definition before Qt's.
extern "C" int _ZN12QApplication4execEv() {
  using Exec = int (*)();
  static const Exec real = reinterpret_cast<Exec>(dlsym(RTLD_NEXT, "_ZN12QApplication4execEv"));
  qApp->installEventFilter(new FirstPaintWatch);
  return real();
}
