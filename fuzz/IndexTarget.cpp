#include <cstring>
#include <string>
#include <vector>

#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTargets.h"
#include "platform/Exception.h"
#include "tools/TIndexChecker.h"

namespace {

constexpr int32_t kRecords = 24;

// The fixed table the indexes are attached to: a key field of each kind an
// index may be keyed on (text, number, date, byte-coded integer).  Made once
// per process; the targets only read it.
const std::string& FixedTable() {
  static const std::string path = [] {
    const std::string p = FuzzDirectory() + "/fixed.dbf";
    TDbfFile table(p, true, false, false);
    TDbfFieldDefs defs;
    const struct {
      const char* name;
      char letter;
      int size, prec;
    } fields[] = {{"NAME", 'C', 10, 0}, {"NUM", 'N', 8, 2}, {"WHEN", 'D', 8, 0}, {"CNT", 'I', 4, 0}};
    for (const auto& f : fields) defs.Add(f.name, f.letter, f.size, f.prec);
    table.CreateTable(defs);
    std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
    for (int32_t i = 0; i < kRecords; ++i) {
      table.InitRecord(record.data());
      const int v = (i * 7) % kRecords;  // neither ascending nor unique
      const std::string name = std::string(1, static_cast<char>('a' + v % 13)) + std::to_string(v);
      table.WriteFieldValue(0, ftString, record.data(), name.c_str());
      const double num = v * 1.25 - 10;
      table.WriteFieldValue(1, ftFloat, record.data(), &num);
      const int32_t day = 730000 + v * 31;
      table.WriteFieldValue(2, ftDate, record.data(), &day);
      const int32_t count = v - 12;
      table.WriteFieldValue(3, ftInteger, record.data(), &count);
      table.AppendRecord(record.data());
    }
    table.WriteHeader();
    return p;
  }();
  return path;
}

// Keeps a walk within keys whose first byte lies in ['c', 'h'] (or the
// same bytes of a number): the manner of a dataset's range.
void ByteRange(const uint8_t* previousKey, const uint8_t* key, bool, bool, bool& accept) {
  const bool aboveLow = !key || key[0] >= 'c';
  const bool previousBelowHigh = !previousKey || previousKey[0] <= 'h';
  accept = aboveLow && previousBelowHigh;
}

void WalkBothWays(TIndexCursor& cursor, TDbfFile& table) {
  const int32_t count = table.GetRecordCount();
  cursor.MoveToStart();
  // Each record has one entry in a sound file; a damaged one may yield more
  // steps, but the walk itself must end on its own.
  while (cursor.MoveNext()) {
    cursor.GetSequentialRecNo();
    TBookmark b;
    cursor.GetBookmark(b);
  }
  cursor.MoveToEnd();
  while (cursor.MovePrev()) cursor.GetPhysicalRecNo();
  cursor.GetSequentialCount();
  for (int32_t recNo = 0; recNo <= count + 1; recNo += 5) {
    cursor.SetPhysicalRecNo(recNo);
    cursor.MoveNext();
  }
  cursor.SetSequentialRecNo(3);
  cursor.MovePrev();
  cursor.GotoBookmark(TBookmark{2, 7});
}

void Use(TDbfFile& table, TIndexFile& index) {
  TIndexCursor cursor(&index);
  WalkBothWays(cursor, table);
  cursor.KeyFilter = ByteRange;
  WalkBothWays(cursor, table);
  cursor.KeyFilter = nullptr;

  const int32_t count = table.GetRecordCount();
  std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
  std::vector<uint8_t> changed(image.size());
  for (int32_t recNo = 1; recNo <= 3 && recNo <= count; ++recNo) {
    table.ReadRecord(recNo, image.data());
    cursor.InsertKey(count + recNo, image.data());
  }
  if (count >= 2) {
    table.ReadRecord(2, image.data());
    table.ReadRecord(count, changed.data());
    cursor.UpdateKey(2, image.data(), changed.data());
  }
  WalkBothWays(cursor, table);
}

// selvdbf check's reading of the index, which trusts none of its bytes.
void CheckWithTheTool(TDbfFile& table, const std::string& indexPath) {
  try {
    TIndexChecker checker(indexPath);
    int field = -1;
    for (int i = 0; i < table.DbfFieldDefs().Count(); ++i)
      if (table.DbfFieldDefs().Items(i)->FieldName() == checker.KeyFieldName()) field = i;
    std::vector<std::string> problems;
    checker.Check(field >= 0 ? &table : nullptr, field, problems);
  } catch (const Exception&) {
  }
}

}  // namespace

int FuzzIndex(const uint8_t* data, size_t size) {
  const std::string tablePath = FixedTable();
  const std::string indexPath = WriteFuzzFile("fixed.ndx", data, size);
  TDbfFile* table = nullptr;
  try {
    table = DbfDatabase().OpenTable(tablePath, false, false, true);
    CheckWithTheTool(*table, indexPath);
    table->AttachIndex(indexPath, "", false, false, false);
    Use(*table, *table->IndexFiles().back());
  } catch (const Exception&) {
  }
  if (table) DbfDatabase().CloseTable(table);
  return 0;
}
