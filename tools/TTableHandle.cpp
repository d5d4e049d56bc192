/*
 * Opens a table through the engine registry with the tools' refusals applied first, rewrites open
 * errors so they name the file, and closes the table when the handle is destroyed.
 */
#include "tools/TTableHandle.h"

#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "tools/TTableFormat.h"

std::string TTableHandle::TablePath(const std::string& path) {
  return ChangeFileExt(path, ExtensionLike(path, ".dbf"));
}

TTableHandle::TTableHandle(const std::string& path, bool readOnly) {
  // Only a file that exists is tested for refusal; a missing one is left to OpenTable to report.
  if (const std::optional<std::string> found = FindExistingPath(TablePath(path))) {
    const std::string refusal = TTableFormat::Refusal(*found);
    if (!refusal.empty()) throw Exception(*found + ": " + refusal);
  }
  try {
    table_ = DbfDatabase().OpenTable(path, false, false, readOnly);
  } catch (const Exception& e) {
    // Some of the engine's own texts ("Invalid field count : 0 ...") do not
    // name the file; the tool's one-line errors always do.
    const std::string message = e.message();
    // The file may appear upper-cased or as given; either way the original error already names it
    // and is rethrown unchanged.
    if (message.find(UpperCaseAscii(TablePath(path))) != std::string::npos ||
        message.find(TablePath(path)) != std::string::npos)
      throw;
    throw Exception(TablePath(path) + ": " + message);
  }
  path_ = table_->PathName();
  // The destructor does not run when the constructor throws, so the table is closed here before
  // throwing.
  if (table_->HeaderSize() == 0 || table_->DbfFieldDefs().Count() == 0) {
    DbfDatabase().CloseTable(table_);
    throw Exception(path_ + ": not a table (the file is empty or its header describes no records)");
  }
}

TTableHandle::~TTableHandle() {
  if (table_) DbfDatabase().CloseTable(table_);
}

int TTableHandle::FieldIndex(const TDbfFile& table, const std::string& name) {
  const std::string upper = UpperCaseAscii(name);
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i)
    if (table.DbfFieldDefs().Items(i)->FieldName() == upper) return i;
  return -1;
}
