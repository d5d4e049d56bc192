/*
 * Exercises the DBF field codec, where ReadFieldValue and WriteFieldValue convert between a
 * field's bytes inside a record image and dataset-typed values, chosen by the field's native
 * letter and the requested TFieldType. The day-number, century-window and float-text helpers are
 * also called directly. Each test builds a FieldImage, which places one field at a fixed offset in
 * a record surrounded by guard bytes, so any read or write outside the field's Size changes a
 * guard. Tests that change process-wide settings (leading-blank trimming, century window, decimal
 * separator, date override) hold a CodecSettings, whose destructor puts them back.
 */
#include "dbf/DbfFieldCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbf/EDbfFile.h"
#include "platform/DecimalSeparator.h"
#include "platform/LocalDate.h"

namespace {

// Start of the field in every record image; byte 0 is set to a blank and bytes 1 and 2 stay
// guards, so the field never starts at the record's first byte.
constexpr int kOffset = 3;
// Filler for every record byte outside the field: neither blank nor zero, so a stray write of
// blanks or zeros is visible.
constexpr uint8_t kGuard = 'Z';

// One field inside a record image.  The bytes around the field are non-blank
// guards, so reading or writing past the field's Size shows up in the results.
struct FieldImage {
  // Sets size, precision and letter on the descriptor, then sizes the record as kOffset + Size + 3
  // guard bytes, with a negative size counted as 0. Example: size 10 gives 16 bytes, with the
  // field at 3..12 and guards at 1, 2 and 13..15.
  FieldImage(char letter, int size, int prec = 0) {
    def.SetSize(size);
    def.SetPrec(prec);
    def.SetNativeFieldType(letter);
    def.Offset = kOffset;
    record.assign(kOffset + std::max(size, 0) + 3, kGuard);
    // Byte 0 is a blank rather than a guard; GuardsIntact checks only bytes 1 and 2 before the
    // field.
    record[0] = ' ';
  }
  FieldImage(char letter, int size, int prec, const std::string& bytes) : FieldImage(letter, size, prec) {
    SetBytes(bytes);
  }

  void SetBytes(const std::string& bytes) {
    // Every case string must be exactly Size bytes long; this check reports one of the wrong
    // length.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(def.Size()));
    std::memcpy(record.data() + kOffset, bytes.data(), bytes.size());
  }
  std::string Bytes() const {
    return std::string(record.begin() + kOffset, record.begin() + kOffset + def.Size());
  }
  // True when bytes 1 and 2 and every byte after the field still hold kGuard, that is, the codec
  // touched nothing outside Offset..Offset+Size-1.
  bool GuardsIntact() const {
    return record[1] == kGuard && record[2] == kGuard &&
           std::all_of(record.begin() + kOffset + def.Size(), record.end(),
                       [](uint8_t b) { return b == kGuard; });
  }
  // The whole record is passed, not the field slice; the codec finds the field through def.Offset.
  bool Read(TFieldType type, void* dest) const { return ReadFieldValue(def, type, dest, record.data()); }
  void Write(TFieldType type, const void* src) { WriteFieldValue(def, type, record.data(), src); }

  TDbfFieldDef def;
  std::vector<uint8_t> record;
};

// Renders bytes as upper-case two-digit pairs separated by single blanks, e.g. bytes 0x0A and 0xFF
// give "0A FF", the form the byte-coded cases are written in.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Inverse of Hex: it reads a pair every three characters, so it expects exactly one separator
// between pairs, and a trailing lone character is ignored.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Process-wide settings the tests change, put back whatever happens.
class CodecSettings {
 public:
  // Captures the settings at construction so the destructor restores them even when a failed
  // assertion ends the test early.
  CodecSettings()
      : trim_(TrimLeadingBlanks()), window_(CenturyWindow()), separator_(DecimalSeparator()) {}
  ~CodecSettings() {
    SetTrimLeadingBlanks(trim_);
    SetCenturyWindow(window_);
    SetDecimalSeparator(separator_);
    // The date override is cleared rather than restored, since its earlier value is not captured.
    SetLocalDateOverride(std::nullopt);
  }

 private:
  bool trim_;
  int16_t window_;
  char separator_;
};

// ---------------------------------------------------------------------------
// Text letters read as ftString

struct StringReadCase {
  const char* name;
  char letter;
  std::string bytes;
  // Passed to SetTrimLeadingBlanks before the read.
  bool trimLeading;
  // Expected result of the read; false means the field counts as blank and the destination must
  // stay untouched.
  bool present;
  std::string expected;
};

// Each case reads a 10-byte field as ftString. Trailing blanks are always removed, leading ones
// only with the trim switch on. Control bytes such as 0x01, tab and 0x1F count as blanks, an inner
// zero byte ends the text, and bytes above 0x7F are kept as text. Any letter, including 'N', 'M'
// and an unknown one, is read as text.
TEST(DbfFieldCodecTest, ReadsTextAsString) {
  const StringReadCase cases[] = {
      {"both ends trimmed", 'C', "  Abc     ", true, true, "Abc"},
      {"leading kept without the switch", 'C', "  Abc     ", false, true, "  Abc"},
      {"all spaces", 'C', "          ", true, false, ""},
      {"all spaces, switch off", 'C', "          ", false, false, ""},
      {"all zero bytes", 'C', std::string(10, '\0'), true, false, ""},
      {"control bytes are blanks", 'C', "\x01\t Ab\x1f    ", true, true, "Ab"},
      {"stops at an inner zero byte", 'C', std::string("Ab\0cd     ", 10), true, true, "Ab"},
      {"high bytes are text", 'C', "\xA1\xA2 \xE0      ", true, true, "\xA1\xA2 \xE0"},
      {"full width", 'C', "Abcdefghij", true, true, "Abcdefghij"},
      {"number as string", 'N', "        42", false, true, "        42"},
      {"memo block number", 'M', "         7", true, true, "7"},
      {"unknown letter is text", 'X', "  xyz     ", true, true, "xyz"},
      {"date text", 'C', "20240229  ", true, true, "20240229"},
  };
  // Restores the trim switch that every case changes.
  CodecSettings settings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTrimLeadingBlanks(c.trimLeading);
    FieldImage field(c.letter, 10, 0);
    field.SetBytes(c.bytes);
    // Eleven bytes hold a full 10-character value plus its terminator; the 0x7F fill shows whether
    // anything was stored.
    std::vector<char> dest(11, '\x7f');
    EXPECT_EQ(field.Read(ftString, dest.data()), c.present);
    if (c.present)
      EXPECT_EQ(std::string(dest.data()), c.expected);
    else
      EXPECT_EQ(dest[0], '\x7f') << "nothing is stored for a blank field";
  }
}

// ---------------------------------------------------------------------------
// Text letters read as integers

struct IntegerReadCase {
  const char* name;
  char letter;
  std::string bytes;
  TFieldType type;
  bool present;
  int64_t expected;
};

// Reads into a zeroed, 8-aligned 8-byte buffer and takes the width the requested type implies: 16
// bits for ftSmallint, 64 for ftLargeint, 32 for anything else. Because of the zeroing, a blank
// field yields 0.
int64_t ReadInteger(const FieldImage& field, TFieldType type, bool& present) {
  alignas(8) unsigned char dest[8];
  std::memset(dest, 0, sizeof dest);
  present = field.Read(type, dest);
  if (type == ftSmallint) return *reinterpret_cast<int16_t*>(dest);
  if (type == ftLargeint) return *reinterpret_cast<int64_t*>(dest);
  return *reinterpret_cast<int32_t*>(dest);
}

// The cases fix the integer rules: an optional sign, then '$' or lower-case '0x' for hex. A
// decimal point, an inner blank, letters, a capital 'X', a prefix or sign alone, or overflow of
// the target width all give 0 but still count as present. ftSmallint keeps the low 16 bits of a
// 32-bit result, so 70000 reads as 70000 - 65536 = 4464.
TEST(DbfFieldCodecTest, ReadsTextAsInteger) {
  const IntegerReadCase cases[] = {
      {"right-aligned", 'N', "        42", ftLargeint, true, 42},
      {"negative", 'N', "       -42", ftInteger, true, -42},
      {"plus sign", 'N', "       +17", ftInteger, true, 17},
      {"decimal point gives 0", 'N', "      12.5", ftInteger, true, 0},
      {"dollar hex", 'N', "       $1F", ftInteger, true, 31},
      {"negative dollar hex", 'N', "      -$1f", ftInteger, true, -31},
      {"0x hex", 'N', "      0x1F", ftLargeint, true, 31},
      {"capital X is no prefix", 'N', "      0X1F", ftInteger, true, 0},
      {"prefix alone", 'N', "         $", ftInteger, true, 0},
      {"sign alone", 'N', "         -", ftInteger, true, 0},
      {"inner blank", 'N', "      1 2 ", ftInteger, true, 0},
      {"letters", 'N', "       abc", ftInteger, true, 0},
      {"hex digit without prefix", 'N', "        1F", ftInteger, true, 0},
      {"int32 max", 'N', "2147483647", ftInteger, true, 2147483647},
      {"int32 min", 'N', "-2147483648", ftInteger, true, std::numeric_limits<int32_t>::min()},
      {"beyond int32", 'N', "2147483648", ftInteger, true, 0},
      {"int64 max", 'N', "9223372036854775807", ftLargeint, true, std::numeric_limits<int64_t>::max()},
      {"int64 min", 'N', "-9223372036854775808", ftLargeint, true, std::numeric_limits<int64_t>::min()},
      {"beyond int64", 'N', "9223372036854775808", ftLargeint, true, 0},
      {"smallint keeps the low 16 bits", 'N', "     70000", ftSmallint, true, 70000 - 65536},
      {"smallint negative", 'N', "        -1", ftSmallint, true, -1},
      {"smallint beyond 32 bits", 'N', "5000000000", ftSmallint, true, 0},
      {"memo block number", 'M', "        12", ftInteger, true, 12},
      {"text letter", 'C', "123       ", ftInteger, true, 123},
      {"blank", 'N', "          ", ftLargeint, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    // For every other letter the field is exactly as wide as the case text, so "-2147483648" gets
    // an 11-byte field.
    const int size = c.letter == 'M' ? 10 : static_cast<int>(bytes.size());
    FieldImage field(c.letter, size, 0, bytes);
    bool present = false;
    EXPECT_EQ(ReadInteger(field, c.type, present), c.expected);
    EXPECT_EQ(present, c.present);
  }
}

// ---------------------------------------------------------------------------
// Logicals, floats

TEST(DbfFieldCodecTest, ReadsLogicals) {
  // Only 'T' and 't' read as 1; 'F', 'Y' and 'y' read as 0. '?', a blank and a zero byte are
  // absent and leave the destination at 7.
  const struct {
    std::string bytes;
    bool present;
    uint16_t expected;
  } cases[] = {
      {"T", true, 1}, {"t", true, 1}, {"F", true, 0}, {"Y", true, 0},
      {"y", true, 0}, {"?", false, 0}, {" ", false, 0}, {std::string(1, '\0'), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    FieldImage field('L', 1, 0, c.bytes);
    uint16_t dest = 7;
    EXPECT_EQ(field.Read(ftBoolean, &dest), c.present);
    EXPECT_EQ(dest, c.present ? c.expected : 7);
  }
  // '?' marks an unset logical in an L field only; as text it is a value.
  FieldImage unset('L', 1, 0, "?");
  // With a null destination only presence is reported; '?' in an L field is absent even when read
  // as text.
  EXPECT_FALSE(unset.Read(ftString, nullptr));
  // The same '?' in a C field is present when read as a boolean.
  EXPECT_TRUE(FieldImage('C', 1, 0, "?").Read(ftBoolean, nullptr));
  FieldImage text('C', 5, 0, "true ");
  uint16_t dest = 0;
  // The text "true " in a C field reads as boolean 1.
  EXPECT_TRUE(text.Read(ftBoolean, &dest));
  EXPECT_EQ(dest, 1);
}

// Precision 2 does not limit the read: "1.5E2" gives 150 and "12345.75" keeps its two decimals.
// Unparsable text such as "abc" or "1,5" still counts as present, with value 0.
TEST(DbfFieldCodecTest, ReadsTextAsFloat) {
  CodecSettings settings;
  // Fixed so that "1,5" is rejected whatever separator was in effect before.
  SetDecimalSeparator('.');
  const struct {
    std::string bytes;
    TFieldType type;
    double expected;
  } cases[] = {
      {"   -3.14", ftFloat, -3.14},    {"  1.5E2 ", ftFloat, 150.0},
      {"12345.75", ftCurrency, 12345.75}, {"     abc", ftFloat, 0.0},
      {"    1,5 ", ftFloat, 0.0},      {"       7", ftFloat, 7.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    FieldImage field('N', 8, 2, c.bytes);
    double dest = -99;
    EXPECT_TRUE(field.Read(c.type, &dest));
    EXPECT_DOUBLE_EQ(dest, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Dates

TEST(DbfFieldCodecTest, DayNumbersFollowTheGregorianCalendar) {
  // Day 1 is 1 January of year 1. The checks below show that 1900 is not a leap year and 2000 is.
  EXPECT_EQ(EncodeDayNumber(1, 1, 1), 1);
  EXPECT_EQ(EncodeDayNumber(1899, 12, 30), 693594);
  EXPECT_EQ(EncodeDayNumber(1970, 1, 1), 719163);
  EXPECT_EQ(EncodeDayNumber(2024, 2, 29), 738945);
  EXPECT_EQ(EncodeDayNumber(2000, 2, 29), 730179);
  // Any impossible date, or a year outside 1..9999, encodes to 0.
  for (const auto& invalid : {std::array<int, 3>{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31},
                              {2024, 13, 1}, {2024, 0, 1}, {2024, 1, 0}, {0, 1, 1}, {10000, 1, 1}}) {
    EXPECT_EQ(EncodeDayNumber(invalid[0], invalid[1], invalid[2]), 0)
        << invalid[0] << "-" << invalid[1] << "-" << invalid[2];
  }

  // Every day of the calendar decodes to the date that encodes to it, and the
  // dates follow each other.
  int previousYear = 1, previousMonth = 1, previousDay = 0;
  // Walks every day number up to 31 December 9999. Each must decode, re-encode to itself, and be
  // the day after the previous one. ASSERT stops at the first failure so a broken calendar does
  // not flood the log.
  const int32_t last = EncodeDayNumber(9999, 12, 31);
  for (int32_t n = 1; n <= last; ++n) {
    int y, m, d;
    ASSERT_TRUE(DecodeDayNumber(n, y, m, d)) << n;
    ASSERT_EQ(EncodeDayNumber(y, m, d), n);
    const bool nextDay = y == previousYear && m == previousMonth && d == previousDay + 1;
    const bool nextMonth = y == previousYear && m == previousMonth + 1 && d == 1;
    const bool nextYear = y == previousYear + 1 && m == 1 && d == 1;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << n;
    previousYear = y, previousMonth = m, previousDay = d;
  }
  int y = 5, m = 5, d = 5;
  // Day 0 fails to decode and sets all three outputs to zero, so 5 + 5 + 5 becomes 0.
  EXPECT_FALSE(DecodeDayNumber(0, y, m, d));
  EXPECT_EQ(y + m + d, 0);
  EXPECT_FALSE(DecodeDayNumber(last + 1, y, m, d));
}

// With today fixed in 2024 and the window left as it was found, two-digit years 0..73 land in the
// 2000s and 74..99 in the 1900s. Years of three or more digits are kept as given.
TEST(DbfFieldCodecTest, CenturyWindowPlacesTwoDigitYears) {
  CodecSettings settings;
  SetLocalDateOverride(TLocalDate{2024, 6, 1});
  const std::pair<int, int> window50[] = {{5, 2005}, {74, 1974}, {73, 2073}, {99, 1999},
                                          {0, 2000}, {100, 100}, {1999, 1999}};
  for (const auto& [year, expected] : window50) EXPECT_EQ(ApplyCenturyWindow(year), expected) << year;

  // Window 0 puts every two-digit year into the current century, so 99 becomes 2099.
  SetCenturyWindow(0);  // no window: the current century
  EXPECT_EQ(ApplyCenturyWindow(5), 2005);
  EXPECT_EQ(ApplyCenturyWindow(99), 2099);
}

// Date text is YYYYMMDD. Zero or non-digit month or day bytes give 1, as in "20240000" and
// "2024xx15". A year of one or two digits is windowed ("73" becomes 2073), while a longer one is
// literal ("099" is year 99, "990101" is year 9901). A date that does not exist is still present,
// with value 0.
TEST(DbfFieldCodecTest, ReadsDates) {
  CodecSettings settings;
  // Fixes today so that windowed years do not depend on the clock.
  SetLocalDateOverride(TLocalDate{2024, 6, 1});
  const struct {
    std::string bytes;
    bool present;
    int32_t expected;
  } cases[] = {
      {"20240229", true, EncodeDayNumber(2024, 2, 29)},
      {"19991231", true, EncodeDayNumber(1999, 12, 31)},
      {"20230229", true, 0},  // no such day, still a value
      {"00000000", true, 0},
      {"        ", false, 0},
      {"24      ", true, EncodeDayNumber(2024, 1, 1)},
      {"24  0315", true, EncodeDayNumber(2000, 3, 15)},
      {"990101  ", true, EncodeDayNumber(9901, 1, 1)},
      {"00990101", true, EncodeDayNumber(99, 1, 1)},
      {"099     ", true, EncodeDayNumber(99, 1, 1)},  // '099' is literal
      {"73      ", true, EncodeDayNumber(2073, 1, 1)},
      {"7       ", true, EncodeDayNumber(2007, 1, 1)},
      {"20240000", true, EncodeDayNumber(2024, 1, 1)},
      {"2024xx15", true, EncodeDayNumber(2024, 1, 15)},
      {"-0010101", true, 0},  // year -1 taken as 16 bits: 65535
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    FieldImage field('D', 8, 0, c.bytes);
    int32_t dest = -1;
    EXPECT_EQ(field.Read(ftDate, &dest), c.present);
    EXPECT_EQ(dest, c.present ? c.expected : -1);
  }
}

// ---------------------------------------------------------------------------
// Byte-coded letters

struct ByteCodedCase {
  const char* name;
  char letter;
  std::string hex;
  bool present;
  int64_t integer;  // 'I' and '+'
  double real;      // 'O'
};

// Each byte-coded field is read with a type unrelated to its storage (ftLargeint for integers,
// ftString for 'O'), which shows that the letter alone decides the decoding: 'I' and '+' give a
// 32-bit integer and 'O' gives a double. All-zero bytes are absent. Each present value is then
// written into a fresh image declared as ftSmallint and must reproduce the case's exact hex
// without touching the guards.
TEST(DbfFieldCodecTest, ReadsAndWritesByteCodedLetters) {
  const ByteCodedCase cases[] = {
      {"I 42", 'I', "80 00 00 2A", true, 42, 0},
      {"I -1", 'I', "7F FF FF FF", true, -1, 0},
      {"I 0", 'I', "80 00 00 00", true, 0, 0},
      {"I max", 'I', "FF FF FF FF", true, 2147483647, 0},
      {"I min + 1", 'I', "00 00 00 01", true, -2147483647, 0},
      {"I blank", 'I', "00 00 00 00", false, 0, 0},
      {"+ 1", '+', "80 00 00 01", true, 1, 0},
      {"+ blank", '+', "00 00 00 00", false, 0, 0},
      {"O 1.0", 'O', "BF F0 00 00 00 00 00 00", true, 0, 1.0},
      {"O -1.0", 'O', "40 0F FF FF FF FF FF FF", true, 0, -1.0},
      {"O +0", 'O', "80 00 00 00 00 00 00 00", true, 0, 0.0},
      {"O 2.5", 'O', "C0 04 00 00 00 00 00 00", true, 0, 2.5},
      {"O blank", 'O', "00 00 00 00 00 00 00 00", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = FromHex(c.hex);
    FieldImage field(c.letter, static_cast<int>(bytes.size()), 0, bytes);
    const bool integer = c.letter != 'O';

    // Read: the stored type does not depend on the dataset type passed.
    alignas(8) unsigned char dest[8];
    // The 0xCC fill means bytes that were not stored cannot pass for the expected value.
    std::memset(dest, 0xCC, sizeof dest);
    EXPECT_EQ(field.Read(integer ? ftLargeint : ftString, dest), c.present);
    if (c.present) {
      if (integer)
        EXPECT_EQ(*reinterpret_cast<int32_t*>(dest), c.integer);
      else
        EXPECT_EQ(*reinterpret_cast<double*>(dest), c.real);
    }
    // A null destination gives the same presence answer.
    EXPECT_EQ(field.Read(ftUnknown, nullptr), c.present);

    // Write the value back over other bytes.
    if (!c.present) continue;
    FieldImage written(c.letter, static_cast<int>(bytes.size()));
    // Integer letters take a 32-bit source whatever dataset type is passed, so the case value is
    // narrowed to int32 first.
    const int32_t i32 = static_cast<int32_t>(c.integer);
    written.Write(ftSmallint, integer ? static_cast<const void*>(&i32) : &c.real);
    EXPECT_EQ(Hex(written.Bytes()), c.hex);
    EXPECT_TRUE(written.GuardsIntact());
  }
}

// A null source clears the whole width of a byte-coded field to zeros, which then reads as absent.
// The width is 4 for 'I' and '+' and 8 for 'O' and '@'.
TEST(DbfFieldCodecTest, WritingNoValueToByteCodedLettersStoresZeros) {
  for (char letter : {'I', '+', 'O', '@'}) {
    SCOPED_TRACE(letter);
    const int size = letter == 'I' || letter == '+' ? 4 : 8;
    FieldImage field(letter, size, 0, std::string(size, '\x55'));
    field.Write(ftInteger, nullptr);
    EXPECT_EQ(field.Bytes(), std::string(size, '\0'));
    EXPECT_TRUE(field.GuardsIntact());
    EXPECT_FALSE(field.Read(ftInteger, nullptr));
  }
}

// The int32 minimum is written as four zero bytes, the same as a blank, so it reads back as
// absent. That is why the byte-coded cases stop at min + 1.
TEST(DbfFieldCodecTest, SmallestIntegerCannotBeToldFromBlank) {
  FieldImage field('I', 4);
  const int32_t value = std::numeric_limits<int32_t>::min();
  field.Write(ftInteger, &value);
  EXPECT_EQ(field.Bytes(), std::string(4, '\0'));
  EXPECT_FALSE(field.Read(ftInteger, nullptr));
}

// The reason for the byte coding: stored bytes compare like the values.
TEST(DbfFieldCodecTest, ByteCodedValuesSortLikeTheirBytes) {
  const double reals[] = {-1e300, -2.5, -1.0, -0.5, -1e-300, 0.0, 1e-300, 0.5, 1.0, 2.5, 1e300};
  const int32_t integers[] = {-2147483647, -1000, -1, 0, 1, 1000, 2147483647};
  auto encode = [](char letter, const void* value) {
    // ftUnknown is passed because the letter alone decides the encoding.
    FieldImage field(letter, letter == 'O' ? 8 : 4);
    field.Write(ftUnknown, value);
    return field.Bytes();
  };
  for (size_t i = 1; i < std::size(reals); ++i) {
    const auto lower = encode('O', &reals[i - 1]);
    const auto higher = encode('O', &reals[i]);
    EXPECT_LT(std::memcmp(lower.data(), higher.data(), 8), 0) << reals[i - 1] << " < " << reals[i];
  }
  for (size_t i = 1; i < std::size(integers); ++i) {
    const auto lower = encode('I', &integers[i - 1]);
    const auto higher = encode('I', &integers[i]);
    EXPECT_LT(std::memcmp(lower.data(), higher.data(), 4), 0) << integers[i - 1] << " < " << integers[i];
  }
}

// For '@' the test expects the double's in-memory bytes reversed on a little-endian host and
// unchanged otherwise. The value is a millisecond count: a day number times 86400000 plus
// 12:00:00.345.
TEST(DbfFieldCodecTest, DateTimeStoresTheNativeBytesReversed) {
  const double native = EncodeDayNumber(2024, 2, 29) * 86400000.0 + 12 * 3600000.0 + 345;
  FieldImage field('@', 8);
  field.Write(ftDateTime, &native);
  std::string reversed(8, '\0');
  std::memcpy(reversed.data(), &native, 8);
  if constexpr (std::endian::native == std::endian::little) std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(Hex(field.Bytes()), Hex(reversed));

  double back = 0;
  EXPECT_TRUE(field.Read(ftDateTime, &back));
  EXPECT_EQ(back, native);
  EXPECT_TRUE(field.GuardsIntact());

  // All-zero bytes are absent for '@' too.
  FieldImage blank('@', 8, 0, std::string(8, '\0'));
  EXPECT_FALSE(blank.Read(ftDateTime, &back));
}

// Only a damaged descriptor gives a byte-coded field fewer bytes than its
// encoding; the codec must stay inside them.
TEST(DbfFieldCodecTest, NarrowByteCodedFieldStaysInsideItsBytes) {
  FieldImage field('O', 4, 0, FromHex("BF F0 00 01"));
  double dest = 0;
  EXPECT_FALSE(field.Read(ftFloat, &dest));
  const double value = 1.0;
  EXPECT_THROW(field.Write(ftFloat, &value), EDbfFileError);
  EXPECT_EQ(Hex(field.Bytes()), "BF F0 00 01");
  field.Write(ftFloat, nullptr);
  EXPECT_EQ(field.Bytes(), std::string(4, '\0'));
  EXPECT_TRUE(field.GuardsIntact());
}

// ---------------------------------------------------------------------------
// Text letters written

template <typename T>
std::vector<uint8_t> Native(T value) {
  // Copies a value's in-memory bytes so a case can hold any source type as the raw buffer
  // WriteFieldValue reads.
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Includes the terminating zero, so the codec receives a C string.
std::vector<uint8_t> Native(const char* text) {
  return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
}

struct TextWriteCase {
  const char* name;
  char letter;
  int size;
  int prec;
  TFieldType type;
  // std::nullopt makes the write pass a null source.
  std::optional<std::vector<uint8_t>> source;
  std::string expected;
};

// The cases fix the writing rules. Strings are cut or blank-padded on the right. Numbers are
// right-aligned with prec decimals, rounding half away from zero. Booleans store 'T' only for
// exactly 1. Dates store YYYYMMDD with a zero-padded year. A null source blanks the field. 'M'
// stores a block number from ftInteger but blanks for ftMemo.
TEST(DbfFieldCodecTest, WritesTextLetters) {
  const TextWriteCase cases[] = {
      {"string cut to the width", 'C', 10, 0, ftString, Native("Abcdefghijkl"), "Abcdefghij"},
      {"string padded", 'C', 10, 0, ftString, Native("Ab"), "Ab        "},
      {"empty string", 'C', 4, 0, ftString, Native(""), "    "},
      {"no value", 'C', 4, 0, ftString, std::nullopt, "    "},
      {"string into a number is left-aligned", 'N', 6, 0, ftString, Native("12"), "12    "},
      {"integer right-aligned", 'N', 5, 0, ftInteger, Native(int32_t{42}), "   42"},
      {"smallint", 'N', 5, 0, ftSmallint, Native(int16_t{-7}), "   -7"},
      {"largeint fills the width", 'N', 20, 0, ftLargeint,
       Native(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {"float", 'N', 8, 2, ftFloat, Native(-3.14159), "   -3.14"},
      {"currency rounds half away", 'N', 8, 2, ftCurrency, Native(0.125), "    0.13"},
      {"float without decimals", 'F', 6, 0, ftFloat, Native(2.5), "     3"},
      {"float no value", 'N', 6, 2, ftFloat, std::nullopt, "      "},
      {"true", 'L', 1, 0, ftBoolean, Native(uint16_t{1}), "T"},
      {"false", 'L', 1, 0, ftBoolean, Native(uint16_t{0}), "F"},
      {"only 1 is true", 'L', 1, 0, ftBoolean, Native(uint16_t{2}), "F"},
      {"logical no value", 'L', 1, 0, ftBoolean, std::nullopt, " "},
      {"date", 'D', 8, 0, ftDate, Native(EncodeDayNumber(2024, 2, 29)), "20240229"},
      {"date with a short year", 'D', 8, 0, ftDate, Native(EncodeDayNumber(5, 1, 1)), "00050101"},
      {"day 0", 'D', 8, 0, ftDate, Native(int32_t{0}), "00000000"},
      {"date into a wide text", 'C', 10, 0, ftDate, Native(EncodeDayNumber(1999, 12, 31)), "19991231  "},
      {"memo block number", 'M', 10, 0, ftInteger, Native(int32_t{7}), "         7"},
      {"memo value is not text", 'M', 10, 0, ftMemo, Native(int32_t{7}), "          "},
      {"unknown letter", 'X', 5, 0, ftString, Native("abc"), "abc  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The field starts filled with '#' so padding and blanking are visible.
    FieldImage field(c.letter, c.size, c.prec, std::string(static_cast<size_t>(c.size), '#'));
    field.Write(c.type, c.source ? c.source->data() : nullptr);
    EXPECT_EQ(field.Bytes(), c.expected);
    EXPECT_TRUE(field.GuardsIntact());
  }
}

struct TooLongCase {
  const char* name;
  char letter;
  int size;
  int prec;
  TFieldType type;
  std::vector<uint8_t> source;
  const char* message;
};

// A formatted value wider than the field throws EDbfFileError naming both lengths, and the field
// and guards stay unchanged, so no partial text is stored. Example: -100 is 4 characters against a
// width of 3.
TEST(DbfFieldCodecTest, RefusesTextLongerThanTheField) {
  const TooLongCase cases[] = {
      {"integer", 'N', 5, 0, ftInteger, Native(int32_t{123456}),
       "Value is too long : 6 characters (it can't be more than 5)."},
      {"negative integer", 'N', 3, 0, ftSmallint, Native(int16_t{-100}),
       "Value is too long : 4 characters (it can't be more than 3)."},
      {"float", 'N', 6, 1, ftFloat, Native(12345.6),
       "Value is too long : 7 characters (it can't be more than 6)."},
      {"float in scientific notation", 'N', 10, 0, ftFloat, Native(1e20),
       "Value is too long : 15 characters (it can't be more than 10)."},
      {"date into a narrow text", 'C', 6, 0, ftDate, Native(EncodeDayNumber(2024, 1, 1)),
       "Value is too long : 8 characters (it can't be more than 6)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before(static_cast<size_t>(c.size), '#');
    FieldImage field(c.letter, c.size, c.prec, before);
    try {
      field.Write(c.type, c.source.data());
      ADD_FAILURE() << "no error";
    } catch (const EDbfFileError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(field.Bytes(), before);
    EXPECT_TRUE(field.GuardsIntact());
  }
}

// With ',' as the user's separator, writes still store '.', and reads accept either character.
TEST(DbfFieldCodecTest, StoredNumbersUseTheFullStopWhateverTheSeparator) {
  CodecSettings settings;
  SetDecimalSeparator(',');
  FieldImage field('N', 8, 2);
  const double value = -3.14159;
  field.Write(ftFloat, &value);
  EXPECT_EQ(field.Bytes(), "   -3.14");
  double back = 0;
  EXPECT_TRUE(field.Read(ftFloat, &back));
  EXPECT_DOUBLE_EQ(back, -3.14);

  // Text that uses the user's own separator is read too.
  field.SetBytes("    2,50");
  EXPECT_TRUE(field.Read(ftFloat, &back));
  EXPECT_DOUBLE_EQ(back, 2.5);
}

// Every letter and dataset type: a read without a destination only reports
// presence (and must not store through the null pointer).
TEST(DbfFieldCodecTest, ReadWithoutDestinationReportsPresenceOnly) {
  const struct {
    char letter;
    std::string value;
    std::string blank;
  } cases[] = {
      {'C', "Abc ", "    "},
      {'N', "  42", "    "},
      {'F', " 1.5", "    "},
      {'D', "20240229", "        "},
      {'L', "T", " "},
      {'M', "         1", "          "},
      {'B', "         1", "          "},
      {'G', "         1", "          "},
      {'I', std::string("\x80\0\0\x2A", 4), std::string(4, '\0')},
      {'+', std::string("\x80\0\0\x01", 4), std::string(4, '\0')},
      {'O', FromHex("BF F0 00 00 00 00 00 00"), std::string(8, '\0')},
      {'@', FromHex("42 CA 00 00 00 00 00 00"), std::string(8, '\0')},
      {'X', "ab  ", "    "},
  };
  const TFieldType types[] = {ftString,  ftSmallint, ftInteger, ftLargeint, ftBoolean, ftFloat,
                              ftCurrency, ftDate,    ftDateTime, ftAutoInc, ftMemo,    ftUnknown};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    FieldImage present(c.letter, static_cast<int>(c.value.size()), 0, c.value);
    FieldImage blank(c.letter, static_cast<int>(c.blank.size()), 0, c.blank);
    for (TFieldType type : types) {
      EXPECT_TRUE(present.Read(type, nullptr)) << FieldTypeName(type);
      EXPECT_FALSE(blank.Read(type, nullptr)) << FieldTypeName(type);
    }
  }
}

// Round trips through the record for every text letter's natural type.
TEST(DbfFieldCodecTest, TextValuesReadBackAsWritten) {
  CodecSettings settings;
  SetTrimLeadingBlanks(true);
  {
    // Width 10 fits -999999999 exactly.
    FieldImage field('N', 10, 0);
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{123456789}, int64_t{-999999999}}) {
      field.Write(ftLargeint, &v);
      int64_t back = 77;
      EXPECT_TRUE(field.Read(ftLargeint, &back));
      EXPECT_EQ(back, v);
    }
  }
  {
    // Four decimals are enough for each listed value to survive the trip through text.
    FieldImage field('N', 12, 4);
    for (double v : {0.0, 1.5, -1234.5678, 0.0001}) {
      field.Write(ftFloat, &v);
      double back = 77;
      EXPECT_TRUE(field.Read(ftFloat, &back));
      EXPECT_DOUBLE_EQ(back, v);
    }
  }
  {
    FieldImage field('D', 8);
    for (int32_t v : {EncodeDayNumber(1, 1, 1), EncodeDayNumber(1999, 12, 31), EncodeDayNumber(9999, 12, 31)}) {
      field.Write(ftDate, &v);
      int32_t back = 77;
      EXPECT_TRUE(field.Read(ftDate, &back));
      EXPECT_EQ(back, v);
    }
  }
  {
    FieldImage field('C', 12);
    // Nine characters, the last two high bytes, in a 12-byte field; reading drops both the two
    // leading blanks and the trailing padding.
    field.Write(ftString, "  Thai \xA1\xA2");
    // Twelve characters plus the terminator.
    char back[13];
    EXPECT_TRUE(field.Read(ftString, back));
    EXPECT_STREQ(back, "Thai \xA1\xA2");
  }
}

// ---------------------------------------------------------------------------
// Number texts

TEST(DbfFieldCodecTest, FormatsFloats) {
  // FormatDbfFloat returns unpadded text. Within the width it uses fixed notation with the
  // requested decimals, rounding half away from zero (0.125 gives "0.13"), and a value that rounds
  // to zero loses its minus sign. Wider values keep fewer significant digits or switch to exponent
  // form, and the width is not a hard limit: 1234.5678 at width 6 still gives "1234.57". 1e17 is
  // the largest value shown in fixed form; 1e18 already uses an exponent.
  const struct {
    long double value;
    int width;
    int decimals;
    const char* expected;
  } cases[] = {
      {3.14159L, 8, 2, "3.14"},
      {-3.14159L, 8, 2, "-3.14"},
      {0.5L, 10, 2, "0.50"},
      {0.0L, 10, 3, "0.000"},
      {-0.001L, 10, 2, "0.00"},  // no sign on a value that rounds to zero
      {0.125L, 10, 2, "0.13"},
      {-0.125L, 10, 2, "-0.13"},
      {2.5L, 10, 0, "3"},
      {0.006L, 10, 2, "0.01"},
      {0.004L, 10, 2, "0.00"},
      {99.96L, 10, 1, "100.0"},
      {-7.0L, 10, 0, "-7"},
      {1234.5678L, 6, 2, "1234.57"},
      {1234.5678L, 5, 2, "1234.60"},  // five significant digits, then zeros
      {1234.5678L, 0, 2, "1.2E+3"},   // at least two significant digits
      {123456.789L, 4, 2, "1.235E+5"},
      {1e20L, 10, 0, "1.000000000E+20"},
      {1e17L, 20, 0, "100000000000000000"},  // 18 digits, the most there are
      {1e18L, 20, 0, "1.00000000000000000E+18"},
      {-9.5e-7L, 20, 18, "-0.000000950000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDbfFloat(c.value, c.width, c.decimals), c.expected)
        << static_cast<double>(c.value) << " " << c.width << " " << c.decimals;
  }
}

// ParseDbfFloat accepts surrounding blanks, one sign, an exponent, and either '.' or the current
// separator as the decimal point, but not both in one text. Anything else gives 0, including inf,
// nan, hex, an empty text, an inner blank or an overflowing exponent.
TEST(DbfFieldCodecTest, ParsesFloats) {
  CodecSettings settings;
  const struct {
    const char* text;
    char separator;
    long double expected;
  } cases[] = {
      {"3.25", '.', 3.25L},     {"  -3.25 ", '.', -3.25L},  {"+1.5", '.', 1.5L},
      {"1e3", '.', 1000.0L},    {"1.5E-2", '.', 0.015L},    {".5", '.', 0.5L},
      {"5.", '.', 5.0L},        {"abc", '.', 0.0L},         {"1.2.3", '.', 0.0L},
      {"1,5", '.', 0.0L},       {"1,5", ',', 1.5L},         {"1.5", ',', 1.5L},
      {"1.5,2", ',', 0.0L},     {"1,5,2", ',', 0.0L},       {"inf", '.', 0.0L},
      {"nan", '.', 0.0L},       {"", '.', 0.0L},            {"+-1", '.', 0.0L},
      {"--1", '.', 0.0L},       {"1e", '.', 0.0L},          {"0x10", '.', 0.0L},
      {"1e99999", '.', 0.0L},   {"1 2", '.', 0.0L},         {"-0.0001", ',', -0.0001L},
  };
  for (const auto& c : cases) {
    // Set per case because each case names its own separator; CodecSettings restores the original
    // afterwards.
    SetDecimalSeparator(c.separator);
    EXPECT_DOUBLE_EQ(static_cast<double>(ParseDbfFloat(c.text)), static_cast<double>(c.expected))
        << "'" << c.text << "' with separator '" << c.separator << "'";
  }
}

// Formatting never emits ',', whatever the separator, and parsing the text lands within half a
// unit of the last decimal (plus 1e-12) of the value. Example: -0.5 at 0 decimals rounds away from
// zero to -1, exactly 0.5 off and inside the bound.
TEST(DbfFieldCodecTest, FormattedFloatsParseBack) {
  CodecSettings settings;
  for (char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    for (long double v : {0.1L, -123.456L, 98765.4321L, 1e-5L, 42.0L, -0.5L}) {
      for (int decimals : {0, 2, 6}) {
        const std::string text = FormatDbfFloat(v, 18, decimals);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_NEAR(static_cast<double>(ParseDbfFloat(text)), static_cast<double>(v),
                    0.5 * std::pow(10.0, -decimals) + 1e-12)
            << text;
      }
    }
  }
}

}  // namespace
