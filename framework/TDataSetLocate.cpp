// TDataSet: the linear search behind Locate.  It walks the dataset's own
// navigation, so it sees exactly the records a user could scroll to.
#include "framework/TDataSet.h"

#include "framework/AsciiText.h"
#include "framework/TField.h"
#include "framework/TStringField.h"

namespace {

bool SameBytes(std::string_view a, std::string_view b, bool caseInsensitive) {
  return caseInsensitive ? AsciiText::SameText(a, b) : a == b;
}

// The text rule: equal, or (partial, last field) the field text is longer
// and begins with the key.
bool TextMatches(std::string_view fieldText, std::string_view keyText, TLocateOptions options, bool isLastField) {
  const bool caseInsensitive = (options & loCaseInsensitive) != 0;
  if (SameBytes(fieldText, keyText, caseInsensitive)) return true;
  if (!isLastField || (options & loPartialKey) == 0 || fieldText.size() <= keyText.size()) return false;
  return keyText.empty() || SameBytes(fieldText.substr(0, keyText.size()), keyText, caseInsensitive);
}

// One named field with its key prepared once, before the scan: the key's
// text is computed once, and text fields are read into one reused string.
struct KeyField {
  TField* field;
  const TStringField* textField;  // null unless a string field
  TVariant key;
  std::string keyText;
};

}  // namespace

bool TDataSet::FieldMatches(const TField& field, const TVariant& key, TLocateOptions options, bool isLastField) {
  if (field.DataType() == ftString) return TextMatches(field.AsString(), key.ToString(), options, isLastField);
  return field.AsVariant().Equals(key);
}

bool TDataSet::LocateRecord(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  CursorPosChanged();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  const int count = static_cast<int>(fields.size());
  if (keyValues.IsArray() ? keyValues.ArrayHighBound() + 1 != count : count != 1) return false;

  std::vector<KeyField> keys;
  keys.reserve(fields.size());
  for (int i = 0; i < count; ++i) {
    TField* field = fields[static_cast<size_t>(i)];
    const TVariant& key = keyValues.IsArray() ? keyValues[i] : keyValues;
    const bool isText = field->DataType() == ftString;
    // A key that cannot become text raises the conversion error here,
    // before the dataset has moved.
    keys.push_back(KeyField{field, isText ? static_cast<const TStringField*>(field) : nullptr, key,
                            isText ? key.ToString() : std::string()});
  }

  const TBookmarkBytes start = GetBookmark();
  bool found = false;
  std::string fieldText;
  DisableControls();
  try {
    First();
    while (!Eof() && !found) {
      found = true;
      for (int i = 0; i < count && found; ++i) {
        const KeyField& k = keys[static_cast<size_t>(i)];
        if (k.textField != nullptr) {
          k.textField->GetValue(fieldText);
          found = TextMatches(fieldText, k.keyText, options, i == count - 1);
        } else {
          found = k.field->AsVariant().Equals(k.key);
        }
      }
      if (!found) Next();
    }
    if (!found && !start.empty()) GotoBookmark(start);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  return found;
}
