/*
 * Handles 32-bit integer columns, and 16-bit ones through DataSize. ReadValue reads the native
 * width and widens it to int32_t. StoreValue checks the value against minValue_..maxValue_ and
 * narrows it back. Each setter that stores a value reaches StoreValue: floats after rounding, text
 * after parsing as int64_t. Getters turn null into 0, empty text or a null variant.
 */
#include "framework/TIntegerField.h"

#include <cmath>
#include <climits>
#include <cstdint>

#include "framework/DbMessages.h"
#include "framework/NumberText.h"
#include "framework/TDataSet.h"

// Starts with the full int32_t range; subclasses narrow it with SetRange.
TIntegerField::TIntegerField(TDataSet* dataSet, TFieldType type)
    : TField(dataSet, type, 0), minValue_(INT32_MIN), maxValue_(INT32_MAX) {}

void TIntegerField::SetRange(int64_t minValue, int64_t maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
}

bool TIntegerField::ReadValue(int32_t& value) const {
  // The native form depends on the type: 16 bits for smallint, 32 for the
  // others.
  if (DataSize() == 2) {
    int16_t v = 0;
    const bool present = GetData(&v);
    value = present ? v : 0;
    return present;
  }
  value = 0;
  const bool present = GetData(&value);
  if (!present) value = 0;
  return present;
}

int32_t TIntegerField::GetAsInteger() const {
  int32_t v = 0;
  ReadValue(v);
  return v;
}

int64_t TIntegerField::GetAsLargeInt() const { return GetAsInteger(); }
double TIntegerField::GetAsFloat() const { return GetAsInteger(); }

std::string TIntegerField::GetAsString() const {
  int32_t v = 0;
  return ReadValue(v) ? std::to_string(v) : std::string();
}

TVariant TIntegerField::GetAsVariant() const {
  int32_t v = 0;
  return ReadValue(v) ? TVariant(static_cast<int64_t>(v)) : TVariant::Null();
}

void TIntegerField::StoreValue(int64_t value) {
  if (value < minValue_ || value > maxValue_)
    DatabaseError(DbMessages::ValueOutOfRange(std::to_string(value), FieldName(), minValue_, maxValue_), DataSet());
  if (DataSize() == 2) {
    // The range check above keeps the value within minValue_..maxValue_, which for smallint is
    // -32768..32767, so the narrowing keeps it.
    const int16_t v = static_cast<int16_t>(value);
    SetData(&v);
  } else {
    const int32_t v = static_cast<int32_t>(value);
    SetData(&v);
  }
}

void TIntegerField::SetAsInteger(int32_t value) { StoreValue(value); }
void TIntegerField::SetAsLargeInt(int64_t value) { StoreValue(value); }

void TIntegerField::SetAsFloat(double value) {
  // Rounding is half away from zero: 2.5 stores 3 and -2.5 stores -3. Checking the double first
  // keeps the int64_t conversion defined, and the message shows the unrounded value.
  const double rounded = std::round(value);
  if (!(rounded >= static_cast<double>(minValue_) && rounded <= static_cast<double>(maxValue_)))
    DatabaseError(DbMessages::ValueOutOfRange(NumberText::FormatDouble(value, 15), FieldName(), minValue_, maxValue_),
                  DataSet());
  StoreValue(static_cast<int64_t>(rounded));
}

void TIntegerField::SetAsString(const std::string& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  int64_t v = 0;
  if (!NumberText::ParseInt64(value, v)) InvalidValueError(value, "integer");
  StoreValue(v);
}

void TIntegerField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else if (value.Type() == varString)
    SetAsString(value.ToString());
  else
    SetAsFloat(value.ToDouble());
}
