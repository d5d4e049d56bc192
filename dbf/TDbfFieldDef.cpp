/*
 * Keeps a field's dBase letter and its dataset type in step. Each setter stores its value, derives
 * the other type if it changed one, and then clamps width and decimals for the letter. Because the
 * limits depend on the letter, the order of the setter calls changes the result.
 */
#include "dbf/TDbfFieldDef.h"

void TDbfFieldDef::SetFieldType(TFieldType type) {
  fieldType_ = type;
  DeriveNativeType();
  CheckSizePrec();
}

void TDbfFieldDef::SetNativeFieldType(char letter) {
  // Lower-case letters are stored upper case, so 'n' derives exactly like 'N'.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  nativeFieldType_ = letter;
  // The type is derived before the limits apply. So width 25 with no decimals gives ftLargeint,
  // and only afterwards is the width cut to 20.
  DeriveFieldType();
  CheckSizePrec();
}

void TDbfFieldDef::SetSize(int32_t size) {
  size_ = size;
  CheckSizePrec();
}

void TDbfFieldDef::SetPrec(int32_t prec) {
  prec_ = prec;
  CheckSizePrec();
}

void TDbfFieldDef::DeriveFieldType() {
  switch (nativeFieldType_) {
    case 'C': fieldType_ = ftString; break;
    case 'N':
      // For example, 'N' with width 4 gives ftSmallint, width 5 gives ftInteger, width 10 gives
      // ftLargeint, and any decimals give ftFloat.
      if (prec_ != 0)
        fieldType_ = ftFloat;
      else if (size_ <= 4)
        fieldType_ = ftSmallint;
      else if (size_ <= 9)
        fieldType_ = ftInteger;
      else
        fieldType_ = ftLargeint;
      break;
    case 'F': fieldType_ = ftFloat; break;
    case 'D': fieldType_ = ftDate; break;
    case 'L': fieldType_ = ftBoolean; break;
    case 'M': fieldType_ = ftMemo; break;
    case 'B': fieldType_ = ftBlob; break;
    case 'G': fieldType_ = ftGraphic; break;
    case 'I': fieldType_ = ftInteger; break;
    case '+': fieldType_ = ftAutoInc; break;
    case 'O': fieldType_ = ftFloat; break;
    case '@': fieldType_ = ftDateTime; break;
    default:
      fieldType_ = ftUnknown;
      // Clearing the letter makes CheckSizePrec leave the width and decimals untouched.
      nativeFieldType_ = 0;
      break;
  }
}

void TDbfFieldDef::DeriveNativeType() {
  switch (fieldType_) {
    case ftString: nativeFieldType_ = 'C'; break;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    // Several types share 'N', so deriving back picks by width and decimals and need not return
    // the type set here.
    case ftCurrency: nativeFieldType_ = 'N'; break;
    case ftBoolean: nativeFieldType_ = 'L'; break;
    case ftDate: nativeFieldType_ = 'D'; break;
    case ftDateTime: nativeFieldType_ = '@'; break;
    case ftAutoInc: nativeFieldType_ = '+'; break;
    case ftBlob: nativeFieldType_ = 'B'; break;
    case ftMemo: nativeFieldType_ = 'M'; break;
    case ftGraphic: nativeFieldType_ = 'G'; break;
    default:
      nativeFieldType_ = 0;
      fieldType_ = ftUnknown;
      break;
  }
}

void TDbfFieldDef::CheckSizePrec() {
  switch (nativeFieldType_) {
    case 'C':
      if (size_ < 0) size_ = 0;
      // For example, a width of 300 becomes 254.
      if (size_ >= 254) size_ = 254;
      prec_ = 0;
      break;
    case 'N':
    case 'F':
      if (size_ < 1) size_ = 0;
      if (size_ >= 20) size_ = 20;
      // At least two places are kept for the point and a digit. Width 10 with 9 decimals gives 8
      // decimals; width 1 gives -1, which the next line raises to 0.
      if (prec_ > size_ - 2) prec_ = size_ - 2;
      if (prec_ < 0) prec_ = 0;
      break;
    case 'D': size_ = 8; prec_ = 0; break;
    case 'L': size_ = 1; prec_ = 0; break;
    case 'M':
    case 'B':
    case 'G': size_ = 10; prec_ = 0; break;
    case 'I':
    case '+': size_ = 4; prec_ = 0; break;
    case '@':
    // Only the decimals are cleared here; the width is kept as given.
    case 'O': prec_ = 0; break;
    default: break;
  }
}

void TDbfFieldDef::SetDefaultSize() {
  switch (fieldType_) {
    // These widths are the upper bounds DeriveFieldType uses for 'N', so ftSmallint, ftInteger and
    // ftLargeint derive back unchanged.
    case ftSmallint: size_ = 4; prec_ = 0; break;
    case ftInteger: size_ = 9; prec_ = 0; break;
    case ftFloat:
    case ftCurrency: size_ = 16; prec_ = 2; break;
    case ftLargeint: size_ = 18; prec_ = 0; break;
    case ftDateTime: size_ = 8; prec_ = 0; break;
    default: break;
  }
}

bool TDbfFieldDef::IsBlob() const {
  return nativeFieldType_ == 'B' || nativeFieldType_ == 'G' || nativeFieldType_ == 'M';
}
