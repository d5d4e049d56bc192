/*
 * Keeps one index definition. The file name is upper-cased on every set, and Assign copies both
 * names only from another TDbfIndexDef.
 */
#include "dataset/TDbfIndexDef.h"

#include "platform/Paths.h"

void TDbfIndexDef::SetIndexFile(const std::string& name) { indexFile_ = UpperCaseAscii(name); }

void TDbfIndexDef::Assign(const TCollectionItem& source) {
  const auto* def = dynamic_cast<const TDbfIndexDef*>(&source);
  if (!def) {
    TCollectionItem::Assign(source);  // the cannot-assign error
    return;
  }
  indexFile_ = def->indexFile_;
  sortField_ = def->sortField_;
}
