/*
 * Implements what every field shares: moving between datasets' field lists along with ownership,
 * refusing name, kind and size changes that clash or come while the dataset is open, and routing
 * raw reads and writes through the dataset after checking its state. The base typed getters and
 * setters raise the access error, and SetAsVariant dispatches to the typed setters by the
 * variant's type.
 */
#include "framework/TField.h"

#include <memory>

#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"
#include "framework/TDataSet.h"

TField::TField(TDataSet* dataSet, TFieldType dataType, int size) : dataType_(dataType), size_(size) {
  // Last, so that nothing after the hand-over can throw and leave the
  // dataset owning a half-built field.
  if (dataSet != nullptr) SetDataSet(dataSet);
}

// Remove returns the owning pointer; release gives it up, since this object is already being
// destroyed.
TField::~TField() {
  // Deleted by its owner's Fields (which detached it first) or directly by
  // a caller: then leave the owner's list without being deleted twice.
  if (dataSet_ != nullptr) dataSet_->Fields().Remove(this).release();
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // Every check comes before the move, so a refused call leaves the field in its old list.
  if ((dataSet_ != nullptr && dataSet_->Active()) || (dataSet != nullptr && dataSet->Active()))
    DatabaseError(DbMessages::DataSetOpen(), dataSet != nullptr ? dataSet : dataSet_);
  // A nameless field skips the duplicate check.
  if (dataSet != nullptr && !fieldName_.empty() && dataSet->FindField(fieldName_) != nullptr)
    DatabaseError(DbMessages::DuplicateFieldName(fieldName_), dataSet);
  // Release without delete: the field lives on in the new list or with the caller.
  if (dataSet_ != nullptr) dataSet_->Fields().Remove(this).release();
  if (dataSet != nullptr) dataSet->Fields().Add(std::unique_ptr<TField>(this));
}

void TField::SetFieldName(std::string name) {
  if (dataSet_ != nullptr) {
    const TField* other = dataSet_->FindField(name);
    // Finding itself is allowed, so renaming to the current name passes.
    if (other != nullptr && other != this) DatabaseError(DbMessages::DuplicateFieldName(name), dataSet_);
  }
  fieldName_ = std::move(name);
}

void TField::SetFieldKind(TFieldKind kind) {
  if (dataSet_ != nullptr && dataSet_->Active()) DatabaseError(DbMessages::DataSetOpen(), dataSet_);
  fieldKind_ = kind;
}

void TField::SetSize(int size) {
  if (dataSet_ != nullptr && dataSet_->Active()) DatabaseError(DbMessages::DataSetOpen(), dataSet_);
  // Negative sizes are stored as 0.
  size_ = size < 0 ? 0 : size;
}

// -1 for a field without a dataset.
int TField::Index() const { return dataSet_ == nullptr ? -1 : dataSet_->Fields().IndexOf(this); }

// Zero or negative falls back to the type's default, e.g. 19 for a date-time field.
int TField::DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }

bool TField::CanModify() const {
  // fieldNo_ 0 means unbound. A calculated field stays writable even when the dataset itself
  // cannot be modified.
  if (readOnly_ || dataSet_ == nullptr || fieldNo_ == 0) return false;
  return fieldKind_ == fkCalculated || dataSet_->CanModify();
}

bool TField::GetData(void* buffer) const {
  if (dataSet_ == nullptr) DatabaseError(DbMessages::FieldHasNoDataSet(fieldName_));
  if (!dataSet_->Active()) DatabaseError(DbMessages::DataSetClosed(), dataSet_);
  // Reading never changes the field; the dataset contract simply takes a
  // plain pointer.
  return dataSet_->GetFieldData(const_cast<TField*>(this), buffer);
}

void TField::SetData(const void* buffer) {
  CheckWritable();
  dataSet_->SetFieldData(this, buffer);
}

void TField::CheckWritable() const {
  if (dataSet_ == nullptr) DatabaseError(DbMessages::FieldHasNoDataSet(fieldName_));
  if (!dataSet_->Active()) DatabaseError(DbMessages::DataSetClosed(), dataSet_);
  const TDataSetState state = dataSet_->State();
  if (fieldKind_ == fkCalculated) {
    // Calculated values are written by OnCalcFields; a write while editing
    // lands in the active record and lasts until the next calculation.
    if (state != dsCalcFields && state != dsEdit && state != dsInsert)
      DatabaseError(DbMessages::NotEditing(), dataSet_);
  } else {
    // dsNewValue is accepted for data fields only.
    if (state != dsEdit && state != dsInsert && state != dsCalcFields && state != dsNewValue)
      DatabaseError(DbMessages::NotEditing(), dataSet_);
    if (readOnly_) DatabaseError(DbMessages::FieldReadOnly(fieldName_), dataSet_);
  }
}

// A null buffer asks only whether a value exists.
bool TField::IsNull() const { return !GetData(nullptr); }

void TField::Clear() { SetData(nullptr); }

void TField::AccessError(const char* typeName) const {
  DatabaseError(DbMessages::FieldAccess(fieldName_, typeName), dataSet_);
}

void TField::InvalidValueError(const std::string& text, const char* kind) const {
  DatabaseError(DbMessages::InvalidValue(text, kind, fieldName_), dataSet_);
}

// A subclass overrides the conversions its type supports; the rest raise here, and because
// AccessError is noreturn these getters need no return value.
std::string TField::GetAsString() const { AccessError("String"); }
int32_t TField::GetAsInteger() const { AccessError("Integer"); }
int64_t TField::GetAsLargeInt() const { AccessError("LargeInt"); }
double TField::GetAsFloat() const { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
TVariant TField::GetAsVariant() const { AccessError("Variant"); }

void TField::SetAsString(const std::string&) { AccessError("String"); }
void TField::SetAsInteger(int32_t) { AccessError("Integer"); }
void TField::SetAsLargeInt(int64_t) { AccessError("LargeInt"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }

void TField::SetAsVariant(const TVariant& value) {
  if (value.IsClear()) {
    Clear();
    return;
  }
  // Each case calls the virtual typed setter, so the field's own conversion decides; e.g. a string
  // variant on a date-time field is parsed by its SetAsString.
  switch (value.Type()) {
    case varBoolean: SetAsBoolean(value.ToBoolean()); break;
    case varInt64: SetAsLargeInt(value.ToInt64()); break;
    case varDouble: SetAsFloat(value.ToDouble()); break;
    case varDate: SetAsDateTime(value.ToDateTime()); break;
    case varString: SetAsString(value.ToString()); break;
    // Other variant types raise the access error named after the variant's type.
    default: AccessError(TVariant::TypeName(value.Type()));
  }
}
