// GoogleTest main for the window tests: one QApplication, offscreen, in a
// private home.
#include <gtest/gtest.h>

#include "app/event_pass.h"
#include "tests/test_util.h"

#ifdef _WIN32
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {

// The tests run under Wine, where the offscreen platform finds no font of
// Windows: it is given the build machine's DejaVu (QT_QPA_FONTDIR takes one
// folder) and Liberation, and Courier New stands for its metric twin, as
// fontconfig has it in the Linux run.
void AddTheBuildMachinesFonts() {
  const QDir liberation(QStringLiteral("Z:/usr/share/fonts/truetype/liberation"));
  for (const QString& name : liberation.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
    QFontDatabase::addApplicationFont(liberation.filePath(name));
  }
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

}  // namespace
#endif

int main(int argc, char** argv) {
  // Before Qt reads any of it.
  const zorbic::test::PrivateHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LANG", "C.UTF-8");
#ifdef _WIN32
  // Wine hands on no variable whose name starts with QT_.
  qputenv("QT_QPA_FONTDIR", "Z:\\usr\\share\\fonts\\truetype\\dejavu");
#endif
  int result = 0;
  {
    zorbic::ZorbicApplication app(argc, argv);
#ifdef _WIN32
    AddTheBuildMachinesFonts();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
