/*
 * Tests small platform services: the local date and its test override, the settable decimal
 * separator, and the folder of the running executable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/DecimalSeparator.h"
#include "platform/ExecutableDir.h"
#include "platform/LocalDate.h"

namespace {

TEST(LocalDate, FollowsTheClockUnlessOverridden) {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  TLocalDate today = LocalDate();
  EXPECT_EQ(today.Year, local.tm_year + 1900);
  EXPECT_GE(today.Month, 1);
  EXPECT_LE(today.Month, 12);

  // The override replaces the clock for every later call until it is cleared.
  SetLocalDateOverride(TLocalDate{2024, 2, 29});
  EXPECT_EQ(LocalDate().Year, 2024);
  EXPECT_EQ(LocalDate().Day, 29);
  // Clearing with nullopt returns to the clock, so other tests are not affected.
  SetLocalDateOverride(std::nullopt);
  EXPECT_EQ(LocalDate().Year, local.tm_year + 1900);
}

TEST(DecimalSeparator, IsSettableForTests) {
  const char original = DecimalSeparator();
  SetDecimalSeparator(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  // The original separator is restored, so later tests see the process default.
  SetDecimalSeparator(original);
  EXPECT_EQ(DecimalSeparator(), original);
}

TEST(ExecutableDir, IsTheFolderOfThisTestProgramWithATrailingSlash) {
  std::string dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // The test expects this binary, named platform_tests, to sit in the returned folder.
  EXPECT_TRUE(std::filesystem::exists(dir + "platform_tests"));
}

}  // namespace
