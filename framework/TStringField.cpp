/*
 * Reads and writes fixed-size text through one reusable buffer of Size + 1 bytes. While
 * Transliterate is on, the text is translated between the stored and display character sets. A
 * read copies the record's bytes into the buffer, forces a terminator at Size and copies out to a
 * string; a write cuts the text to Size bytes before SetData. The number, boolean and date forms
 * go through this text: getters parse it and raise on text that does not parse, and setters format
 * the value first.
 */
#include "framework/TStringField.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/DateTimeText.h"
#include "framework/NumberText.h"
#include "framework/TDataSet.h"

TStringField::TStringField(TDataSet* dataSet, int size) : TField(dataSet, ftString, size) {
  SetTransliterate(true);
}

char* TStringField::ValueBuffer() const {
  const size_t needed = static_cast<size_t>(Size()) + 1;
  // Reallocated only when Size changes; otherwise the same storage serves every record.
  if (buffer_.size() != needed) buffer_.assign(needed, 0);
  return buffer_.data();
}

bool TStringField::GetValue(std::string& value) const {
  char* buffer = ValueBuffer();
  buffer[0] = 0;
  if (!GetData(buffer)) {
    value.clear();
    return false;
  }
  // The dataset writes at most Size bytes and a zero; never trust that
  // blindly, the last byte always ends the text.
  buffer[Size()] = 0;
  if (Transliterate() && buffer[0] != 0) DataSet()->Translate(buffer, buffer, false);
  value.assign(buffer);
  return true;
}

std::string TStringField::GetAsString() const {
  std::string value;
  GetValue(value);
  return value;
}

void TStringField::SetAsString(const std::string& value) {
  char* buffer = ValueBuffer();
  // Cut to the field's size; a zero byte inside the text ends it, as it
  // would in the record.
  const size_t length = std::min(value.size(), static_cast<size_t>(Size()));
  std::memcpy(buffer, value.data(), length);
  buffer[length] = 0;
  if (Transliterate() && buffer[0] != 0) DataSet()->Translate(buffer, buffer, true);
  // Rewritten after Translate so the text still ends within the Size + 1 bytes, whatever the
  // translation did.
  buffer[Size()] = 0;
  SetData(buffer);
}

int32_t TStringField::GetAsInteger() const {
  const int64_t v = GetAsLargeInt();
  // An out-of-range value is reported as an invalid integer, not as out of range.
  if (v < INT32_MIN || v > INT32_MAX) InvalidValueError(GetAsString(), "integer");
  return static_cast<int32_t>(v);
}

int64_t TStringField::GetAsLargeInt() const {
  const std::string text = GetAsString();
  // Empty text, including a null field, reads as 0.
  if (text.empty()) return 0;
  int64_t v = 0;
  if (!NumberText::ParseInt64(text, v)) InvalidValueError(text, "integer");
  return v;
}

double TStringField::GetAsFloat() const {
  const std::string text = GetAsString();
  if (text.empty()) return 0;
  double v = 0;
  if (!NumberText::ParseDouble(text, v)) InvalidValueError(text, "floating point");
  return v;
}

bool TStringField::GetAsBoolean() const {
  const std::string text = GetAsString();
  if (text.empty()) return false;
  // Only the first character counts: "Yes" and "yellow" both read as true.
  switch (text[0]) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    default: InvalidValueError(text, "boolean");
  }
}

TDateTime TStringField::GetAsDateTime() const {
  const std::string text = GetAsString();
  if (text.empty()) return 0;
  TDateTime v = 0;
  if (!DateTimeText::Parse(text, v)) InvalidValueError(text, "date and time");
  return v;
}

TVariant TStringField::GetAsVariant() const {
  std::string value;
  if (!GetValue(value)) return TVariant::Null();
  return TVariant(std::move(value));
}

void TStringField::SetAsInteger(int32_t value) { SetAsString(std::to_string(value)); }
void TStringField::SetAsLargeInt(int64_t value) { SetAsString(std::to_string(value)); }
void TStringField::SetAsFloat(double value) { SetAsString(NumberText::FormatDouble(value, 15)); }
void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "True" : "False"); }
void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeText::Format(value, true)); }

void TStringField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else
    SetAsString(value.ToString());
}
