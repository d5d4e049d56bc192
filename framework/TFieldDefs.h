// The ordered field definitions of a dataset.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/TFieldDef.h"

class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet* dataSet = nullptr) : dataSet_(dataSet) {}
  TFieldDefs(const TFieldDefs&) = delete;
  TFieldDefs& operator=(const TFieldDefs&) = delete;

  TDataSet* DataSet() const { return dataSet_; }

  // Appends a definition numbered Count() + 1.  A name already present
  // raises EDatabaseError ("Duplicate field name 'X'").
  TFieldDef& Add(std::string name, TFieldType dataType, int size = 0, bool required = false);
  int Count() const { return static_cast<int>(items_.size()); }
  TFieldDef& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TFieldDef& operator[](int index) const { return Items(index); }
  void Clear() { items_.clear(); }

  // Lookup by name, ignoring ASCII case.  IndexOf answers -1 and Find null
  // when absent; FindDef raises the field-not-found error.
  int IndexOf(std::string_view name) const;
  TFieldDef* Find(std::string_view name) const;
  TFieldDef& FindDef(std::string_view name) const;

  // Whether the definitions describe the current structure; datasets reset
  // it when the structure may have changed.
  bool Updated() const { return updated_; }
  void SetUpdated(bool value) { updated_ = value; }

 private:
  TDataSet* dataSet_;
  std::vector<std::unique_ptr<TFieldDef>> items_;
  bool updated_ = false;
};
