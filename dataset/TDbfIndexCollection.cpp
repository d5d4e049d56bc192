#include "dataset/TDbfIndexCollection.h"

#include <string>

#include "framework/EDatabaseError.h"

TDbfIndexDef* TDbfIndexCollection::Add() {
  items_.push_back(std::make_unique<TDbfIndexDef>(this));
  return items_.back().get();
}

TDbfIndexDef* TDbfIndexCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)].get();
}

void TDbfIndexCollection::Clear() {
  while (!items_.empty()) items_.pop_back();
}

void TDbfIndexCollection::Assign(const TDbfIndexCollection& source) {
  if (&source == this) return;
  std::vector<std::unique_ptr<TDbfIndexDef>> copies;
  for (const auto& item : source.items_) {
    auto copy = std::make_unique<TDbfIndexDef>(this);
    copy->SetIndexFile(item->IndexFile());
    copy->SetSortField(item->SortField());
    copies.push_back(std::move(copy));
  }
  Clear();
  items_ = std::move(copies);
}
