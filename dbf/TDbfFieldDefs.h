// The ordered field definitions of a table.  The 0-based index of a
// definition is the field number the codec uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/TDbfFieldDef.h"

class TDbfDataSet;

class TDbfFieldDefs {
 public:
  explicit TDbfFieldDefs(TDbfDataSet* owner = nullptr) : owner_(owner) {}

  TDbfFieldDef* Add();
  // Adds a field of dBase type |nativeType| ('C', 'N', 'M' ...).  The type is
  // set last, so that the dataset type it derives (an 'N' field's integer or
  // float kind) sees the size and the decimals.
  TDbfFieldDef* Add(const std::string& name, char nativeType, int32_t size, int32_t prec = 0);
  TDbfFieldDef* Items(int index) { return items_.at(static_cast<size_t>(index)).get(); }
  const TDbfFieldDef* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  TDbfDataSet* Owner() const { return owner_; }

 private:
  TDbfDataSet* owner_;
  std::vector<std::unique_ptr<TDbfFieldDef>> items_;
};
