/*
 * Tests TCollection with two item classes: TNamedItem copies its name in Assign, while TPlainItem
 * keeps the base Assign, which raises. TListOf is a collection with no owner that makes items of
 * one class and returns them as that class.
 */
#include "framework/TCollection.h"

#include <gtest/gtest.h>

#include "framework/EDatabaseError.h"

namespace {

class TNamedItem : public TCollectionItem {
 public:
  std::string name;
  std::string ClassName() const override { return "TNamedItem"; }
  // Copies only from another TNamedItem; any other source falls back to the base Assign.
  void Assign(const TCollectionItem& source) override {
    const auto* named = dynamic_cast<const TNamedItem*>(&source);
    if (named == nullptr) return TCollectionItem::Assign(source);
    name = named->name;
  }
};

class TPlainItem : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TPlainItem"; }
};

template <typename Item>
class TListOf : public TCollection {
 public:
  TListOf() : TCollection(nullptr) {}
  Item& At(int i) { return static_cast<Item&>(Items(i)); }

 protected:
  // Called by the collection for each Add, so the list holds only items of class Item.
  std::unique_ptr<TCollectionItem> NewItem() override { return std::make_unique<Item>(); }
};

TEST(TCollection, AddsIndexesAndDeletes) {
  TListOf<TNamedItem> list;
  static_cast<TNamedItem&>(list.Add()).name = "a";
  static_cast<TNamedItem&>(list.Add()).name = "b";
  static_cast<TNamedItem&>(list.Add()).name = "c";
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(2).Index(), 2);
  EXPECT_EQ(list.At(2).Collection(), &list);
  // Deleting renumbers the later items: c moves to index 1.
  list.Delete(1);
  EXPECT_EQ(list.At(1).name, "c");
  EXPECT_EQ(list.At(1).Index(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TCollection, AssignCopiesItemsThatCanCopy) {
  TListOf<TNamedItem> source;
  static_cast<TNamedItem&>(source.Add()).name = "x";
  TListOf<TNamedItem> target;
  target.Add();
  // Assign replaces the target's items with copies of the source's; assigning a collection to
  // itself keeps its one item.
  target.Assign(source);
  ASSERT_EQ(target.Count(), 1);
  EXPECT_EQ(target.At(0).name, "x");
  target.Assign(target);
  EXPECT_EQ(target.Count(), 1);
}

TEST(TCollection, ItemsWithoutACopyCannotBeAssigned) {
  TListOf<TPlainItem> source;
  TListOf<TPlainItem> target;
  target.Add();
  target.Assign(source);  // empty: only clears
  EXPECT_EQ(target.Count(), 0);
  source.Add();
  // The target makes a new item before copying, and the base Assign raises with both class names.
  try {
    target.Assign(source);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "Cannot assign a TPlainItem to a TPlainItem");
  }
  EXPECT_EQ(target.Count(), 1);  // the new, empty item stays, as after any failed copy
}

}  // namespace
