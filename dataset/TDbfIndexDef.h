// One index file that a TDbfDataSet attaches to its table when it opens.
#pragma once

#include <string>

#include "framework/TCollectionItem.h"

class TDbfIndexDef : public TCollectionItem {
 public:
  TDbfIndexDef() = default;

  // The index file's name; stored upper-cased.
  const std::string& IndexFile() const { return indexFile_; }
  void SetIndexFile(const std::string& name);
  // The key field's name, stored as given.
  const std::string& SortField() const { return sortField_; }
  void SetSortField(const std::string& name) { sortField_ = name; }

  std::string ClassName() const override { return "TDbfIndexDef"; }
  // Copies the file name and the key field of another index definition.
  void Assign(const TCollectionItem& source) override;

 private:
  friend class TDbfDataSet;  // takes SortField as the file name without upper-casing
  std::string indexFile_;
  std::string sortField_;
};
