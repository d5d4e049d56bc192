/*
 * Keeps a control bound to one named field. UpdateField looks the name up in the dataset while the
 * link is active, and a change of the bound field fires OnActiveChange and then OnDataChange.
 * UpdateData calls OnUpdateData only after the control has marked its value modified.
 */
#include "framework/TFieldDataLink.h"

#include "framework/TDataSet.h"
#include "framework/TField.h"

void TFieldDataLink::SetFieldName(std::string name) {
  // An unchanged name skips the lookup and the hooks.
  if (fieldName_ == name) return;
  fieldName_ = std::move(name);
  UpdateField();
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && field_ != nullptr && field_->CanModify(); }

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::UpdateField() {
  TField* field = nullptr;
  if (Active() && !fieldName_.empty()) field = DataSet()->FindField(fieldName_);
  if (field == field_) return;
  field_ = field;
  if (OnActiveChange) OnActiveChange();
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
  TField* const before = field_;
  UpdateField();
  // UpdateField reports a changed field; the change of activity itself is
  // reported here when the field stayed the same (none before and after).
  if (before == field_ && OnActiveChange) OnActiveChange();
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
  // Null means the whole record changed; a named field matters only when it is this link's field.
  if (field != nullptr && field != field_) return;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (field_ != nullptr && OnUpdateData) OnUpdateData();
  modified_ = false;
}
