// The index definitions of a TDbfDataSet, in the order they are attached.
#pragma once

#include <memory>

#include "dataset/TDbfIndexDef.h"
#include "framework/TCollection.h"

class TDbfDataSet;

class TDbfIndexCollection : public TCollection {
 public:
  explicit TDbfIndexCollection(TDbfDataSet* owner);

  // The dataset the collection belongs to.
  TDbfDataSet* DataSet() const { return dataSet_; }

  TDbfIndexDef* Add() { return &static_cast<TDbfIndexDef&>(TCollection::Add()); }
  // Items by position; out of range raises EDatabaseError.
  TDbfIndexDef* Items(int index) const;

 protected:
  std::unique_ptr<TCollectionItem> NewItem() override { return std::make_unique<TDbfIndexDef>(); }

 private:
  TDbfDataSet* dataSet_;
};
