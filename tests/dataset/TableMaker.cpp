/*
 * Writes a test table through the engine itself: the columns become field definitions, the table
 * is created, and each row becomes a record image that is appended before the header is written.
 * The image is one buffer reused for every row and reset by InitRecord before each one. A memo
 * text is stored in the memo file first, and the field gets the block number that WriteMemo
 * returns.
 */
#include "dataset/TableMaker.h"

#include <cstring>
#include <stdexcept>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"

void MakeTable(const std::string& path, const std::vector<ColumnSpec>& columns,
               const std::vector<RowSpec>& rows) {
  TDbfFieldDefs defs;
  for (const ColumnSpec& c : columns) defs.Add(c.name, c.letter, c.size, c.prec);
  TDbfFile table(path, true, true, false);
  table.CreateTable(defs);
  std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
  for (const RowSpec& row : rows) {
    if (row.values.size() != columns.size()) throw std::logic_error("row width");
    table.InitRecord(image.data());
    // The first byte of the image is the row's deletion flag.
    image[0] = static_cast<uint8_t>(row.flag);
    for (size_t i = 0; i < columns.size(); ++i) {
      const TDbfFieldDef* def = table.DbfFieldDefs().Items(static_cast<int>(i));
      std::string text = row.values[i];
      if (def->NativeFieldType() == 'M') {
        // An empty memo text leaves the field as InitRecord set it.
        if (text.empty()) continue;
        int32_t block = 0;
        table.MemoFile()->WriteMemo(block, 0, text);
        text = std::to_string(block);
      }
      const size_t width = static_cast<size_t>(def->Size());
      if (text.size() > width) throw std::logic_error("value wider than its field: " + text);
      std::string cell(width, ' ');
      if (def->NativeFieldType() == 'C')
        cell.replace(0, text.size(), text);
      else
        cell.replace(width - text.size(), text.size(), text);
      std::memcpy(image.data() + def->Offset, cell.data(), width);
    }
    table.AppendRecord(image.data());
  }
  // Writes the header so that its record count covers the rows just appended.
  table.WriteHeader();
}

std::vector<ColumnSpec> GlossaryColumns() {
  return {{"KEY", 'N', 10}, {"TTITLE", 'C', 50}, {"TDETAIL", 'M', 10}};
}
