/*
 * Tests three conversion helpers, each through tables of inputs that stream the input as failure
 * context. NormalizeNumber turns padded stored numeric text into JSON number text or refuses it.
 * FormatNumber renders a literal into a field of a given width and decimals, or fills an error
 * that names the reason. TBase64 must round-trip any bytes and refuse text that is not in
 * canonical form.
 */
#include "tools/TFieldConverter.h"

#include <gtest/gtest.h>

#include "tools/TBase64.h"

namespace {

// Leading blanks and zeros go, "+" is dropped, a bare ".5" gains a leading zero, a trailing "." is
// dropped and the exponent letter is lowered, while "-0" keeps its sign here.
TEST(TFieldConverter, StoredNumbersBecomeJsonNumbers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"        42", "42"},  {"  -0012.50", "-12.50"}, {"       .5", "0.5"}, {"5.", "5"},
      {"+7", "7"},          {"-0", "-0"},             {"1E5", "1e5"},     {"000", "0"},
  };
  for (const auto& [stored, json] : cases) {
    std::string out;
    EXPECT_TRUE(TFieldConverter::NormalizeNumber(stored, out)) << stored;
    EXPECT_EQ(out, json) << stored;
  }
  // Blank and empty text counts as no number, as do a second point, a lone sign and an exponent
  // without digits.
  for (const char* bad : {"", "   ", "$1F", "1.2.3", "abc", "1e", "-", "."}) {
    std::string out;
    EXPECT_FALSE(TFieldConverter::NormalizeNumber(bad, out)) << bad;
  }
}

struct FormatCase {
  std::string literal;
  int width;
  int decimals;
  // An empty stored value marks a case that must be refused, and why is then a fragment the error
  // text must contain.
  std::string stored;  // empty: refused
  std::string why;
};

// Values are right-aligned and padded to exactly the decimals: "3.1" with 2 decimals becomes
// "3.10", so two blanks fill width 6. Trailing zeros past the decimals are dropped ("1.500"
// becomes "1.50"), but "1.234" is refused. "-0" is stored as "0", and "1e-400" counts as too many
// decimals rather than out of range.
TEST(TFieldConverter, NumbersAreStoredRightAlignedWithTheFieldsDecimals) {
  const std::vector<FormatCase> cases = {
      {"42", 5, 0, "   42", ""},
      {"-3.14", 8, 2, "   -3.14", ""},
      {"3.1", 6, 2, "  3.10", ""},
      {"1.500", 6, 2, "  1.50", ""},
      {"1e3", 6, 0, "  1000", ""},
      {"12.5e-1", 6, 2, "  1.25", ""},
      {"-0", 3, 0, "  0", ""},
      {"0.001", 5, 3, "0.001", ""},
      {"12345678901234567890", 20, 0, "12345678901234567890", ""},
      {"123456", 5, 0, "", "too long: 6 characters"},
      {"1.234", 8, 2, "", "more decimals"},
      {"abc", 5, 0, "", "not a number"},
      {" 1", 5, 0, "", "not a number"},
      {"1e999999", 20, 0, "", "1e999999 is out of range"},
      {"1e400", 20, 0, "", "1e400 is out of range"},
      {"-1e309", 20, 0, "", "-1e309 is out of range"},
      {"1e-400", 20, 2, "", "more decimals"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.literal);
    std::string out, error;
    const bool ok = TFieldConverter::FormatNumber(c.literal, c.width, c.decimals, out, error);
    if (c.stored.empty()) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
    } else {
      // ASSERT ends the whole test at the first refused valid case.
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(out, c.stored);
    }
  }
}

// The 4-byte case uses the length constructor so that the NUL and high bytes are kept.
TEST(TBase64, RoundTripsAndRefusesNonCanonicalText) {
  for (std::string bytes : {std::string(""), std::string("f"), std::string("fo"), std::string("foo"),
                            std::string("\x00\xFF\x10\x80", 4)}) {
    std::string text, back;
    TBase64::Encode(bytes, text);
    EXPECT_EQ(text.size() % 4, 0u);
    ASSERT_TRUE(TBase64::Decode(text, back)) << text;
    EXPECT_EQ(back, bytes);
  }
  std::string text;
  TBase64::Encode("foob", text);
  EXPECT_EQ(text, "Zm9vYg==");
  // Refused: a length not a multiple of 4, a non-alphabet character, data after padding, nonzero
  // unused bits ("Zh==") and padding at the start.
  for (const char* bad : {"Zm9", "Zm9v!A==", "Zg=a", "Zh==", "=Zm9"}) {
    std::string out;
    EXPECT_FALSE(TBase64::Decode(bad, out)) << bad;
  }
}

}  // namespace
