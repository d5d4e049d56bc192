#include "dbf/DbfFieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "dbf/DbfMessages.h"
#include "dbf/EDbfFile.h"
#include "platform/DecimalSeparator.h"
#include "platform/LocalDate.h"

namespace {

bool trimLeadingBlanks = false;
int16_t centuryWindow = 50;

// Control bytes and zero bytes pad fields just like spaces do.
inline bool IsBlank(uint8_t c) { return c <= 0x20; }

// The byte-coded letters are big-endian whatever the host is.
inline uint32_t LoadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline uint64_t LoadBigEndian64(const uint8_t* p) {
  return (uint64_t{LoadBigEndian32(p)} << 32) | LoadBigEndian32(p + 4);
}

inline void StoreBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline void StoreBigEndian64(uint8_t* p, uint64_t v) {
  StoreBigEndian32(p, static_cast<uint32_t>(v >> 32));
  StoreBigEndian32(p + 4, static_cast<uint32_t>(v));
}

// Native values live in record buffers at any alignment.
template <typename T>
inline void StoreNative(void* dest, T value) {
  std::memcpy(dest, &value, sizeof value);
}

template <typename T>
inline T LoadNative(const void* src) {
  T value;
  std::memcpy(&value, src, sizeof value);
  return value;
}

inline int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Optional sign, then decimal digits, or hexadecimal ones after '$' or "0x".
// False for anything else, an empty number or a value outside the range.
bool ParseInteger(const char* p, const char* last, int64_t minValue, int64_t maxValue,
                  int64_t& result) {
  bool negative = false;
  if (p < last && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  unsigned base = 10;
  if (p < last && *p == '$') {
    base = 16;
    ++p;
  } else if (last - p >= 2 && p[0] == '0' && p[1] == 'x') {
    base = 16;
    p += 2;
  }
  if (p == last) return false;
  const uint64_t limit =
      negative ? uint64_t{0} - static_cast<uint64_t>(minValue) : static_cast<uint64_t>(maxValue);
  uint64_t magnitude = 0;
  for (; p < last; ++p) {
    const int digit = DigitValue(*p);
    if (static_cast<unsigned>(digit) >= base) return false;
    if (magnitude > (limit - static_cast<uint64_t>(digit)) / base) return false;
    magnitude = magnitude * base + static_cast<uint64_t>(digit);
  }
  // Modular conversion: exact for the most negative value as well.
  result = negative ? static_cast<int64_t>(uint64_t{0} - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// A date component: its integer, or |fallback| when the text is not one.
int DateComponent(const char* first, const char* last, int fallback) {
  int64_t value = 0;
  if (!ParseInteger(first, last, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max(), value))
    return fallback;
  return static_cast<int>(value);
}

// "yyyymmdd" (possibly shorter, or malformed) to a day number; 0 when the
// parts do not make a date.
int32_t ParseDateText(const char* t, size_t length) {
  auto part = [&](size_t from, size_t count, const char*& first, const char*& last) {
    first = t + (from < length ? from : length);
    last = t + (from + count < length ? from + count : length);
  };
  const char* first;
  const char* last;
  part(6, 2, first, last);
  int day = DateComponent(first, last, 1);
  part(4, 2, first, last);
  int month = DateComponent(first, last, 1);
  part(0, 4, first, last);
  int year = static_cast<uint16_t>(DateComponent(first, last, 0));
  if (day == 0) day = 1;
  if (month == 0) month = 1;
  if (year < 100) {
    // Only a year written with one or two characters is a two-digit year;
    // "0099" means the year 99.
    while (first < last && IsBlank(static_cast<uint8_t>(*first))) ++first;
    while (last > first && IsBlank(static_cast<uint8_t>(last[-1]))) --last;
    const auto written = last - first;
    if (written == 1 || written == 2) year = ApplyCenturyWindow(year);
  }
  return EncodeDayNumber(year, month, day);
}

// Fills |text| (at least 8 bytes) with the date of |dayNumber| as
// "yyyymmdd".  Day numbers outside the calendar give "00000000", which reads
// back as day 0.
void FormatDateText(int32_t dayNumber, char* text) {
  int year, month, day;
  DecodeDayNumber(dayNumber, year, month, day);
  const int parts[3][2] = {{year, 4}, {month, 2}, {day, 2}};
  for (const auto& part : parts) {
    int value = part[0];
    for (int i = part[1] - 1; i >= 0; --i) {
      text[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    text += part[1];
  }
}

bool ReadByteCoded(char letter, const uint8_t* field, int32_t size, void* dest) {
  if (letter == 'I' || letter == '+') {
    if (size < 4) return false;
    const uint32_t raw = LoadBigEndian32(field);
    if (raw == 0) return false;
    if (dest) StoreNative(dest, static_cast<int32_t>(raw ^ 0x80000000u));
    return true;
  }
  if (size < 8) return false;
  const uint64_t raw = LoadBigEndian64(field);
  if (raw == 0) return false;
  if (!dest) return true;
  if (letter == '@') {
    StoreNative(dest, raw);
    return true;
  }
  double value;
  if ((raw >> 63) == 0) {
    const uint64_t bits = ~raw;
    std::memcpy(&value, &bits, sizeof value);
  } else {
    std::memcpy(&value, &raw, sizeof value);
    value = -value;
  }
  StoreNative(dest, value);
  return true;
}

void WriteByteCoded(char letter, uint8_t* field, int32_t size, const void* src) {
  const int32_t needed = (letter == 'I' || letter == '+') ? 4 : 8;
  if (!src) {
    std::memset(field, 0, static_cast<size_t>(size < needed ? (size > 0 ? size : 0) : needed));
    return;
  }
  // A descriptor narrower than the encoding (only a damaged header gives
  // one) cannot take the value.
  if (size < needed) throw EDbfFileError(DbfMessages::ValueTooLong(needed, size));
  if (needed == 4) {
    StoreBigEndian32(field, static_cast<uint32_t>(LoadNative<int32_t>(src)) ^ 0x80000000u);
    return;
  }
  if (letter == '@') {
    StoreBigEndian64(field, LoadNative<uint64_t>(src));
    return;
  }
  const double value = LoadNative<double>(src);
  uint64_t bits;
  if (value >= 0) {
    const double negated = value * -1;
    std::memcpy(&bits, &negated, sizeof bits);
  } else {
    std::memcpy(&bits, &value, sizeof bits);
    bits = ~bits;
  }
  StoreBigEndian64(field, bits);
}

bool IsByteCoded(char letter) {
  return letter == 'I' || letter == '+' || letter == 'O' || letter == '@';
}

// Rounds the decimal digits |digits| (most significant first, |count| of
// them, value 0.d1d2... x 10^(exponent + 1)) to |keep| digits, half away
// from zero.  Returns the number of digits left; a carry out of the first
// digit shifts everything right and raises |exponent|.
int RoundDigits(char* digits, int count, int keep, int& exponent) {
  if (keep >= count) return count;
  if (keep < 0) return 0;
  const bool up = digits[keep] >= '5';
  if (!up) return keep;
  int i = keep - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
    return keep;
  }
  // All kept digits were nines (or none were kept): the value becomes 10^k.
  std::memmove(digits + 1, digits, static_cast<size_t>(keep));
  digits[0] = '1';
  ++exponent;
  return keep + 1;
}

}  // namespace

bool TrimLeadingBlanks() { return trimLeadingBlanks; }
void SetTrimLeadingBlanks(bool value) { trimLeadingBlanks = value; }

int16_t CenturyWindow() { return centuryWindow; }
void SetCenturyWindow(int16_t years) { centuryWindow = years; }

bool ReadFieldValue(const TDbfFieldDef& def, TFieldType type, void* dest, const uint8_t* record) {
  const char letter = def.NativeFieldType();
  const int32_t size = def.Size();
  const uint8_t* first = record + def.Offset;
  if (IsByteCoded(letter)) return ReadByteCoded(letter, first, size, dest);

  if (size <= 0) return false;
  const uint8_t* last = first + size;
  while (last > first && IsBlank(last[-1])) --last;
  if (type != ftString || trimLeadingBlanks)
    while (first < last && IsBlank(*first)) ++first;
  if (first == last) return false;
  // '?' is the format's mark of a logical that was never set: no value, not
  // false.
  if (letter == 'L' && last - first == 1 && *first == '?') return false;
  if (!dest) return true;

  const char* text = reinterpret_cast<const char*>(first);
  const char* end = reinterpret_cast<const char*>(last);
  switch (type) {
    case ftString: {
      const void* zero = std::memchr(text, 0, static_cast<size_t>(end - text));
      const size_t length = static_cast<size_t>((zero ? static_cast<const char*>(zero) : end) - text);
      std::memcpy(dest, text, length);
      static_cast<char*>(dest)[length] = '\0';
      break;
    }
    case ftSmallint:
    case ftInteger: {
      int64_t value = 0;
      if (!ParseInteger(text, end, std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max(), value))
        value = 0;
      if (type == ftSmallint)
        StoreNative(dest, static_cast<int16_t>(value));
      else
        StoreNative(dest, static_cast<int32_t>(value));
      break;
    }
    case ftLargeint: {
      int64_t value = 0;
      if (!ParseInteger(text, end, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max(), value))
        value = 0;
      StoreNative(dest, value);
      break;
    }
    case ftBoolean:
      StoreNative(dest, static_cast<uint16_t>(*text == 'T' || *text == 't' ? 1 : 0));
      break;
    case ftFloat:
    case ftCurrency:
      StoreNative(dest, static_cast<double>(ParseDbfFloat(std::string_view(text, static_cast<size_t>(end - text)))));
      break;
    case ftDate:
      StoreNative(dest, ParseDateText(text, static_cast<size_t>(end - text)));
      break;
    default:
      break;
  }
  return true;
}

void WriteFieldValue(const TDbfFieldDef& def, TFieldType type, uint8_t* record, const void* src) {
  const char letter = def.NativeFieldType();
  uint8_t* field = record + def.Offset;
  if (IsByteCoded(letter)) {
    WriteByteCoded(letter, field, def.Size(), src);
    return;
  }

  const size_t width = def.Size() > 0 ? static_cast<size_t>(def.Size()) : 0;
  const char* text = "";
  size_t length = 0;
  bool rightAligned = false;
  char buffer[32];
  std::string formatted;
  if (src) {
    switch (type) {
      case ftString:
        text = static_cast<const char*>(src);
        length = std::strlen(text);
        if (length > width) length = width;
        break;
      case ftSmallint:
      case ftInteger:
      case ftLargeint: {
        const int64_t value = type == ftSmallint  ? LoadNative<int16_t>(src)
                              : type == ftInteger ? LoadNative<int32_t>(src)
                                                  : LoadNative<int64_t>(src);
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text = buffer;
        length = static_cast<size_t>(result.ptr - buffer);
        rightAligned = true;
        break;
      }
      case ftBoolean:
        text = LoadNative<uint16_t>(src) == 1 ? "T" : "F";
        length = 1;
        break;
      case ftFloat:
      case ftCurrency:
        formatted = FormatDbfFloat(LoadNative<double>(src), static_cast<int>(width), def.Prec());
        text = formatted.data();
        length = formatted.size();
        rightAligned = true;
        break;
      case ftDate:
        FormatDateText(LoadNative<int32_t>(src), buffer);
        text = buffer;
        length = 8;
        break;
      default:
        break;
    }
  }
  if (length > width) throw EDbfFileError(DbfMessages::ValueTooLong(static_cast<int>(length), static_cast<int>(width)));

  const size_t padding = width - length;
  if (rightAligned) {
    std::memset(field, ' ', padding);
    std::memcpy(field + padding, text, length);
  } else {
    std::memcpy(field, text, length);
    std::memset(field + length, ' ', padding);
  }
}

long double ParseDbfFloat(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(static_cast<uint8_t>(text[begin]))) ++begin;
  while (end > begin && IsBlank(static_cast<uint8_t>(text[end - 1]))) --end;
  if (begin < end && text[begin] == '+') {
    ++begin;
    if (begin < end && text[begin] == '-') return 0;  // "+-1" is no number
  }
  if (begin == end) return 0;

  // Bring the text into the one form from_chars reads: '.' as the point.  The
  // first '.' is the point whatever the user's separator; the separator
  // itself is accepted too.  Everything not part of a plain decimal number is
  // refused here, so that "inf" and "nan" do not slip through.
  const char separator = DecimalSeparator();
  char local[64];
  std::string large;
  char* normal = local;
  const size_t length = end - begin;
  if (length > sizeof local) {
    large.resize(length);
    normal = large.data();
  }
  bool seenDot = false;
  for (size_t i = 0; i < length; ++i) {
    char c = text[begin + i];
    if (c == '.') {
      if (seenDot) return 0;
      seenDot = true;
    } else if (c == separator) {
      c = '.';
    } else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return 0;
    }
    normal[i] = c;
  }

  long double value = 0;
  const auto result = std::from_chars(normal, normal + length, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != normal + length) return 0;
  return value;
}

std::string FormatDbfFloat(long double value, int width, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const int limit = width < 2 ? 2 : (width > 18 ? 18 : width);
  if (decimals < 0) decimals = 0;

  // 21 significant digits are more than a long double holds, so rounding
  // them once more below is as good as rounding the binary value.
  char scientific[64];
  const auto printed = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                     std::chars_format::scientific, 20);
  char digits[32];
  int count = 0;
  const char* p = scientific;
  for (; p < printed.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), printed.ptr, exponent);

  // Keep at most |limit| significant digits, and none beyond the decimals.
  const int integerDigits = exponent + 1;
  int keep = integerDigits + decimals;
  if (keep > limit) keep = limit;
  count = RoundDigits(digits, count, keep, exponent);
  bool zero = true;
  for (int i = 0; i < count; ++i)
    if (digits[i] != '0') zero = false;

  std::string result;
  if (value < 0 && !zero) result += '-';
  if (exponent + 1 > limit) {
    // Too many integer digits for the precision: scientific notation, with
    // the precision as its number of significant digits.
    result += digits[0];
    result += '.';
    for (int i = 1; i < limit; ++i) result += i < count ? digits[i] : '0';
    char text[16];
    const auto written = std::to_chars(text, text + sizeof text, exponent < 0 ? -exponent : exponent);
    result += exponent < 0 ? "E-" : "E+";
    result.append(text, written.ptr);
    return result;
  }

  auto digitAt = [&](int i) { return i >= 0 && i < count ? digits[i] : '0'; };
  if (exponent < 0) {
    result += '0';
  } else {
    for (int i = 0; i <= exponent; ++i) result += digitAt(i);
  }
  if (decimals > 0) {
    result += '.';
    for (int k = 1; k <= decimals; ++k) result += digitAt(exponent + k);
  }
  return result;
}

int ApplyCenturyWindow(int year) {
  if (year >= 100) return year;
  const int start = static_cast<uint16_t>(LocalDate().Year - centuryWindow);
  year += start / 100 * 100;
  if (centuryWindow > 0 && year < start) year += 100;
  return year;
}

namespace {
constexpr int kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
}  // namespace

int32_t EncodeDayNumber(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return 0;
  const auto& before = kDaysBefore[IsLeapYear(year) ? 1 : 0];
  if (day > before[month] - before[month - 1]) return 0;
  const int y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400 + before[month - 1] + day;
}

bool DecodeDayNumber(int32_t dayNumber, int& year, int& month, int& day) {
  year = month = day = 0;
  if (dayNumber < 1 || dayNumber > EncodeDayNumber(9999, 12, 31)) return false;
  int n = dayNumber - 1;  // days since 1 January 0001
  const int cycles400 = n / 146097;
  n %= 146097;
  int cycles100 = n / 36524;
  if (cycles100 == 4) cycles100 = 3;  // the last day of a 400-year cycle
  n -= cycles100 * 36524;
  const int cycles4 = n / 1461;
  n %= 1461;
  int years = n / 365;
  if (years == 4) years = 3;  // the last day of a leap year
  n -= years * 365;
  year = cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1;
  const auto& before = kDaysBefore[IsLeapYear(year) ? 1 : 0];
  month = 1;
  while (n >= before[month]) ++month;
  day = n - before[month - 1] + 1;
  return true;
}
