// The table file's side of its index files: looking up fields and attached
// indexes by name, attaching (opening or creating) an index, and filling one
// from the table's records.
#include <memory>

#include "dbf/DbfMessages.h"
#include "dbf/EDbfFile.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexFile.h"
#include "platform/Paths.h"

namespace {

// Refuses a key field that an index page cannot hold, or whose bytes do not
// lie within the record image.
void CheckKeyField(const TDbfFieldDef& def, const TIndexFile* existing, int32_t recordSize,
                   const std::string& indexName) {
  if ((!existing || !existing->FloatKeys()) && def.Size() > TIndexFile::kMaxKeyLength)
    throw EDbfFile(TIndexFile::KeyFieldTooLong(def.FieldName(), def.Size()));
  const int64_t end = int64_t{def.Offset} + def.Size();
  if (def.Offset < 1 || end > recordSize)
    throw EDbfFileError("Index file " + indexName + " is keyed on field \"" + def.FieldName() +
                        "\", which lies beyond the record");
}

}  // namespace

TDbfFieldDef* TDbfFile::FindFieldDef(const std::string& fieldName) {
  const std::string name = UpperCaseAscii(fieldName);
  for (int i = 0; i < fieldDefs_.Count(); ++i)
    if (fieldDefs_.Items(i)->FieldName() == name) return fieldDefs_.Items(i);
  return nullptr;
}

TIndexFile* TDbfFile::FindIndexFile(const std::string& fileName) {
  const std::string name = UpperCaseAscii(fileName);
  for (auto& index : indexFiles_)
    if (index->FileName() == name) return index.get();
  return nullptr;
}

void TDbfFile::AttachIndex(const std::string& indexFileName, const std::string& sortField,
                           bool readOnly, bool autoCreate, bool rebuild) {
  TIndexFile* index = FindIndexFile(indexFileName);
  if (!index) {
    if (!FindExistingPath(indexFileName)) rebuild = true;
    std::unique_ptr<TIndexFile> opened;
    if (rebuild) {
      const TDbfFieldDef* def = FindFieldDef(sortField);
      if (!def) throw EDbfFile(DbfMessages::IndexUnknownField(sortField));
      // Checked before the file is created, which empties an existing one.
      CheckKeyField(*def, nullptr, RecordSize(), UpperCaseAscii(indexFileName));
      opened = std::make_unique<TIndexFile>(indexFileName, true, false, false);
      opened->InitHeader('C', def->Offset, def->Size(), sortField, def->NativeFieldType());
    } else {
      opened = std::make_unique<TIndexFile>(indexFileName, false, autoCreate, readOnly);
      const std::string keyField = opened->KeyFieldName();
      const TDbfFieldDef* def = FindFieldDef(keyField);
      if (!def) throw EDbfFile(DbfMessages::IndexUnknownField(keyField));
      CheckKeyField(*def, opened.get(), RecordSize(), opened->FileName());
      opened->SetKeyField(def->Offset, def->Size(), def->NativeFieldType());
    }
    index = opened.get();
    indexFiles_.push_back(std::move(opened));
  }
  if (rebuild) FillIndex(index);
}

void TDbfFile::FillIndex(TIndexFile* indexFile) {
  indexFile->ResetToEmpty();
  TIndexCursor cursor(indexFile);
  const int32_t count = GetRecordCount();
  for (int32_t recNo = 1; recNo <= count; ++recNo) {
    ReadRecord(recNo, RecordBuffer());
    cursor.InsertKey(recNo, RecordBuffer());
  }
}
