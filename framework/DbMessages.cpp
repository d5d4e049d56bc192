/*
 * Builds the framework's error and message texts from fixed English phrases and the names and
 * values the caller passes in. The texts are not translated and do not depend on the locale.
 * FieldTypeMismatch names both field types through FieldTypeDisplayName.
 */
#include "framework/DbMessages.h"

namespace DbMessages {

std::string DataSetClosed() { return "Cannot perform this operation on a closed dataset"; }
std::string DataSetOpen() { return "Cannot perform this operation on an open dataset"; }
std::string FieldNotFound(const std::string& fieldName) { return "Field '" + fieldName + "' not found"; }

// Both types go through FieldTypeDisplayName, so a type without a display name reads "Unknown"
// here rather than failing.
std::string FieldTypeMismatch(const std::string& fieldName, TFieldType expected, TFieldType actual) {
  return "Type mismatch for field '" + fieldName + "', expecting: " + FieldTypeDisplayName(expected) +
         " actual: " + FieldTypeDisplayName(actual);
}

std::string DataSetReadOnly() { return "Cannot modify a read-only dataset"; }
std::string NotEditing() { return "Dataset not in edit or insert mode"; }

std::string CannotAssign(const std::string& sourceClass, const std::string& targetClass) {
  return "Cannot assign a " + sourceClass + " to a " + targetClass;
}

std::string VariantConversion(const std::string& fromType, const std::string& toType) {
  return "Could not convert variant of type (" + fromType + ") into type (" + toType + ")";
}

// |kind| is put in as given (for example "boolean"), so the caller chooses its case and wording.
std::string InvalidValue(const std::string& text, const std::string& kind, const std::string& fieldName) {
  return "'" + text + "' is not a valid " + kind + " value for field '" + fieldName + "'";
}

std::string FieldAccess(const std::string& fieldName, const std::string& typeName) {
  return "Cannot access field '" + fieldName + "' as type " + typeName;
}

std::string FieldReadOnly(const std::string& fieldName) { return "Field '" + fieldName + "' cannot be modified"; }
std::string DataSetEmpty() { return "Cannot perform this operation on an empty dataset"; }
std::string RecordNotFound() { return "Record not found"; }
std::string NotSupported() { return "Operation not supported"; }
std::string DuplicateFieldName(const std::string& fieldName) { return "Duplicate field name '" + fieldName + "'"; }
std::string FieldRequired(const std::string& fieldName) { return "Field '" + fieldName + "' must have a value"; }
std::string FieldHasNoDataSet(const std::string& fieldName) { return "No dataset for field '" + fieldName + "'"; }
std::string InvalidBookmark() { return "Invalid bookmark"; }

// |value| is the caller's text as given; only the range limits are formatted here, with
// std::to_string in plain decimal.
std::string ValueOutOfRange(const std::string& value, const std::string& fieldName, long long minValue,
                            long long maxValue) {
  return value + " is not a valid value for field '" + fieldName + "'. The allowed range is " +
         std::to_string(minValue) + " to " + std::to_string(maxValue);
}

// Covers 16 field types by name; every other enumerator, including any added later, falls to
// "Unknown".
std::string FieldTypeDisplayName(TFieldType type) {
  switch (type) {
    case ftString: return "String";
    case ftSmallint: return "SmallInt";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftBCD: return "BCD";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftAutoInc: return "AutoInc";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftLargeint: return "LargeInt";
    default: return "Unknown";
  }
}

}  // namespace DbMessages
