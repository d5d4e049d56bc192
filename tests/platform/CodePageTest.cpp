/*
 * Tests CodePage conversion between UTF-8 and named code pages. The cases cover round trips, the
 * Failure report for the first character that cannot be converted, what happens to undefined
 * bytes, a multi-byte code page, and name lookup.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"

namespace {

TEST(CodePage, ThaiRoundTripsThroughCodePage874) {
  CodePage cp("874");
  // The bare number given to the constructor comes back as a normalised name.
  EXPECT_EQ(cp.Name(), "CP874");
  const std::string utf8 = "ABC \xE0\xB8\x81\xE0\xB8\xB2\xE0\xB9\x80 \xE2\x82\xAC";  // ABC กาเ €
  std::string bytes;
  ASSERT_TRUE(cp.FromUtf8(utf8, bytes));
  EXPECT_EQ(bytes, "ABC \xA1\xD2\xE0 \x80");
  std::string back;
  ASSERT_TRUE(cp.ToUtf8(bytes, back));
  EXPECT_EQ(back, utf8);
}

TEST(CodePage, ReportsTheFirstCharacterItCannotHold) {
  CodePage cp("cp874");
  struct Case {
    std::string utf8;
    size_t offset;
    char32_t codePoint;
    bool invalid;
  };
  // Offset is the byte position in the UTF-8 input. In the second case it is 3 because the first
  // character takes three bytes. Malformed input reports CodePoint 0 with InvalidInput set.
  const std::vector<Case> cases = {
      {"ab\xC3\xA9z", 2, 0xE9, false},           // é is not in 874
      {"\xE0\xB8\x81\xE4\xB8\xAD", 3, 0x4E2D, false},  // a Chinese character after ก
      {"ok\xFFno", 2, 0, true},                   // not UTF-8
      {"\xC0\x80", 0, 0, true},                   // overlong
      {"\xED\xA0\x80", 0, 0, true},               // surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string out;
    CodePage::Failure failure;
    EXPECT_FALSE(cp.FromUtf8(c.utf8, out, &failure));
    EXPECT_EQ(failure.Offset, c.offset);
    EXPECT_EQ(failure.CodePoint, c.codePoint);
    EXPECT_EQ(failure.InvalidInput, c.invalid);
  }
  // Code point names are written as U+ followed by upper-case hex.
  EXPECT_EQ(CodePage::CodePointName(0x4E2D), "U+4E2D");
}

TEST(CodePage, UndefinedBytesBecomeReplacementCharacters) {
  CodePage cp("874");
  std::string out;
  CodePage::Failure failure;
  // Conversion still produces output with the undefined byte replaced, but it returns false and
  // reports the byte's position, 1.
  EXPECT_FALSE(cp.ToUtf8("a\xDB" "b", out, &failure));  // 0xDB is a gap in 874
  EXPECT_EQ(out, "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(failure.Offset, 1u);
}

TEST(CodePage, MultiByteCodePagesGoThroughIconv) {
  CodePage cp("UTF-16LE");
  std::string bytes;
  ASSERT_TRUE(cp.FromUtf8("A\xE0\xB8\x81", bytes));
  // The expected bytes are two little-endian 16-bit units, so the output has an embedded zero byte
  // and needs the explicit length.
  EXPECT_EQ(bytes, std::string("A\0\x01\x0E", 4));
  std::string back;
  ASSERT_TRUE(cp.ToUtf8(bytes, back));
  EXPECT_EQ(back, "A\xE0\xB8\x81");
}

TEST(CodePage, UnknownNamesAreRefused) {
  // An unknown name throws from the constructor rather than giving an unusable object.
  EXPECT_THROW(CodePage("no-such-code-page"), Exception);
  CodePage utf8("utf8");
  EXPECT_TRUE(utf8.IsUtf8());
}

}  // namespace
