// The index definitions of a TDbfDataSet, in the order they are attached.
#pragma once

#include <memory>
#include <vector>

#include "dataset/TDbfIndexDef.h"

class TDbfDataSet;

class TDbfIndexCollection {
 public:
  explicit TDbfIndexCollection(TDbfDataSet* owner) : owner_(owner) {}
  TDbfIndexCollection(const TDbfIndexCollection&) = delete;
  TDbfIndexCollection& operator=(const TDbfIndexCollection&) = delete;

  // The dataset the collection belongs to.
  TDbfDataSet* Owner() const { return owner_; }

  TDbfIndexDef* Add();
  // Items by position; out of range raises EDatabaseError.
  TDbfIndexDef* Items(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Frees the items from the last to the first.
  void Clear();
  // Replaces the items by copies of |source|'s.
  void Assign(const TDbfIndexCollection& source);

 private:
  TDbfDataSet* owner_;
  std::vector<std::unique_ptr<TDbfIndexDef>> items_;
};
