/*
 * Converts between TDateTime days and the native millisecond count. The text, float and variant
 * setters all route through the virtual SetAsDateTime, so a date subclass's override applies to
 * them too.
 */
#include "framework/TDateTimeField.h"

#include <cmath>

#include "framework/DateTimeText.h"
#include "framework/TDataSet.h"

using DateTimeText::kDayNumberOfDateTimeZero;
using DateTimeText::kMsPerDay;

TDateTimeField::TDateTimeField(TDataSet* dataSet, TFieldType type) : TField(dataSet, type, 0) {}

TDateTime TDateTimeField::GetAsDateTime() const {
  double native = 0;
  if (!GetData(&native)) return 0;
  // A null field reads as 0, TDateTime zero.
  return native / kMsPerDay - kDayNumberOfDateTimeZero;
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
  // NaN and infinities are refused before they reach the stored count.
  if (!std::isfinite(value)) InvalidValueError("", "date and time");
  // Whole milliseconds, as the native form counts them.
  const double native = std::round((value + kDayNumberOfDateTimeZero) * kMsPerDay);
  SetData(&native);
}

std::string TDateTimeField::GetAsString() const {
  if (IsNull()) return "";
  // Includes the time only for ftDateTime columns.
  return DateTimeText::Format(GetAsDateTime(), DataType() == ftDateTime);
}

TVariant TDateTimeField::GetAsVariant() const {
  if (IsNull()) return TVariant::Null();
  return TVariant::FromDateTime(GetAsDateTime());
}

void TDateTimeField::SetAsString(const std::string& value) {
  // Empty text means no value rather than a parse error.
  if (value.empty()) {
    Clear();
    return;
  }
  TDateTime v = 0;
  if (!DateTimeText::Parse(value, v)) InvalidValueError(value, "date and time");
  SetAsDateTime(v);
}

void TDateTimeField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else
    SetAsDateTime(value.ToDateTime());
}
