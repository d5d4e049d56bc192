// One index file that a TDbfDataSet attaches to its table when it opens.
#pragma once

#include <string>

class TDbfIndexCollection;

class TDbfIndexDef {
 public:
  explicit TDbfIndexDef(TDbfIndexCollection* collection) : collection_(collection) {}

  // The index file's name; stored upper-cased.
  const std::string& IndexFile() const { return indexFile_; }
  void SetIndexFile(const std::string& name);
  // The key field's name, stored as given.
  const std::string& SortField() const { return sortField_; }
  void SetSortField(const std::string& name) { sortField_ = name; }

  TDbfIndexCollection* Collection() const { return collection_; }

 private:
  friend class TDbfDataSet;  // takes SortField as the file name without upper-casing
  TDbfIndexCollection* collection_;
  std::string indexFile_;
  std::string sortField_;
};
