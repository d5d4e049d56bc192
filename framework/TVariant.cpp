/*
 * Implements a tagged value over a std::variant. type_ names the kind, and value_ holds a bool,
 * int64_t, double, string or element vector. Dates are kept as doubles under varDate, and null is
 * marked only by the tag. Each To... converter switches on type_ and either returns or falls
 * through to ConversionError, which throws EDatabaseError naming both kinds. Equals compares
 * arrays element by element, strings and integers exactly, and any other mix as doubles.
 */
#include "framework/TVariant.h"

#include <cmath>

#include "framework/DateTimeText.h"
#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"
#include "framework/NumberText.h"

namespace {

// It never returns, which lets the converters end with it instead of a return.
[[noreturn]] void ConversionError(TVarType from, const char* to) {
  throw EDatabaseError(DbMessages::VariantConversion(TVariant::TypeName(from), to));
}

}  // namespace

TVariant TVariant::Null() {
  TVariant v;
  v.type_ = varNull;
  return v;
}

TVariant TVariant::FromDateTime(TDateTime value) {
  // Built as a double, then retagged so that ToString formats it as a date.
  TVariant v(value);
  v.type_ = varDate;
  return v;
}

TVariant TVariant::Array(std::vector<TVariant> elements) { return TVariant(std::move(elements)); }

const char* TVariant::TypeName(TVarType type) {
  switch (type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varBoolean: return "Boolean";
    case varInt64: return "Int64";
    case varDouble: return "Double";
    case varString: return "String";
    case varDate: return "Date";
    case varArray: return "Array";
  }
  return "Unknown";
}

int TVariant::ArrayHighBound() const {
  if (type_ != varArray) ConversionError(type_, "Array");
  // An empty array answers -1.
  return static_cast<int>(std::get<std::vector<TVariant>>(value_).size()) - 1;
}

const TVariant& TVariant::operator[](int index) const {
  if (type_ != varArray) ConversionError(type_, "Array");
  const auto& elements = std::get<std::vector<TVariant>>(value_);
  if (index < 0 || index >= static_cast<int>(elements.size()))
    throw EDatabaseError("Variant array index out of bounds");
  return elements[static_cast<size_t>(index)];
}

std::string TVariant::ToString() const {
  switch (type_) {
    case varEmpty:
    case varNull: return "";
    case varBoolean: return std::get<bool>(value_) ? "True" : "False";
    case varInt64: return std::to_string(std::get<int64_t>(value_));
    case varDouble: return NumberText::FormatDouble(std::get<double>(value_), 15);
    case varString: return std::get<std::string>(value_);
    case varDate: {
      const double v = std::get<double>(value_);
      // The time part is shown only when there is one: 45000.0 formats as a date alone, 45000.5
      // with a time.
      return DateTimeText::Format(v, v != std::floor(v));
    }
    // Arrays have no text form and fall through to the error.
    case varArray: break;
  }
  ConversionError(type_, "String");
}

int64_t TVariant::ToInt64() const {
  switch (type_) {
    case varBoolean: return std::get<bool>(value_) ? 1 : 0;
    case varInt64: return std::get<int64_t>(value_);
    case varDouble:
    case varDate: {
      // Rounds half away from zero first, so 2.5 converts to 3.
      const double v = std::round(std::get<double>(value_));
      // Outside this range the conversion would be undefined behaviour.
      if (v >= -9.2233720368547758e18 && v < 9.2233720368547758e18) return static_cast<int64_t>(v);
      break;
    }
    case varString: {
      int64_t v = 0;
      // Text that ParseInt64 rejects falls through to the conversion error.
      if (NumberText::ParseInt64(std::get<std::string>(value_), v)) return v;
      break;
    }
    default: break;
  }
  ConversionError(type_, "Int64");
}

double TVariant::ToDouble() const {
  switch (type_) {
    case varBoolean: return std::get<bool>(value_) ? 1 : 0;
    case varInt64: return static_cast<double>(std::get<int64_t>(value_));
    case varDouble:
    case varDate: return std::get<double>(value_);
    case varString: {
      double v = 0;
      if (NumberText::ParseDouble(std::get<std::string>(value_), v)) return v;
      break;
    }
    default: break;
  }
  ConversionError(type_, "Double");
}

bool TVariant::ToBoolean() const {
  // Dates and empty or null values have no boolean form and raise.
  switch (type_) {
    case varBoolean: return std::get<bool>(value_);
    case varInt64: return std::get<int64_t>(value_) != 0;
    case varDouble: return std::get<double>(value_) != 0;
    case varString: {
      const std::string& s = std::get<std::string>(value_);
      // Only these three spellings of each word convert; "yes" or "1" raise.
      if (s == "True" || s == "true" || s == "TRUE") return true;
      if (s == "False" || s == "false" || s == "FALSE") return false;
      break;
    }
    default: break;
  }
  ConversionError(type_, "Boolean");
}

TDateTime TVariant::ToDateTime() const {
  switch (type_) {
    // An integer becomes the same number as a TDateTime.
    case varInt64: return static_cast<double>(std::get<int64_t>(value_));
    case varDouble:
    case varDate: return std::get<double>(value_);
    case varString: {
      TDateTime v = 0;
      if (DateTimeText::Parse(std::get<std::string>(value_), v)) return v;
      break;
    }
    default: break;
  }
  ConversionError(type_, "Date");
}

bool TVariant::Equals(const TVariant& other) const {
  // Two clear values are equal, and a clear value never equals anything else.
  if (IsClear() || other.IsClear()) return IsClear() && other.IsClear();
  if (type_ == varArray || other.type_ == varArray) {
    // An array equals only another array of the same length whose items are equal one by one.
    if (type_ != other.type_) return false;
    const auto& a = std::get<std::vector<TVariant>>(value_);
    const auto& b = std::get<std::vector<TVariant>>(other.value_);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!a[i].Equals(b[i])) return false;
    return true;
  }
  if (type_ == varString && other.type_ == varString)
    return std::get<std::string>(value_) == std::get<std::string>(other.value_);
  if (type_ == varInt64 && other.type_ == varInt64) return std::get<int64_t>(value_) == std::get<int64_t>(other.value_);
  // Mixed kinds: compare as numbers; text that is not a number is unequal.
  double a = 0, b = 0;
  if (type_ == varString) {
    if (!NumberText::ParseDouble(std::get<std::string>(value_), a)) return false;
  } else {
    a = ToDouble();
  }
  if (other.type_ == varString) {
    if (!NumberText::ParseDouble(std::get<std::string>(other.value_), b)) return false;
  } else {
    b = other.ToDouble();
  }
  // E.g. the string "3" equals the integer 3, while "abc" compared with 3 is unequal.
  return a == b;
}
