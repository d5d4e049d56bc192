// One column as the dataset describes it: name, type, size, attributes.
//
// Datasets fill their TFieldDefs when they open (or when asked while
// closed); the default field components are made from them, and persistent
// field components are checked against them when bound.
#pragma once

#include <memory>
#include <string>

#include "framework/DbTypes.h"

class TDataSet;
class TField;
class TFieldDefs;

enum TFieldAttribute : unsigned { faReadonly = 1, faRequired = 2, faHiddenCol = 4 };
using TFieldAttributes = unsigned;

class TFieldDef {
 public:
  // FieldNo is 1-based: the position in its collection when added.
  TFieldDef(TFieldDefs* collection, std::string name, TFieldType dataType, int size, bool required,
            int fieldNo);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  // Characters for strings; 0 for every other type.
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }
  bool Required() const { return (attributes_ & faRequired) != 0; }
  void SetRequired(bool value);
  TFieldAttributes Attributes() const { return attributes_; }
  void SetAttributes(TFieldAttributes attributes) { attributes_ = attributes; }
  int FieldNo() const { return fieldNo_; }
  TFieldDefs* Collection() const { return collection_; }

  // Makes the field component for this definition, owned by |dataSet|'s
  // Fields.  Null for a type that has no component (ftUnknown and the types
  // no table produces).
  TField* CreateField(TDataSet* dataSet) const;

 private:
  TFieldDefs* collection_;
  std::string name_;
  TFieldType dataType_;
  int size_;
  int precision_ = 0;
  TFieldAttributes attributes_ = 0;
  int fieldNo_;
};

// The component class that CreateField makes for |type|: "TStringField" ...,
// or "" when there is none.  Used in messages and by tools.
const char* FieldClassName(TFieldType type);
