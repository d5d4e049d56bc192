/*
 * Stores a double for each record and converts it to the other access forms. Integer reads are
 * rounded half away from zero and range-checked, and text uses precision_ significant digits. A
 * null reads as 0, empty text or a null variant. Each setter that stores a value ends in
 * SetAsFloat, which refuses infinities and NaN before SetData.
 */
#include "framework/TFloatField.h"

#include <cmath>

#include "framework/DbMessages.h"
#include "framework/NumberText.h"
#include "framework/TDataSet.h"

TFloatField::TFloatField(TDataSet* dataSet, TFieldType type) : TField(dataSet, type, 0) {}

double TFloatField::GetAsFloat() const {
  double v = 0;
  return GetData(&v) ? v : 0;
}

int64_t TFloatField::GetAsLargeInt() const {
  const double v = std::round(GetAsFloat());
  // The negated comparison also rejects NaN, and 2^63 itself is excluded because it does not fit
  // in int64_t. E.g. 2.5 rounds to 3.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
    DatabaseError(DbMessages::FieldAccess(FieldName(), "LargeInt"), DataSet());
  return static_cast<int64_t>(v);
}

int32_t TFloatField::GetAsInteger() const {
  const double v = std::round(GetAsFloat());
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) DatabaseError(DbMessages::FieldAccess(FieldName(), "Integer"), DataSet());
  return static_cast<int32_t>(v);
}

std::string TFloatField::GetAsString() const {
  double v = 0;
  return GetData(&v) ? NumberText::FormatDouble(v, precision_) : std::string();
}

TVariant TFloatField::GetAsVariant() const {
  double v = 0;
  return GetData(&v) ? TVariant(v) : TVariant::Null();
}

void TFloatField::SetAsFloat(double value) {
  if (!std::isfinite(value)) InvalidValueError(NumberText::FormatDouble(value, 15), "floating point");
  SetData(&value);
}

void TFloatField::SetAsInteger(int32_t value) { SetAsFloat(value); }
void TFloatField::SetAsLargeInt(int64_t value) { SetAsFloat(static_cast<double>(value)); }

void TFloatField::SetAsString(const std::string& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  double v = 0;
  // Text that does not parse goes to InvalidValueError and is not stored.
  if (!NumberText::ParseDouble(value, v)) InvalidValueError(value, "floating point");
  SetAsFloat(v);
}

void TFloatField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else if (value.Type() == varString)
    SetAsString(value.ToString());
  else
    SetAsFloat(value.ToDouble());
}
