// One column of a dataset's current record, with typed access to its value.
//
// A field reads and writes through its dataset: GetData asks the dataset's
// GetFieldData for the native value (see DbTypes.h and the typed fields for
// the forms), SetData hands one to SetFieldData.  So a field holds no value
// of its own, only its description and, for text, a scratch buffer sized
// once at binding, which keeps record scans free of allocations.
//
// Ownership: a field belongs to its dataset's Fields.  Persistent fields are
// created by the caller with the dataset as owner before it opens
// (`auto* key = new TLargeintField(&ds); key->SetFieldName("KEY");`);
// default fields are created by the dataset from its field definitions.
// `delete field` also takes it out of its dataset; do that only while the
// dataset is closed, as with every change of the field list.
#pragma once

#include <cstdint>
#include <string>

#include "framework/DbTypes.h"
#include "framework/TVariant.h"

class TDataSet;

class TField {
 public:
  virtual ~TField();
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  // Moves the field to |dataSet|'s Fields (which then own it); null leaves
  // the caller owning it.  Only while that dataset is closed.
  void SetDataSet(TDataSet* dataSet);

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  // Positive: the table field of that number (1-based); negative: a
  // calculated field; 0: not bound.
  int FieldNo() const { return fieldNo_; }
  TFieldType DataType() const { return dataType_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind);
  bool Calculated() const { return fieldKind_ == fkCalculated; }
  void SetCalculated(bool value) { SetFieldKind(value ? fkCalculated : fkData); }
  // Characters for string fields; 0 for the others.
  int Size() const { return size_; }
  void SetSize(int size);
  // Bytes of the native value in a record buffer (string: Size + 1).
  virtual int DataSize() const = 0;
  // Where a calculated field's has-value byte lies in the calculated area.
  int Offset() const { return offset_; }
  // Position in the dataset's Fields.
  int Index() const;

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool Required() const { return required_; }
  void SetRequired(bool value) { required_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  // The caption for controls; the field name unless one was given.
  const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
  // Characters a control should make room for.
  int DisplayWidth() const;
  void SetDisplayWidth(int width) { displayWidth_ = width; }
  // Whether text passes through the dataset's Translate (string and memo
  // fields: on by default; others never translate).
  bool Transliterate() const { return transliterate_; }
  void SetTransliterate(bool value) { transliterate_ = value; }
  // Whether a write can succeed now: bound, not read-only, dataset modifiable.
  bool CanModify() const;
  virtual bool IsBlob() const { return false; }

  // Typed access.  A getter on a null field answers the type's zero ("",
  // 0, false); a conversion that makes no sense for the field's type raises
  // EDatabaseError ("Cannot access field 'X' as type Y"), text that is not a
  // value of the type raises the invalid-value error.  Setters need the
  // dataset in edit or insert mode ("Dataset not in edit or insert mode").
  std::string AsString() const { return GetAsString(); }
  virtual void SetAsString(const std::string& value);
  int32_t AsInteger() const { return GetAsInteger(); }
  virtual void SetAsInteger(int32_t value);
  int64_t AsLargeInt() const { return GetAsLargeInt(); }
  virtual void SetAsLargeInt(int64_t value);
  double AsFloat() const { return GetAsFloat(); }
  virtual void SetAsFloat(double value);
  bool AsBoolean() const { return GetAsBoolean(); }
  virtual void SetAsBoolean(bool value);
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  virtual void SetAsDateTime(TDateTime value);
  // Null for a field without a value.
  TVariant AsVariant() const { return GetAsVariant(); }
  // Null or empty clears the field; otherwise by the variant's type.
  virtual void SetAsVariant(const TVariant& value);

  bool IsNull() const;
  // Stores "no value".
  virtual void Clear();
  // The text a control shows: AsString, except where a type formats itself.
  std::string DisplayText() const { return GetDisplayText(); }

  // Raw access in the native form.  GetData answers whether the field holds
  // a value and stores it into |buffer| when given (DataSize() bytes).
  // SetData with null stores "no value".
  bool GetData(void* buffer) const;
  void SetData(const void* buffer);

 protected:
  TField(TDataSet* dataSet, TFieldType dataType, int size);

  virtual std::string GetAsString() const;
  virtual int32_t GetAsInteger() const;
  virtual int64_t GetAsLargeInt() const;
  virtual double GetAsFloat() const;
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  virtual TVariant GetAsVariant() const;
  virtual std::string GetDisplayText() const { return GetAsString(); }
  virtual int DefaultDisplayWidth() const { return 10; }

  // The checks of SetData without the write: raises the closed-dataset,
  // not-editing or read-only-field error.
  void CheckWritable() const;
  // "Cannot access field 'X' as type Y".
  [[noreturn]] void AccessError(const char* typeName) const;
  // "'text' is not a valid <kind> value for field 'X'".
  [[noreturn]] void InvalidValueError(const std::string& text, const char* kind) const;

 private:
  friend class TDataSet;
  friend class TFields;

  TDataSet* dataSet_ = nullptr;
  std::string fieldName_;
  TFieldType dataType_;
  TFieldKind fieldKind_ = fkData;
  int size_;
  int fieldNo_ = 0;
  int offset_ = 0;
  bool readOnly_ = false;
  bool required_ = false;
  bool visible_ = true;
  bool transliterate_ = false;
  std::string displayLabel_;
  int displayWidth_ = 0;
};
