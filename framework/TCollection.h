// An owned, ordered list of items of one class, with the component-style
// whole-list assignment.
#pragma once

#include <memory>
#include <vector>

#include "framework/TCollectionItem.h"

class TDataSet;

class TCollection {
 public:
  virtual ~TCollection() = default;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  // The dataset the collection belongs to; not owned, may be null.
  TDataSet* Owner() const { return owner_; }

  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  int IndexOf(const TCollectionItem* item) const;
  // Appends a new item of the collection's class.
  TCollectionItem& Add();
  // Destroys the item at |index|.
  void Delete(int index);
  // Destroys every item, the last first.
  void Clear();
  // Clears, then copies each of |source|'s items into a new item through
  // the item's Assign (which raises the cannot-assign error for item
  // classes that cannot copy).  Assigning a collection to itself does
  // nothing.
  void Assign(const TCollection& source);

 protected:
  explicit TCollection(TDataSet* owner) : owner_(owner) {}
  // Makes a new, empty item of the collection's class.
  virtual std::unique_ptr<TCollectionItem> NewItem() = 0;

 private:
  TDataSet* owner_;
  std::vector<std::unique_ptr<TCollectionItem>> items_;
};
