// Calendar arithmetic and the text form of dates, for the date fields and
// the variant.  Independent of the locale and the time zone: the values are
// plain calendar dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/DbTypes.h"

namespace DateTimeText {

// The native date form: 1 January 0001 = day 1; 30 December 1899 (TDateTime
// 0) = day 693594.
constexpr int32_t kDayNumberOfDateTimeZero = 693594;
constexpr double kMsPerDay = 86400000.0;

// 0 when the date is not a valid Gregorian date of the years 1 to 9999.
int32_t DayNumber(int year, int month, int day);
// False (all three 0) outside those years.
bool DecodeDayNumber(int32_t dayNumber, int& year, int& month, int& day);

// "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss".  A value outside the years 1 to
// 9999 gives "".
std::string Format(TDateTime value, bool withTime);
// Reads "yyyy-mm-dd" optionally followed by " hh:nn" or " hh:nn:ss" (or a
// 'T' instead of the blank).  False when the text is not such a date.
bool Parse(std::string_view text, TDateTime& value);

}  // namespace DateTimeText
