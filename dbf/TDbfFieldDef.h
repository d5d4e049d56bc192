// One field of a table, described both as the table file knows it (dBase
// type letter, width, decimals) and as the dataset framework knows it
// (TFieldType).  Setting either description derives the other, and every
// change forces the width and decimals into the limits of the letter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TFieldType.h"

class TDbfFieldDef {
 public:
  TDbfFieldDef() = default;

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name) { fieldName_ = name; }

  TFieldType FieldType() const { return fieldType_; }
  void SetFieldType(TFieldType type);

  // The dBase type letter, upper case; 0 when unknown.
  char NativeFieldType() const { return nativeFieldType_; }
  void SetNativeFieldType(char letter);

  int32_t Size() const { return size_; }
  void SetSize(int32_t size);

  int32_t Prec() const { return prec_; }
  void SetPrec(int32_t prec);

  void DeriveFieldType();
  void DeriveNativeType();
  void CheckSizePrec();
  // Width and decimals for a dataset definition that gives no size; assigned
  // directly, without the limits of the letter.
  void SetDefaultSize();

  // 'B', 'G' and 'M' keep their data in the memo file.
  bool IsBlob() const;

  const std::string& DisplayName() const { return fieldName_; }

  // Byte offset of the field in the record image (the first field is at 1).
  int32_t Offset = 0;
  // For '+' fields: the value the next appended record receives.
  int32_t NextAutoInc = 0;

 private:
  std::string fieldName_;
  TFieldType fieldType_ = ftUnknown;
  char nativeFieldType_ = 0;
  int32_t size_ = 0;
  int32_t prec_ = 0;
};
