// An item of a TCollection: something a component owns a list of (the
// table component's index definitions, for instance).
#pragma once

#include <string>

class TCollection;

class TCollectionItem {
 public:
  virtual ~TCollectionItem() = default;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return collection_; }
  // Position in the collection.
  int Index() const;
  // The class name used in messages ("TDbfIndexDef").
  virtual std::string ClassName() const { return "TCollectionItem"; }
  // Copies |source| into this item.  An item class without a copy of its
  // own cannot take anything: the default raises EDatabaseError
  // "Cannot assign a <source class> to a <this class>".
  virtual void Assign(const TCollectionItem& source);

 protected:
  TCollectionItem() = default;

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
};
