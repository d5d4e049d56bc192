// The field components of a dataset, in order.  Owns them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/TField.h"

class TDataSet;

class TFields {
 public:
  explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
  ~TFields();
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TField* Fields(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  TField* operator[](int index) const { return Fields(index); }
  // By name, ignoring ASCII case; null / -1 when absent.
  TField* FindField(std::string_view name) const;
  int IndexOf(const TField* field) const;
  // Takes ownership and appends.
  void Add(std::unique_ptr<TField> field);
  // Gives up ownership of |field| without destroying it (no-op if absent).
  std::unique_ptr<TField> Remove(TField* field);
  // Destroys every field.
  void Clear();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  TDataSet* dataSet_;
  std::vector<std::unique_ptr<TField>> items_;
};
