// Draws the editor's real main window offscreen with a sample source and
// saves it as the screenshot of the software-centre metadata:
//   window_screenshot SOURCE OUT.png
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "app/event_pass.h"
#include "app/startup.h"
#include "editor/editor_control.h"
#include "editor/formatter.h"

namespace {

bool Fail(const char* what, const QString& path) {
  std::fprintf(stderr, "window_screenshot: %s %s\n", what, path.toLocal8Bit().constData());
  return false;
}

bool TakeScreenshot(const QString& source, const QString& out) {
  // A program folder of its own holding a compiler, so the editor starts
  // without asking for one and writes nothing into the build tree.
  QTemporaryDir folder;
  if (!folder.isValid()) return Fail("cannot make a temporary folder", QDir::tempPath());
  QFile compiler(folder.filePath("zr.exe"));
  if (!compiler.open(QIODevice::WriteOnly)) return Fail("cannot write", compiler.fileName());
  compiler.close();
  const QString game = folder.filePath("bounce.zra");
  if (!QFile::copy(source, game)) return Fail("cannot copy", source);

  zorbic::StartOptions options;
  options.executable_path = QFile::encodeName(folder.filePath("zorbicide")).toStdString();
  options.words = {"zorbicide", QFile::encodeName(game).toStdString()};
  options.launch_directory = QFile::encodeName(folder.path() + "/").toStdString();
  // The user's folders too: the build leaves the home as it found it.
  options.config_directory = QFile::encodeName(folder.filePath("config") + "/").toStdString();
  options.data_directory = QFile::encodeName(folder.filePath("data") + "/").toStdString();
  std::unique_ptr<zorbic::EditorSession> session = zorbic::StartEditor(options, nullptr);
  if (!session) return Fail("the editor did not start in", folder.path());
  // The words as the editor shows them once the lines were left.
  zorbic::FormatAll(session->workspace());
  session->window().editor().SelectRange(3, 4, 3, 4);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  if (!QDir().mkpath(QFileInfo(out).path()) || !session->window().grab().save(out, "PNG"))
    return Fail("cannot write", out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: window_screenshot SOURCE OUT.png\n", stderr);
    return 2;
  }
  zorbic::ZorbicApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorbicide"));
  return TakeScreenshot(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
