/*
 * Tests TVariant's conversions to text and numbers, its equality as Locate uses it, and its array
 * access. ErrorOf turns each expected EDatabaseError into its message, so every failure is checked
 * by its exact text.
 */
#include "framework/TVariant.h"

#include <gtest/gtest.h>

#include "framework/EDatabaseError.h"

namespace {

// A call that returns normally yields "no error", so a missing exception shows up as a string
// mismatch. Exceptions of other types propagate.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDatabaseError& e) {
    return e.message();
  }
  return "no error";
}

TEST(TVariant, ConvertsToText) {
  // An unassigned variant and Null both convert to empty text.
  EXPECT_EQ(TVariant().ToString(), "");
  EXPECT_EQ(TVariant::Null().ToString(), "");
  EXPECT_EQ(TVariant(true).ToString(), "True");
  EXPECT_EQ(TVariant(int64_t{-12}).ToString(), "-12");
  EXPECT_EQ(TVariant(0.1).ToString(), "0.1");
  EXPECT_EQ(TVariant(2.5e20).ToString(), "2.5e+20");
  EXPECT_EQ(TVariant("\xE1\xC1\xC7").ToString(), "\xE1\xC1\xC7");
  EXPECT_EQ(TVariant::FromDateTime(45351).ToString(), "2024-02-29");
  EXPECT_EQ(TVariant::FromDateTime(45351.75).ToString(), "2024-02-29 18:00:00");
  EXPECT_EQ(ErrorOf([] { TVariant::Array({1}).ToString(); }),
            "Could not convert variant of type (Array) into type (String)");
}

TEST(TVariant, ConvertsToNumbersOrRaises) {
  EXPECT_EQ(TVariant(" 42 ").ToInt64(), 42);
  EXPECT_EQ(TVariant("+7").ToInt64(), 7);
  // A double converts to an integer by rounding, not truncating: 2.6 gives 3.
  EXPECT_EQ(TVariant(2.6).ToInt64(), 3);
  EXPECT_DOUBLE_EQ(TVariant("-1.25").ToDouble(), -1.25);
  EXPECT_TRUE(TVariant(int64_t{3}).ToBoolean());
  // Text with a time converts to a day number with a fraction; 12:00 adds 0.5 to the day.
  EXPECT_DOUBLE_EQ(TVariant("2024-02-29 12:00").ToDateTime(), 45351.5);
  EXPECT_EQ(ErrorOf([] { TVariant("12abc").ToInt64(); }), "Could not convert variant of type (String) into type (Int64)");
  EXPECT_EQ(ErrorOf([] { TVariant::Null().ToDouble(); }), "Could not convert variant of type (Null) into type (Double)");
  // A double far outside the Int64 range raises rather than wrapping.
  EXPECT_EQ(ErrorOf([] { TVariant(1e300).ToInt64(); }), "Could not convert variant of type (Double) into type (Int64)");
  EXPECT_EQ(ErrorOf([] { TVariant("maybe").ToBoolean(); }),
            "Could not convert variant of type (String) into type (Boolean)");
}

TEST(TVariant, EqualityAsLocateUsesIt) {
  struct Case {
    TVariant a, b;
    bool equal;
  };
  // The loop checks every pair in both orders, so equality must be symmetric. Mixed number and
  // text compare by value, text compares case-sensitively, and Null is not equal to empty text.
  const Case cases[] = {
      {TVariant(), TVariant::Null(), true},
      {TVariant::Null(), "", false},
      {int64_t{5}, 5.0, true},
      {int64_t{5}, "5", true},
      {"5.0", int64_t{5}, true},
      {"five", int64_t{5}, false},
      {"abc", "abc", true},
      {"abc", "ABC", false},
      {true, int64_t{1}, true},
      {TVariant::FromDateTime(3), 3.0, true},
      {TVariant::Array({1, "a"}), TVariant::Array({1, "a"}), true},
      {TVariant::Array({1}), 1, false},
  };
  for (const Case& c : cases) {
    // The trace names both variant types, so a failing case can be told apart.
    SCOPED_TRACE(std::string(TVariant::TypeName(c.a.Type())) + "/" + TVariant::TypeName(c.b.Type()));
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

TEST(TVariant, ArrayAccess) {
  const TVariant keys = TVariant::Array({"a", int64_t{2}});
  EXPECT_TRUE(keys.IsArray());
  EXPECT_EQ(keys.ArrayHighBound(), 1);
  EXPECT_EQ(keys[1].ToInt64(), 2);
  // An empty array reports a high bound of -1, one less than its element count of zero.
  EXPECT_EQ(TVariant::Array({}).ArrayHighBound(), -1);
  // Index 2 is one past the high bound of 1 and raises.
  EXPECT_EQ(ErrorOf([&] { keys[2]; }), "Variant array index out of bounds");
  EXPECT_EQ(ErrorOf([] { TVariant("x").ArrayHighBound(); }),
            "Could not convert variant of type (String) into type (Array)");
}

}  // namespace
