// Qt's text documents lay out text with fonts, which needs a QGuiApplication;
// the test command runs it on the offscreen platform.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases (as CTest does to find them) needs no platform at all.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
