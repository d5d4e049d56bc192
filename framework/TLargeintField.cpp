/*
 * Stores an int64_t for each record. A read narrowed to int32_t raises the out-of-range error.
 * Doubles are rounded and checked against the int64_t range before conversion, and text is parsed
 * as an int64_t. SetAsVariant keeps integer and boolean variants exact instead of routing them
 * through double.
 */
#include "framework/TLargeintField.h"

#include <climits>
#include <cmath>

#include "framework/DbMessages.h"
#include "framework/NumberText.h"
#include "framework/TDataSet.h"

TLargeintField::TLargeintField(TDataSet* dataSet) : TField(dataSet, ftLargeint, 0) {}

int64_t TLargeintField::GetAsLargeInt() const {
  int64_t v = 0;
  return GetData(&v) ? v : 0;
}

int32_t TLargeintField::GetAsInteger() const {
  const int64_t v = GetAsLargeInt();
  // E.g. 3000000000 exceeds 2147483647 and raises instead of wrapping.
  if (v < INT32_MIN || v > INT32_MAX)
    DatabaseError(DbMessages::ValueOutOfRange(std::to_string(v), FieldName(), INT32_MIN, INT32_MAX), DataSet());
  return static_cast<int32_t>(v);
}

double TLargeintField::GetAsFloat() const { return static_cast<double>(GetAsLargeInt()); }

std::string TLargeintField::GetAsString() const {
  int64_t v = 0;
  return GetData(&v) ? std::to_string(v) : std::string();
}

TVariant TLargeintField::GetAsVariant() const {
  int64_t v = 0;
  return GetData(&v) ? TVariant(v) : TVariant::Null();
}

void TLargeintField::SetAsLargeInt(int64_t value) { SetData(&value); }
void TLargeintField::SetAsInteger(int32_t value) { SetAsLargeInt(value); }

void TLargeintField::SetAsFloat(double value) {
  const double rounded = std::round(value);
  // 2^63 exactly is out of range; anything below it converts safely.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
    DatabaseError(DbMessages::ValueOutOfRange(NumberText::FormatDouble(value, 15), FieldName(), LLONG_MIN, LLONG_MAX),
                  DataSet());
  SetAsLargeInt(static_cast<int64_t>(rounded));
}

void TLargeintField::SetAsString(const std::string& value) {
  // Empty text clears the field to null instead of storing 0.
  if (value.empty()) {
    Clear();
    return;
  }
  int64_t v = 0;
  if (!NumberText::ParseInt64(value, v)) InvalidValueError(value, "integer");
  SetAsLargeInt(v);
}

// Integers go through ToInt64, which keeps values above 2^53 exact where a double would round
// them; booleans give 1 or 0.
void TLargeintField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else if (value.Type() == varInt64 || value.Type() == varBoolean)
    SetAsLargeInt(value.ToInt64());
  else if (value.Type() == varString)
    SetAsString(value.ToString());
  else
    SetAsFloat(value.ToDouble());
}
