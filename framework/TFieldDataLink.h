// The link of a control that shows one field of the current record (an
// edit box, a memo viewer).  It finds the field by name when the dataset
// opens and reports the changes that concern it through plain hooks.
#pragma once

#include <functional>
#include <string>

#include "framework/TDataLink.h"

class TFieldDataLink : public TDataLink {
 public:
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  // The field, or null while inactive or when the dataset has none of that
  // name.
  TField* Field() const { return field_; }
  // The field can be written through this link now.
  bool CanModify() const;
  // The control's value differs from the field's (set by the control after
  // the user typed; cleared by Reset and after UpdateData).
  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  // Throws the control's pending value away: OnDataChange runs again.
  void Reset();

  // The record, or this field of it, changed: show the value again.
  std::function<void()> OnDataChange;
  // The link became active or inactive, or the field was found or lost.
  std::function<void()> OnActiveChange;
  std::function<void()> OnEditingChange;
  // Write the pending value into Field() now.
  std::function<void()> OnUpdateData;

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void EditingChanged() override;
  void UpdateData() override;

 private:
  void UpdateField();

  std::string fieldName_;
  TField* field_ = nullptr;
  bool modified_ = false;
};
