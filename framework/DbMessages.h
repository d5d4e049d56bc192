// The framework's message texts, in one place so that callers and tests
// match the same words.
#pragma once

#include <string>

#include "platform/TFieldType.h"

namespace DbMessages {

// "Cannot perform this operation on a closed dataset"
std::string DataSetClosed();
// "Cannot perform this operation on an open dataset"
std::string DataSetOpen();
// "Field 'NAME' not found"
std::string FieldNotFound(const std::string& fieldName);
// "Type mismatch for field 'NAME', expecting: LargeInt actual: Integer"
std::string FieldTypeMismatch(const std::string& fieldName, TFieldType expected, TFieldType actual);
// "Cannot modify a read-only dataset"
std::string DataSetReadOnly();
// "Dataset not in edit or insert mode"
std::string NotEditing();
// "Cannot assign a TFoo to a TBar"
std::string CannotAssign(const std::string& sourceClass, const std::string& targetClass);
// "Could not convert variant of type (String) into type (Double)"
std::string VariantConversion(const std::string& fromType, const std::string& toType);
// "'abc' is not a valid integer value for field 'NAME'" and friends
std::string InvalidValue(const std::string& text, const std::string& kind, const std::string& fieldName);
// "Cannot access field 'NAME' as type Boolean"
std::string FieldAccess(const std::string& fieldName, const std::string& typeName);
// "Field 'NAME' cannot be modified"
std::string FieldReadOnly(const std::string& fieldName);
// "Cannot perform this operation on an empty dataset"
std::string DataSetEmpty();
// "Record not found"
std::string RecordNotFound();
// "Operation not supported"
std::string NotSupported();
// "Duplicate field name 'NAME'"
std::string DuplicateFieldName(const std::string& fieldName);
// "Field 'NAME' must have a value"
std::string FieldRequired(const std::string& fieldName);
// "No dataset for field 'NAME'"
std::string FieldHasNoDataSet(const std::string& fieldName);
// "70000 is not a valid value for field 'NAME'. The allowed range is -32768 to 32767"
std::string ValueOutOfRange(const std::string& value, const std::string& fieldName, long long minValue,
                            long long maxValue);
// "Invalid bookmark"
std::string InvalidBookmark();
// The display name of a field type as used in the messages ("LargeInt").
std::string FieldTypeDisplayName(TFieldType type);

}  // namespace DbMessages
