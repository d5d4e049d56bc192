/*
 * Implements the index command: it opens the table, finds the key field and builds a new index
 * under a hidden name beside the target, inserting the key of every record from 1 to the record
 * count through a TIndexCursor. Only when the build completes is the file renamed over the target.
 * On any exception the partial file is removed and the error passes on, and the target is not
 * touched.
 */
#include "tools/TIndexCommand.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "dbf/DbfMessages.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "tools/EUsageError.h"
#include "tools/TArguments.h"
#include "tools/TProgressBar.h"
#include "tools/TTableHandle.h"

std::string TIndexCommand::Help() const {
  return "Usage: selvdbf index TABLE NDXFILE --field NAME\n"
         "\n"
         "Creates the index file NDXFILE on the field NAME of TABLE, or rebuilds it\n"
         "when it exists, with the key of every record, live or deleted.  The new\n"
         "index is built beside the old one and replaces it only when complete.\n";
}

int TIndexCommand::Run(const std::vector<std::string>& args) {
  TArguments a(args, {{"field", true}});
  if (a.HelpRequested()) {
    std::cout << Help() << std::flush;
    return 0;
  }
  a.RequirePositional(2, 2, "TABLE and NDXFILE");
  if (!a.Has("field")) throw EUsageError("--field NAME is needed");
  const std::string field = a.Value("field");
  // When FindExistingPath finds the target, its result is the path replaced; otherwise the name as
  // given is created.
  const std::string target = FindExistingPath(a.Positional()[1]).value_or(a.Positional()[1]);

  TTableHandle handle(a.Positional()[0], true);
  TDbfFile& table = handle.Table();
  const int fieldIndex = TTableHandle::FieldIndex(table, field);
  if (fieldIndex < 0) throw Exception(handle.Path() + ": " + DbfMessages::IndexUnknownField(field));
  const TDbfFieldDef& def = *table.DbfFieldDefs().Items(fieldIndex);
  // Memo and other blob fields are refused, since their record bytes hold only a block number.
  if (def.IsBlob())
    throw Exception(handle.Path() + ": field " + def.FieldName() + " (type '" +
                    std::string(1, def.NativeFieldType()) +
                    "') holds a memo block number, not a value an index can order");

  // For target data/people.ndx in process 4242 the file is built as data/.people.ndx.build-4242,
  // in the same directory so the final rename stays within one file system.
  const size_t slash = target.rfind('/');
  const std::string temp = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + "." +
                           target.substr(slash == std::string::npos ? 0 : slash + 1) + ".build-" +
                           std::to_string(::getpid());
  bool built = false;
  try {
    // The engine's own steps for a new index: create, header for the key
    // field, empty tree, then the key of every record through a cursor.
    TIndexFile index(temp, true, false, false);
    index.InitHeader('C', def.Offset, def.Size(), def.FieldName(), def.NativeFieldType());
    index.ResetToEmpty();
    TIndexCursor cursor(&index);
    const int32_t count = table.GetRecordCount();
    // Progress is shown only for tables of 20000 records or more.
    TProgressBar progress("index", count, count >= 20000);
    std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
    // Every record number is read with no check of its deletion flag, so deleted records are
    // indexed as well.
    for (int32_t r = 1; r <= count; ++r) {
      table.ReadRecord(r, record.data());
      cursor.InsertKey(r, record.data());
      progress.Update(r);
    }
    progress.Finish();
    built = true;
  } catch (...) {
    // Removes the partial file on any failure, from creating the index to inserting the last key,
    // before passing the error on.
    std::remove(temp.c_str());
    throw;
  }
  // The rename replaces the old index in one step, so the target is always either the old index or
  // the complete new one.
  if (built && std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    throw Exception(target + ": cannot put the index in place");
  }
  std::cout << "indexed " << table.GetRecordCount() << " records of " << handle.Path() << " on "
            << def.FieldName() << " into " << target << "\n"
            << std::flush;
  return 0;
}
