// A small variant: the value type of Locate keys and of TField::AsVariant.
//
// It holds nothing (empty), null, a boolean, a 64-bit integer, a double, an
// 8-bit text (bytes in the table's code page, never assumed UTF-8), a
// date-time (TDateTime, days since 30 December 1899), or a one-dimensional
// array of variants (the keys of a multi-field Locate).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "framework/DbTypes.h"

enum TVarType { varEmpty, varNull, varBoolean, varInt64, varDouble, varString, varDate, varArray };

class TVariant {
 public:
  TVariant() = default;  // empty
  TVariant(bool value) : type_(varBoolean), value_(value) {}
  TVariant(int value) : type_(varInt64), value_(static_cast<int64_t>(value)) {}
  TVariant(int64_t value) : type_(varInt64), value_(value) {}
  TVariant(double value) : type_(varDouble), value_(value) {}
  TVariant(const char* value) : type_(varString), value_(std::string(value)) {}
  TVariant(std::string value) : type_(varString), value_(std::move(value)) {}
  TVariant(std::vector<TVariant> elements) : type_(varArray), value_(std::move(elements)) {}

  static TVariant Null();
  static TVariant FromDateTime(TDateTime value);
  // A one-dimensional array of the given elements, as for Locate on
  // several fields: TVariant::Array({"abc", 42}).
  static TVariant Array(std::vector<TVariant> elements);

  TVarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNull() const { return type_ == varNull; }
  // Empty or null: "no value".
  bool IsClear() const { return type_ == varEmpty || type_ == varNull; }
  bool IsArray() const { return type_ == varArray; }

  // Array access.  ArrayHighBound() is the index of the last element (-1 for
  // an empty array); for a value that is not an array both raise the
  // conversion error.
  int ArrayHighBound() const;
  const TVariant& operator[](int index) const;

  // Conversions.  Each raises EDatabaseError with the conversion text
  // ("Could not convert variant of type (X) into type (Y)") when the value
  // cannot become the asked type.  Empty and null give "" for text; for the
  // other types they raise, since there is no honest number for "nothing".
  std::string ToString() const;
  int64_t ToInt64() const;
  double ToDouble() const;
  bool ToBoolean() const;
  TDateTime ToDateTime() const;

  // Equality as Locate uses it: clear values equal only clear values;
  // numbers, booleans and date-times compare by numeric value; text compares
  // with text byte for byte, and with a number by reading the text as one
  // (text that is not a number is simply unequal); arrays element by element.
  bool Equals(const TVariant& other) const;
  friend bool operator==(const TVariant& a, const TVariant& b) { return a.Equals(b); }

  // The type's name in messages: "Empty", "Null", "Boolean", "Int64",
  // "Double", "String", "Date", "Array".
  static const char* TypeName(TVarType type);

 private:
  TVarType type_ = varEmpty;
  std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<TVariant>> value_;
};
