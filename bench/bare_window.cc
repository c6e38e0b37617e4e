// The yardstick for the editor's start: a bare Qt main window of the same
// size with a QScintilla text control, and nothing else.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QsciScintilla);
  window.resize(640, 480);
  window.show();
  return app.exec();
}
