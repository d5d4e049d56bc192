/*
 * Stores a date as a whole day number: a TDateTime is floored, which drops any time, and the day
 * number of TDateTime zero is added; reading subtracts it again.
 */
#include "framework/TDateField.h"

#include <cmath>
#include <cstdint>

#include "framework/DateTimeText.h"
#include "framework/TDataSet.h"

TDateField::TDateField(TDataSet* dataSet) : TDateTimeField(dataSet, ftDate) {}

TDateTime TDateField::GetAsDateTime() const {
  int32_t day = 0;
  if (!GetData(&day)) return 0;
  return day - DateTimeText::kDayNumberOfDateTimeZero;
}

void TDateField::SetAsDateTime(TDateTime value) {
  const double day = std::floor(value) + DateTimeText::kDayNumberOfDateTimeZero;
  // The negated test also rejects NaN, since any comparison with NaN is false.
  if (!(day >= 1 && day <= 3652059)) InvalidValueError(std::to_string(value), "date");
  const int32_t native = static_cast<int32_t>(day);
  SetData(&native);
}

std::string TDateField::GetAsString() const {
  int32_t day = 0;
  if (!GetData(&day)) return "";
  return DateTimeText::Format(day - DateTimeText::kDayNumberOfDateTimeZero, false);
}
