// GoogleTest main for the window tests: one QApplication, offscreen, in a
// private home.
#include <gtest/gtest.h>

#include "app/event_pass.h"
#include "tests/test_util.h"

int main(int argc, char** argv) {
  // Before Qt reads any of it.
  const zorbic::test::PrivateHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LANG", "C.UTF-8");
#ifdef _WIN32
  // The tests run under Wine, which hands on no variable whose name starts
  // with QT_; the offscreen platform finds no fonts of Windows, so it takes
  // the build machine's DejaVu, as the Linux run does.
  qputenv("QT_QPA_FONTDIR", "Z:\\usr\\share\\fonts\\truetype\\dejavu");
#endif
  int result = 0;
  {
    zorbic::ZorbicApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
