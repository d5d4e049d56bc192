/*
 * Stores a boolean as a 16-bit 0 or 1 through GetData and SetData. A null value reads as false, as
 * an empty string or as a null variant. Text input goes through a fixed list of words, compared
 * without regard to ASCII case.
 */
#include "framework/TBooleanField.h"

#include "framework/AsciiText.h"

TBooleanField::TBooleanField(TDataSet* dataSet) : TField(dataSet, ftBoolean, 0) {}

bool TBooleanField::GetAsBoolean() const {
  uint16_t v = 0;
  // A null field reads as false, because GetData reports absence and the || short-circuits.
  return GetData(&v) && v != 0;
}

std::string TBooleanField::GetAsString() const {
  uint16_t v = 0;
  if (!GetData(&v)) return "";
  return v != 0 ? "True" : "False";
}

TVariant TBooleanField::GetAsVariant() const {
  uint16_t v = 0;
  if (!GetData(&v)) return TVariant::Null();
  return TVariant(v != 0);
}

void TBooleanField::SetAsBoolean(bool value) {
  const uint16_t v = value ? 1 : 0;
  SetData(&v);
}

void TBooleanField::SetAsString(const std::string& value) {
  // Empty text clears the field instead of being rejected.
  if (value.empty()) {
    Clear();
    return;
  }
  for (const char* t : {"True", "T", "Y", "Yes"})
    if (AsciiText::SameText(value, t)) return SetAsBoolean(true);
  for (const char* f : {"False", "F", "N", "No"})
    if (AsciiText::SameText(value, f)) return SetAsBoolean(false);
  InvalidValueError(value, "boolean");
}

void TBooleanField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else if (value.Type() == varString)
    SetAsString(value.ToString());
  else
    SetAsBoolean(value.ToBoolean());
}
