/*
 * Holds a TDbfDataSet's index definitions in a framework collection. NewItem makes each item a
 * TDbfIndexDef, and Items checks the position before casting to that type.
 */
#include "dataset/TDbfIndexCollection.h"

#include <string>

#include "dataset/TDbfDataSet.h"
#include "framework/EDatabaseError.h"

TDbfIndexCollection::TDbfIndexCollection(TDbfDataSet* owner) : TCollection(owner), dataSet_(owner) {}

TDbfIndexDef* TDbfIndexCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return &static_cast<TDbfIndexDef&>(TCollection::Items(index));
}
