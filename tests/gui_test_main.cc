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
  int result = 0;
  {
    zorbic::ZorbicApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
