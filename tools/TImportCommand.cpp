/*
 * Implements the import command: it checks the options and the field list, opens the input through
 * a reader for its format, and converts each input line into one fixed-size dBase record through
 * TFieldConverter, appending it to a TNewTable kept apart from the target. The names of input
 * columns are mapped to field indexes by mapNames, which fills the columns and seen vectors that
 * the record loop then reads. Faults are counted and their messages kept in errors. Once a fault
 * occurs no further record is appended, and the table is committed over the target only when the
 * count stays zero.
 */
#include "tools/TImportCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "dbf/TDbfFile.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "tools/EInputError.h"
#include "tools/EUsageError.h"
#include "tools/TArguments.h"
#include "tools/TFieldConverter.h"
#include "tools/TFieldListParser.h"
#include "tools/TInputSource.h"
#include "tools/TLanguageDriver.h"
#include "tools/TNewTable.h"
#include "tools/TProgressBar.h"
#include "tools/TRecordReader.h"
#include "tools/TTableHandle.h"

namespace {

// Value stored in columns for the input column that sets the deletion flag instead of a field; it
// is negative, so it can never equal a 0-based field index.
constexpr int kDeletedColumn = -1;

// The engine stores these types big-endian with the sign inverted, so that
// their bytes order like their values; other dBase readers expect other
// layouts under the same letters, so such tables are made only on request.
void RefuseNativeTypes(const TDbfFieldDefs& defs) {
  // Stops at the first field whose native type letter is I, +, O or @, so a list with several such
  // fields names only the first in its usage error.
  for (int i = 0; i < defs.Count(); ++i) {
    const char letter = defs.Items(i)->NativeFieldType();
    if (letter == 'I' || letter == '+' || letter == 'O' || letter == '@')
      throw EUsageError("field " + defs.Items(i)->FieldName() + " has type " + std::string(1, letter) +
                        ", which selvdbf stores in a form of its own that other dBase programs read as "
                        "different values; add --allow-native-types to make the table anyway");
  }
}

}  // namespace

std::string TImportCommand::Help() const {
  return "Usage: selvdbf import TABLE --from FILE --fields LIST [--format jsonl|csv|tsv]\n"
         "                      [--encoding CP] [--force] [--allow-native-types]\n"
         "\n"
         "Creates the table TABLE (.dbf) and, when it has memo fields, its memo file\n"
         "(.dbt) from the UTF-8 records in FILE (\"-\" reads standard input).\n"
         "\n"
         "  --from FILE    the input; its format comes from the extension (.csv, .tsv,\n"
         "                 .jsonl) unless --format is given\n"
         "  --fields LIST  the table's fields: NAME:TYPE[:WIDTH[:DECIMALS]],...\n"
         "                 e.g. KEY:N:10:0,TTITLE:C:50,TDETAIL:M\n"
         "                 types: C N F (width needed), D L M B G, and with\n"
         "                 --allow-native-types I + O @\n"
         "  --format F     jsonl, csv or tsv\n"
         "  --encoding CP  code page of the table's text (default 874), recorded in\n"
         "                 the table's header\n"
         "  --force        replace an existing table\n"
         "  --allow-native-types\n"
         "                 allow the types I + O @, which selvdbf and the glossary\n"
         "                 program read but other dBase programs read differently\n"
         "\n"
         "The values take the forms that dump writes; the first line of CSV and TSV\n"
         "names the fields.  Fields missing from the input stay blank.  A _deleted\n"
         "column (true/false) marks deleted records.  A character the code page\n"
         "cannot hold, a value too long or of the wrong form is reported with its\n"
         "line and field, and nothing is written.\n";
}

// The options are checked before any file is touched: a missing --from or --fields, an unreadable
// field list, a code page CodePage rejects and an unknown format extension all fail here, and an
// existing table without --force fails before the input is opened.
int TImportCommand::Run(const std::vector<std::string>& args) {
  TArguments a(args, {{"from", true}, {"fields", true}, {"format", true}, {"encoding", true},
                      {"force", false}, {"allow-native-types", false}});
  if (a.HelpRequested()) {
    std::cout << Help() << std::flush;
    return 0;
  }
  a.RequirePositional(1, 1, "TABLE");
  if (!a.Has("from")) throw EUsageError("--from FILE is needed");
  if (!a.Has("fields")) throw EUsageError("--fields LIST is needed");
  TDbfFieldDefs defs;
  TFieldListParser::Parse(a.Value("fields"), defs);
  if (!a.Has("allow-native-types")) RefuseNativeTypes(defs);
  const std::string from = a.Value("from");
  // An empty result from FormatOfPath means the extension of --from was not recognised, and
  // --format must then be given.
  const std::string format = a.Has("format") ? a.Value("format") : TRecordReader::FormatOfPath(from);
  if (format.empty())
    throw EUsageError("the format of \"" + from + "\" is not known by its extension; give --format");
  std::unique_ptr<CodePage> codePage;
  // CodePage reports an unknown code page as Exception; rethrowing it as EUsageError puts it with
  // the other option mistakes.
  try {
    codePage = std::make_unique<CodePage>(a.Value("encoding", "874"));
  } catch (const Exception& e) {
    throw EUsageError(e.what());
  }

  const std::string target = TTableHandle::TablePath(a.Positional()[0]);
  if (FindExistingPath(target) && !a.Has("force"))
    throw Exception(target + ": the table exists already (--force replaces it)");

  TInputSource input(from);
  std::unique_ptr<TRecordReader> reader = TRecordReader::Create(format, input);
  if (!reader) throw EUsageError("unknown format \"" + format + "\" (jsonl, csv or tsv)");

  // Records go only into this new table; the target stays as it was until Commit at the end.
  TNewTable newTable(target, defs);
  TDbfFile& table = newTable.Table();
  // Written with the header when the table is put in place.
  table.Header()[TLanguageDriver::kOffset] = TLanguageDriver::ByteFor(codePage->Name());
  // The last argument tells the converter the input is CSV or TSV rather than JSON Lines.
  TFieldConverter converter(table, *codePage, format != "jsonl");
  std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
  // Keyed by field names as the table holds them; mapNames upper-cases every input name before
  // looking it up.
  std::map<std::string, int> fieldByName;
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i)
    fieldByName[table.DbfFieldDefs().Items(i)->FieldName()] = i;

  std::vector<std::string> errors;
  // At most kMaxErrors messages are kept, each as "FILE:LINE: message"; faults are still counted
  // past that limit.
  const auto report = [&](int64_t line, const std::string& message) {
    if (errors.size() < kMaxErrors) errors.push_back(from + ":" + std::to_string(line) + ": " + message);
  };
  size_t faults = 0;
  int64_t imported = 0;
  TInputRecord in;
  std::vector<int> columns;  // field index per input name
  std::vector<bool> seen(static_cast<size_t>(table.DbfFieldDefs().Count()));
  // The progress bar counts bytes read and is shown only when the input's total size is known to
  // be above zero.
  TProgressBar progress("import", input.TotalSize(), input.TotalSize() > 0);
  std::string error;
  // Maps input names to fields; false (with reports) on unknown or repeated
  // names.
  const auto mapNames = [&](const std::vector<std::string>& names, int64_t line) {
    bool ok = true;
    columns.assign(names.size(), 0);
    std::fill(seen.begin(), seen.end(), false);
    bool deletedSeen = false;
    for (size_t k = 0; k < names.size(); ++k) {
      const std::string name = UpperCaseAscii(names[k]);
      if (name == "_DELETED") {
        columns[k] = kDeletedColumn;
        if (deletedSeen) report(line, "_deleted is given twice"), ok = false;
        deletedSeen = true;
        continue;
      }
      auto it = fieldByName.find(name);
      if (it == fieldByName.end()) {
        report(line, "unknown field \"" + names[k] + "\" (not in --fields)");
        ok = false;
        continue;
      }
      columns[k] = it->second;
      if (seen[static_cast<size_t>(it->second)]) {
        report(line, "field " + it->first + " is given twice");
        ok = false;
      }
      seen[static_cast<size_t>(it->second)] = true;
    }
    return ok;
  };
  try {
    // Reading stops once faults reach kMaxErrors; with 20 faulty lines the next line is never
    // read.
    while (faults < kMaxErrors && reader->Next(in)) {
      progress.Update(input.BytesRead());
      bool bad = false;
      if (in.NamesChanged) {
        bad = !mapNames(in.Names, in.NamesLine);
        // A faulty header row spoils every line after it.
        if (bad && format != "jsonl") {
          ++faults;
          break;
        }
      }
      if (!bad) {
        // The buffer is reused, so it is reset for each line; otherwise a field absent from this
        // line would keep the previous line's value.
        table.InitRecord(record.data());
        for (size_t k = 0; k < in.Cells.size(); ++k) {
          const TCell& cell = in.Cells[k];
          // For _deleted, null or false leaves the record live and true sets the flag byte at
          // offset 0 to '*'. JSON Lines accepts only booleans, while CSV and TSV accept the
          // strings true and false; anything else, such as yes or 1, is a fault.
          if (columns[k] == kDeletedColumn) {
            const bool isBool = cell.kind == TCell::Kind::kBool ||
                                (cell.kind == TCell::Kind::kString && format != "jsonl");
            if (cell.kind == TCell::Kind::kNull || (isBool && cell.Text == "false")) continue;
            if (isBool && cell.Text == "true") {
              record[0] = '*';
              continue;
            }
            report(in.Line, "_deleted: true or false was expected");
            bad = true;
            continue;
          }
          // On failure WriteCell fills error, which becomes a message such as "FILE:12: field
          // TTITLE: ..." naming the field by its table name.
          if (!converter.WriteCell(columns[k], cell, record.data(), error)) {
            report(in.Line, "field " + table.DbfFieldDefs().Items(columns[k])->FieldName() + ": " + error);
            bad = true;
          }
        }
      }
      // A line counts as one fault however many of its cells failed, yet each failed cell has its
      // own message.
      if (bad) {
        ++faults;
        continue;
      }
      // After the first fault, later lines are still converted so that more faults can be
      // reported, but none is appended, and imported counts only appended records.
      if (faults == 0) {
        table.AppendRecord(record.data());
        ++imported;
      }
    }
    // A header row without records is checked all the same.
    int64_t headerLine = 0;
    const std::vector<std::string>* header = reader->HeaderNames(headerLine);
    // A CSV or TSV input holding only a header row yields no record from Next, so its names would
    // never be mapped; they are checked here. When records were imported, the loop has already
    // mapped these names.
    if (faults == 0 && imported == 0 && header && !mapNames(*header, headerLine)) ++faults;
  } catch (const EInputError& e) {
    report(e.Line(), e.what());
    ++faults;
  }
  progress.Finish();
  // The collected messages are printed only after progress.Finish, and nothing is committed.
  if (faults > 0) {
    for (const std::string& message : errors) std::cerr << "selvdbf import: " << message << "\n";
    if (faults >= kMaxErrors) std::cerr << "selvdbf import: stopped after " << kMaxErrors << " faults\n";
    std::cerr << "selvdbf import: nothing was written to " << target << "\n";
    return 1;
  }
  // Reached only with no fault at all, so the target is replaced only by a table holding every
  // input line.
  newTable.Commit(target);
  std::cout << "imported " << imported << " records into " << target << "\n" << std::flush;
  return 0;
}
