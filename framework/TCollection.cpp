/*
 * Owns the items in a vector of unique_ptr. Each new item comes from NewItem and is given its
 * back-pointer here.
 */
#include "framework/TCollection.h"

int TCollection::IndexOf(const TCollectionItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

TCollectionItem& TCollection::Add() {
  std::unique_ptr<TCollectionItem> item = NewItem();
  item->collection_ = this;
  items_.push_back(std::move(item));
  return *items_.back();
}

void TCollection::Delete(int index) {
  // at() throws std::out_of_range for a bad index before erase can touch the vector.
  Items(index);  // bounds check
  items_.erase(items_.begin() + index);
}

void TCollection::Clear() {
  while (!items_.empty()) items_.pop_back();
}

void TCollection::Assign(const TCollection& source) {
  // Without this test, Clear would empty the source before it is copied.
  if (&source == this) return;
  Clear();
  for (const auto& item : source.items_) Add().Assign(*item);
}
