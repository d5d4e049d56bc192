/*
 * Converts between calendar dates, a day count where 1 January of year 1 is day 1, TDateTime
 * values (days counted from kDayNumberOfDateTimeZero, with the time as the fraction) and text.
 * DayNumber and DecodeDayNumber accept only the years 1 to 9999. They shift Hinnant's Unix-based
 * day counts by kDayNumberOfUnixZero. Format and Parse use those two to turn values into ISO-style
 * text with a fixed layout and back.
 */
#include "framework/DateTimeText.h"

#include <cmath>
#include <cstdio>

namespace DateTimeText {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method):
// exact integer arithmetic over the 400-year cycle, no tables.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts the year from March, so the leap day falls last and the day-of-year formula needs no
  // leap test; January and February belong to the previous year.
  y -= m <= 2;
  // Floors the division for negative years, so that each era starts on a 400-year boundary.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Day number of 1970-01-01 in the native form.
constexpr int64_t kDayNumberOfUnixZero = 719163;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool ReadDigits(std::string_view text, size_t pos, size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

int32_t DayNumber(int year, int month, int day) {
  // The month is range-checked before DaysInMonth runs, because that function indexes its table by
  // month - 1. Example: 1970-01-01 gives DaysFromCivil 0 and so day 719163; month 13 returns 0,
  // which no valid date produces.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 0;
  return static_cast<int32_t>(DaysFromCivil(year, month, day) + kDayNumberOfUnixZero);
}

bool DecodeDayNumber(int32_t dayNumber, int& year, int& month, int& day) {
  // 3652059 is 31 December 9999.
  if (dayNumber < 1 || dayNumber > 3652059) {
    year = month = day = 0;
    return false;
  }
  // CivilFromDays counts from Unix day 0, so the native number is shifted back first.
  CivilFromDays(dayNumber - kDayNumberOfUnixZero, year, month, day);
  return true;
}

std::string Format(TDateTime value, bool withTime) {
  if (!std::isfinite(value)) return "";
  // Round to the millisecond first, so 0.99999999 of a day does not print
  // as 23:59:59 of the wrong day or as 24:00:00.
  const double totalMs = std::round(value * kMsPerDay);
  // Floor, not truncation: -0.25 gives day -1 with 64800000 ms (18:00:00), so the time of day
  // always stays between 0 and 24 hours.
  const double dayPart = std::floor(totalMs / kMsPerDay);
  const double ms = totalMs - dayPart * kMsPerDay;
  const double dayNumber = dayPart + kDayNumberOfDateTimeZero;
  int y = 0, m = 0, d = 0;
  // The range is tested on the double before the cast to int32_t, so the cast never sees a value
  // it cannot hold.
  if (dayNumber < 1 || dayNumber > 3652059 || !DecodeDayNumber(static_cast<int32_t>(dayNumber), y, m, d)) return "";
  char text[32];
  if (!withTime) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  } else {
    const int seconds = static_cast<int>(ms / 1000);
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  return text;
}

bool Parse(std::string_view text, TDateTime& value) {
  int y = 0, m = 0, d = 0;
  // Fixed positions: digits at 0-3, 5-6 and 8-9, with '-' at 4 and 7; ReadDigits rejects any
  // non-digit, including a sign.
  if (text.size() < 10 || !ReadDigits(text, 0, 4, y) || text[4] != '-' || !ReadDigits(text, 5, 2, m) ||
      text[7] != '-' || !ReadDigits(text, 8, 2, d))
    return false;
  const int32_t day = DayNumber(y, m, d);
  if (day == 0) return false;
  int hh = 0, nn = 0, ss = 0;
  // Only lengths 10, 16 and 19 get through; any other length fails on a ReadDigits bounds check,
  // the size < 16 test or the != 19 test.
  if (text.size() > 10) {
    if ((text[10] != ' ' && text[10] != 'T') || !ReadDigits(text, 11, 2, hh) || text.size() < 16 ||
        text[13] != ':' || !ReadDigits(text, 14, 2, nn))
      return false;
    if (text.size() > 16 && (text[16] != ':' || !ReadDigits(text, 17, 2, ss) || text.size() != 19)) return false;
    if (hh > 23 || nn > 59 || ss > 59) return false;
  }
  // Example: 1899-12-30 12:00 is day 693594, so the value is 0 + 43200 / 86400.0 = 0.5.
  value = (day - kDayNumberOfDateTimeZero) + (hh * 3600 + nn * 60 + ss) / 86400.0;
  return true;
}

}  // namespace DateTimeText
