// Test helper: appends records to an existing table until it is killed.
//
//   table_writer engine|dataset TABLE INDEX [LIMIT]
//
// TABLE has the fields ID (N), TEXT (C) and NOTE (M); INDEX is an index on
// TEXT, attached (and created when missing) before the first append.  Record
// n always holds the values WriterRecord.h gives for n, so whoever reads the
// table afterwards knows what every whole record must hold.  One byte on
// standard output says the table is open and the appends begin.  After LIMIT
// records (default: no limit) the writer waits for its stdin to close.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/TDbfDataSet.h"
#include "dataset/TDbfIndexDef.h"
#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "framework/TField.h"
#include "platform/Exception.h"
#include "tools/writer/WriterRecord.h"

namespace {

void SayReady() {
  const char c = 'r';
  (void)!write(STDOUT_FILENO, &c, 1);
}

void WaitForStdinToClose() {
  char c;
  while (read(STDIN_FILENO, &c, 1) > 0) {
  }
}

void AppendThroughEngine(const std::string& table, const std::string& index, long limit) {
  TDbfFile file(table, false, false, false);
  file.AttachIndex(index, "TEXT", false, true, false);
  std::vector<uint8_t> image(static_cast<size_t>(file.RecordSize()));
  SayReady();
  for (long done = 0; limit < 0 || done < limit; ++done) {
    const int32_t n = file.GetRecordCount() + 1;
    file.InitRecord(image.data());
    file.WriteFieldValue(0, ftInteger, image.data(), &n);
    const std::string text = WriterText(n);
    file.WriteFieldValue(1, ftString, image.data(), text.c_str());
    int32_t block = 0;
    file.MemoFile()->WriteMemo(block, 0, WriterMemo(n));
    file.WriteFieldValue(2, ftInteger, image.data(), &block);
    file.AppendRecord(image.data());
  }
  WaitForStdinToClose();
  file.WriteHeader();
}

void AppendThroughDataSet(const std::string& table, const std::string& index, long limit) {
  TDbfDataSet ds;
  ds.SetFilePath(std::filesystem::path(table).parent_path().string());
  ds.SetTableName(std::filesystem::path(table).filename().string());
  TDbfIndexDef* def = ds.Indexes().Add();
  def->SetIndexFile(std::filesystem::path(index).filename().string());
  def->SetSortField("TEXT");
  ds.Open();
  SayReady();
  for (long done = 0; limit < 0 || done < limit; ++done) {
    const int32_t n = ds.RecordCount() + 1;
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(n);
    ds.FieldByName("TEXT").SetAsString(WriterText(n));
    ds.FieldByName("NOTE").SetAsString(WriterMemo(n));
    ds.Post();
  }
  WaitForStdinToClose();
  ds.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: table_writer engine|dataset TABLE INDEX [LIMIT]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const long limit = argc > 4 ? std::strtol(argv[4], nullptr, 10) : -1;
  try {
    if (mode == "engine")
      AppendThroughEngine(argv[2], argv[3], limit);
    else
      AppendThroughDataSet(argv[2], argv[3], limit);
  } catch (const Exception& e) {
    std::fprintf(stderr, "table_writer: %s\n", e.message().c_str());
    return 1;
  }
  return 0;
}
