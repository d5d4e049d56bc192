#include "tools/TIndexWalk.h"

#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "tools/TTableHandle.h"

TIndexWalk::TIndexWalk(TDbfFile& table, const std::string& path) : table_(table) {
  // Attaching a missing file would create it: refuse that first.
  const std::optional<std::string> existing = FindExistingPath(path);
  if (!existing) throw Exception(path + ": index file not found");
  table.AttachIndex(*existing, "", true, false, false);
  index_ = table.FindIndexFile(*existing);
  if (!index_) throw Exception(path + ": the index could not be attached");
  keyField_ = TTableHandle::FieldIndex(table, index_->KeyFieldName());
  if (keyField_ < 0) throw Exception(path + ": the index's key field is not in the table");
  cursor_ = std::make_unique<TIndexCursor>(index_);
}

TIndexWalk::~TIndexWalk() = default;

int32_t TIndexWalk::First(const std::vector<uint8_t>& from) {
  from_ = from;
  cursor_->KeyFilter = nullptr;
  if (!from_.empty()) {
    // Interior entries carry the greatest key below them, so the descent
    // passes over every subtree whose keys all lie below |from|; the last
    // slot of an interior page has no bound and is always taken.
    cursor_->KeyFilter = [this](const uint8_t*, const uint8_t* key, bool, bool, bool& accept) {
      accept = key == nullptr || index_->CompareKeys(from_.data(), key) <= 0;
    };
  }
  cursor_->MoveToStart();
  return Next();
}

int32_t TIndexWalk::Next() { return cursor_->MoveNext() ? cursor_->GetPhysicalRecNo() : 0; }

bool TIndexWalk::CharacterKeys() const { return !index_->FloatKeys(); }

int TIndexWalk::KeyLength() const { return index_->HeaderKeyLength(); }
