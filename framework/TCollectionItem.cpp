/*
 * Finds the item's index through the collection and raises on assign by default.
 */
#include "framework/TCollectionItem.h"

#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"
#include "framework/TCollection.h"

// An item that belongs to no collection reports -1.
int TCollectionItem::Index() const { return collection_ == nullptr ? -1 : collection_->IndexOf(this); }

void TCollectionItem::Assign(const TCollectionItem& source) {
  throw EDatabaseError(DbMessages::CannotAssign(source.ClassName(), ClassName()));
}
