/*
 * Describes one dataset column and turns it into a field component. The constructor stores the
 * name, type and size, and folds the required flag into the attribute bits. CreateField picks the
 * component class by type, then copies onto it the name, the required flag and the read-only and
 * hidden attributes. FieldClassName mirrors that switch as text, so the two must list the same
 * types.
 */
#include "framework/TFieldDef.h"

#include "framework/TAutoIncField.h"
#include "framework/TBooleanField.h"
#include "framework/TCurrencyField.h"
#include "framework/TDateField.h"
#include "framework/TDateTimeField.h"
#include "framework/TFloatField.h"
#include "framework/TGraphicField.h"
#include "framework/TIntegerField.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TSmallintField.h"
#include "framework/TStringField.h"

TFieldDef::TFieldDef(TFieldDefs* collection, std::string name, TFieldType dataType, int size, bool required,
                     int fieldNo)
    : collection_(collection), name_(std::move(name)), dataType_(dataType), size_(size), fieldNo_(fieldNo) {
  // Required is kept only as the faRequired bit, so Required() and Attributes() cannot disagree.
  SetRequired(required);
}

// Sets or clears only faRequired and leaves the other bits alone. E.g. attributes 5 with value
// true give 7; with false they stay 5.
void TFieldDef::SetRequired(bool value) {
  if (value)
    attributes_ |= faRequired;
  else
    attributes_ &= ~static_cast<TFieldAttributes>(faRequired);
}

TField* TFieldDef::CreateField(TDataSet* dataSet) const {
  TField* field = nullptr;
  switch (dataType_) {
    // Only strings pass size_ to the component; the other types ignore the definition's size.
    case ftString: field = new TStringField(dataSet, size_); break;
    case ftSmallint: field = new TSmallintField(dataSet); break;
    case ftInteger: field = new TIntegerField(dataSet); break;
    case ftLargeint: field = new TLargeintField(dataSet); break;
    case ftFloat: field = new TFloatField(dataSet); break;
    case ftCurrency: field = new TCurrencyField(dataSet); break;
    case ftBoolean: field = new TBooleanField(dataSet); break;
    case ftDate: field = new TDateField(dataSet); break;
    case ftDateTime: field = new TDateTimeField(dataSet); break;
    case ftAutoInc: field = new TAutoIncField(dataSet); break;
    case ftMemo: field = new TMemoField(dataSet); break;
    case ftBlob: field = new TBlobField(dataSet); break;
    case ftGraphic: field = new TGraphicField(dataSet); break;
    // Any other type, such as ftUnknown, yields null and creates nothing.
    default: return nullptr;
  }
  // The field now belongs to dataSet's Fields (its constructor put it
  // there), so naming it cannot leak it.
  field->SetFieldName(name_);
  field->SetRequired(Required());
  if (attributes_ & faReadonly) field->SetReadOnly(true);
  if (attributes_ & faHiddenCol) field->SetVisible(false);
  return field;
}

const char* FieldClassName(TFieldType type) {
  switch (type) {
    case ftString: return "TStringField";
    case ftSmallint: return "TSmallintField";
    case ftInteger: return "TIntegerField";
    case ftLargeint: return "TLargeintField";
    case ftFloat: return "TFloatField";
    case ftCurrency: return "TCurrencyField";
    case ftBoolean: return "TBooleanField";
    case ftDate: return "TDateField";
    case ftDateTime: return "TDateTimeField";
    case ftAutoInc: return "TAutoIncField";
    case ftMemo: return "TMemoField";
    case ftBlob: return "TBlobField";
    case ftGraphic: return "TGraphicField";
    default: return "";
  }
}
