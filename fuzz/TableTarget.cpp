#include <algorithm>
#include <string>
#include <vector>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfCursor.h"
#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTargets.h"
#include "platform/Exception.h"

namespace {

// Every native form the codec produces; each field is read in all of them,
// as a dataset whose definitions disagree with the file would.
constexpr TFieldType kTypes[] = {ftString, ftSmallint, ftInteger, ftLargeint, ftBoolean,
                                 ftFloat,  ftCurrency, ftDate,    ftDateTime, ftAutoInc};

// Reads every field of |record|: in every native form when |allForms|, else
// in the field's own; memos through the memo file.  |dest| has room for the
// widest field's text.
void ReadRecordFields(TDbfFile& table, const uint8_t* record, bool allForms,
                      std::vector<uint64_t>& dest, std::string& memo) {
  TDbfFieldDefs& defs = table.DbfFieldDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TDbfFieldDef& def = *defs.Items(i);
    table.ReadFieldValue(i, def.FieldType(), dest.data(), record);
    if (allForms)
      for (TFieldType type : kTypes) table.ReadFieldValue(i, type, dest.data(), record);
    table.ReadFieldValue(i, def.FieldType(), nullptr, record);
    if (def.IsBlob() && table.MemoFile()) {
      int32_t block = 0;
      if (table.ReadFieldValue(i, ftInteger, &block, record) && block != 0) {
        memo.clear();
        try {
          table.MemoFile()->ReadMemo(block, memo);
        } catch (const Exception&) {
          // A memo block beyond reach spoils this memo, not the walk.
        }
      }
    }
  }
}

void Walk(TDbfFile& table) {
  // Room for the widest native value and for text of the widest field.
  int32_t widest = 0;
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i)
    widest = std::max(widest, table.DbfFieldDefs().Items(i)->Size());
  std::vector<uint64_t> dest(static_cast<size_t>(widest) / 8 + 4);
  TDbfCursor cursor(&table);
  std::string memo;
  cursor.MoveToStart();
  while (cursor.MoveNext()) {
    table.ReadRecord(cursor.GetPhysicalRecNo(), table.RecordBuffer());
    ReadRecordFields(table, table.RecordBuffer(), true, dest, memo);
  }
  cursor.MoveToEnd();
  while (cursor.MovePrev()) {
    table.ReadRecord(cursor.GetPhysicalRecNo(), table.RecordBuffer());
    ReadRecordFields(table, table.RecordBuffer(), false, dest, memo);
  }
  TBookmark bookmark;
  cursor.GetBookmark(bookmark);
  cursor.GotoBookmark(bookmark);
}

}  // namespace

int FuzzTable(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzTable("t", data, size);
  TDbfFile* table = nullptr;
  try {
    table = DbfDatabase().OpenTable(path, false, false, true);
    Walk(*table);
  } catch (const Exception&) {
    // The engine refused the file: what it must do with a damaged one.
  }
  if (table) DbfDatabase().CloseTable(table);
  return 0;
}
