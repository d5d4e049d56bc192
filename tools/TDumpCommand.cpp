#include "tools/TDumpCommand.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "dbf/TDbfFile.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "tools/EUsageError.h"
#include "tools/TArguments.h"
#include "tools/TFieldConverter.h"
#include "tools/TFieldListParser.h"
#include "tools/TIndexWalk.h"
#include "tools/TKeyRange.h"
#include "tools/TLanguageDriver.h"
#include "tools/TOutput.h"
#include "tools/TProgressBar.h"
#include "tools/TRecordWriter.h"
#include "tools/TTableHandle.h"

namespace {

// Tables smaller than this are dumped without a progress bar.
constexpr int32_t kProgressThreshold = 20000;

}  // namespace

std::string TDumpCommand::Help() const {
  return "Usage: selvdbf dump TABLE [--format jsonl|csv|tsv] [--encoding CP] [--deleted]\n"
         "                    [--fields A,B,...] [--index FILE [--low X] [--high Y]]\n"
         "\n"
         "Writes every record of TABLE to standard output, in physical order, or in the\n"
         "key order of the index FILE.  Text and memo bytes are decoded from the code\n"
         "page to UTF-8.\n"
         "\n"
         "  --format F     jsonl (default): one JSON object per record;\n"
         "                 csv: RFC 4180 with a header row; tsv: tab-separated with a\n"
         "                 header row, tab, line breaks and backslash escaped as\n"
         "                 \\t \\n \\r \\\\\n"
         "  --encoding CP  code page of the table's text (default: the one its header\n"
         "                 records, else 874)\n"
         "  --deleted      include deleted records, with a _deleted column\n"
         "  --fields LIST  only these fields, in this order\n"
         "  --index FILE   walk the records in the order of this index file\n"
         "  --low X        with --index: only records whose key is X or above\n"
         "  --high Y       with --index: only records whose key is Y or below\n"
         "                 (numbers and dates compare as values, blanks have none;\n"
         "                 text compares over the length of the bound)\n"
         "\n"
         "Values: strings for C and M, numbers for N F I + O, true/false for L,\n"
         "\"YYYY-MM-DD\" for D, \"YYYY-MM-DDTHH:MM:SS[.mmm]\" for @, base64 for B and G,\n"
         "null for blank fields.\n";
}

int TDumpCommand::Run(const std::vector<std::string>& args) {
  TArguments a(args, {{"format", true}, {"encoding", true}, {"deleted", false}, {"fields", true},
                      {"index", true}, {"low", true}, {"high", true}});
  if (a.HelpRequested()) {
    std::cout << Help() << std::flush;
    return 0;
  }
  a.RequirePositional(1, 1, "TABLE");
  const std::string format = a.Value("format", "jsonl");
  if (!TRecordWriter::KnownFormat(format))
    throw EUsageError("unknown format \"" + format + "\" (jsonl, csv or tsv)");
  if ((a.Has("low") || a.Has("high")) && !a.Has("index"))
    throw EUsageError("--low and --high need --index");
  std::unique_ptr<CodePage> codePage;
  try {
    if (a.Has("encoding")) codePage = std::make_unique<CodePage>(a.Value("encoding"));
  } catch (const Exception& e) {
    throw EUsageError(e.what());
  }
  const bool withDeleted = a.Has("deleted");

  TTableHandle handle(a.Positional()[0], true);
  TDbfFile& table = handle.Table();
  if (!codePage) codePage = std::make_unique<CodePage>(std::to_string(TLanguageDriver::CodePageOfTable(table)));
  const TDbfFieldDefs& defs = table.DbfFieldDefs();

  std::vector<int> fields;
  if (a.Has("fields")) {
    for (const std::string& name : TFieldListParser::SplitNames(a.Value("fields"))) {
      const int i = TTableHandle::FieldIndex(table, name);
      if (i < 0) throw Exception(handle.Path() + ": no field \"" + name + "\" in the table");
      if (std::find(fields.begin(), fields.end(), i) != fields.end())
        throw EUsageError("field " + name + " is named twice in --fields");
      fields.push_back(i);
    }
  } else {
    for (int i = 0; i < defs.Count(); ++i) fields.push_back(i);
  }

  TOutput out;
  std::unique_ptr<TRecordWriter> writer = TRecordWriter::Create(format, out);
  std::vector<std::string> names;
  for (int i : fields) {
    names.emplace_back();
    codePage->ToUtf8(defs.Items(i)->FieldName(), names.back());
  }
  if (withDeleted) names.push_back("_deleted");
  writer->Begin(names);

  TFieldConverter converter(table, *codePage);
  std::vector<TCell> cells(names.size());
  std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
  const int32_t count = table.GetRecordCount();
  TProgressBar progress("dump", count, count >= kProgressThreshold);

  // |record| holds the record to write.
  const auto emit = [&]() {
    const bool deleted = record[0] != 0x20;
    if (deleted && !withDeleted) return;
    for (size_t k = 0; k < fields.size(); ++k) converter.ReadCell(fields[k], record.data(), cells[k]);
    if (withDeleted) {
      cells.back().Set(TCell::Kind::kBool);
      cells.back().Text = deleted ? "true" : "false";
    }
    writer->Write(cells);
  };

  if (!a.Has("index")) {
    for (int32_t r = 1; r <= count; ++r) {
      table.ReadRecord(r, record.data());
      emit();
      progress.Update(r);
    }
  } else {
    std::optional<std::string> low, high;
    if (a.Has("low")) low = a.Value("low");
    if (a.Has("high")) high = a.Value("high");
    TIndexWalk walk(table, a.Value("index"));
    TKeyRange range(table, walk.KeyField(), walk.CharacterKeys(), walk.KeyLength(), *codePage, low, high);
    int64_t done = 0;
    for (int32_t r = walk.First(range.SeekKey()); r > 0; r = walk.Next()) {
      progress.Update(++done);
      if (r > count) continue;
      table.ReadRecord(r, record.data());
      if (range.PastEnd(record.data())) break;
      if (!range.Includes(record.data())) continue;
      emit();
    }
  }
  progress.Finish();
  out.Flush();
  if (converter.UndecodableFields() > 0)
    std::cerr << "selvdbf dump: warning: " << converter.UndecodableFields()
              << " values held bytes that code page " << codePage->Name()
              << " does not define; they were written as U+FFFD\n";
  return 0;
}
