#include "tools/WriterTable.h"

#include <filesystem>
#include <vector>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfFieldDefs.h"
#include "dbf/TDbfFile.h"
#include "tools/writer/WriterRecord.h"

void CreateWriterTable(const std::string& table, const std::string& index) {
  TDbfFieldDefs defs;
  defs.Add("ID", 'N', 8);
  defs.Add("TEXT", 'C', 9);
  defs.Add("NOTE", 'M', 10);
  TDbfFile file(table, false, true, false);
  file.CreateTable(defs);
  file.AttachIndex(index, "TEXT", false, true, false);
}

std::string CheckWriterRecords(const std::string& table, int32_t& count) {
  TDbfFile file(table, false, false, true);
  count = file.GetRecordCount();
  const int64_t body = static_cast<int64_t>(std::filesystem::file_size(table)) - file.HeaderSize();
  // The count is that of the whole records the file holds: a torn last
  // record (or an end mark) is left out.
  if (count != body / file.RecordSize())
    return "the engine counts " + std::to_string(count) + " records in " + std::to_string(body) +
           " bytes of " + std::to_string(file.RecordSize()) + "-byte records";
  std::vector<uint8_t> image(static_cast<size_t>(file.RecordSize()));
  for (int32_t n = 1; n <= count; ++n) {
    file.ReadRecord(n, image.data());
    const std::string where = "record " + std::to_string(n) + " of " + std::to_string(count) + ": ";
    int32_t id = 0, block = 0;
    char text[16] = {};
    if (image[0] != ' ') return where + "deletion flag " + std::to_string(image[0]);
    if (!file.ReadFieldValue(0, ftInteger, &id, image.data()) || id != n)
      return where + "ID " + std::to_string(id);
    if (!file.ReadFieldValue(1, ftString, text, image.data()) || text != WriterText(n))
      return where + "TEXT \"" + text + "\"";
    if (!file.ReadFieldValue(2, ftInteger, &block, image.data()) || block < 1)
      return where + "memo block " + std::to_string(block);
    std::string memo;
    file.MemoFile()->ReadMemo(block, memo);
    if (memo != WriterMemo(n)) return where + "memo \"" + memo + "\"";
  }
  return "";
}
