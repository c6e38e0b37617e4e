// GoogleTest main for the core tests, in a private home.
#include <gtest/gtest.h>

#include "tests/test_util.h"

int main(int argc, char** argv) {
  const zorbic::test::PrivateHome home;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
