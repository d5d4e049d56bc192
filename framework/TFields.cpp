/*
 * Owns a dataset's field components as unique pointers in a vector. Add sets each field's dataset
 * pointer, and that pointer is cleared when the field is removed or before it is destroyed. Name
 * lookups compare ignoring ASCII case.
 */
#include "framework/TFields.h"

#include "framework/AsciiText.h"
#include "framework/TField.h"

TFields::~TFields() { Clear(); }

TField* TFields::FindField(std::string_view name) const {
  for (const auto& field : items_)
    if (AsciiText::SameText(field->FieldName(), name)) return field.get();
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == field) return static_cast<int>(i);
  return -1;
}

void TFields::Add(std::unique_ptr<TField> field) {
  field->dataSet_ = dataSet_;
  items_.push_back(std::move(field));
}

std::unique_ptr<TField> TFields::Remove(TField* field) {
  const int index = IndexOf(field);
  if (index < 0) return nullptr;
  std::unique_ptr<TField> owned = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  // The caller now owns the field, and it no longer points at this dataset.
  owned->dataSet_ = nullptr;
  return owned;
}

void TFields::Clear() {
  // Take them out first: a field's destructor looks itself up in its
  // dataset's Fields to leave it.
  std::vector<std::unique_ptr<TField>> doomed = std::move(items_);
  items_.clear();
  for (auto& field : doomed) field->dataSet_ = nullptr;
  doomed.clear();
}
