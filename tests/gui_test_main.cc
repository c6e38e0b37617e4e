// GoogleTest main for the window tests: one QApplication, offscreen.
#include <gtest/gtest.h>

#include "app/event_pass.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LANG", "C.UTF-8");
  zorbic::ZorbicApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
