/*
 * Keeps a dataset's column definitions in order and numbers each one by its position. A name that
 * matches an existing one, ignoring ASCII case, is refused. Lookups scan the list linearly.
 */
#include "framework/TFieldDefs.h"

#include "framework/AsciiText.h"
#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"

TFieldDef& TFieldDefs::Add(std::string name, TFieldType dataType, int size, bool required) {
  // The duplicate check runs before push_back, so a failed Add leaves the list unchanged.
  if (Find(name) != nullptr) throw EDatabaseError(DbMessages::DuplicateFieldName(name));
  items_.push_back(std::make_unique<TFieldDef>(this, std::move(name), dataType, size, required, Count() + 1));
  return *items_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (AsciiText::SameText(items_[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : items_[static_cast<size_t>(index)].get();
}

TFieldDef& TFieldDefs::FindDef(std::string_view name) const {
  TFieldDef* def = Find(name);
  if (def == nullptr) throw EDatabaseError(DbMessages::FieldNotFound(std::string(name)));
  return *def;
}
