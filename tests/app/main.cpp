// The app tests run on a QApplication like the program's; CTest selects the
// offscreen platform so that no display is needed.
#include <gtest/gtest.h>

#include "app/TSelvoranApplication.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases (as CTest does to find them) needs no platform at all.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  TSelvoranApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
