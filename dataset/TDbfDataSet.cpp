// The table component's properties, opening and closing, and its field
// definitions from and to the table.
#include "dataset/TDbfDataSet.h"

#include "dataset/DbfPaths.h"
#include "dbf/DbfMessages.h"
#include "dbf/TDbfCursor.h"
#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "framework/TFieldDef.h"
#include "platform/Paths.h"

TDbfDataSet::TDbfDataSet() {
  StartDbfDataSetUnit();
  SetBookmarkSize(8);
  indexes_ = std::make_unique<TDbfIndexCollection>(this);
  SetFilePath("");
}

TDbfDataSet::~TDbfDataSet() {
  indexName_.clear();
  TDbfFile* held = dbfFile_;
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; what Close could not free goes below.
  }
  // Close forgets the table file; a component going away also gives up its
  // use of it, so that the registry can let the file go.
  if (held) {
    FreeCursor();  // left over only when Close failed
    dbfFile_ = nullptr;
    DbfDatabase().CloseTable(held);
  }
}

std::string TDbfDataSet::Version() const { return DbfMessages::Version(); }

void TDbfDataSet::SetFilePath(const std::string& path) {
  CheckInactive();
  filePath_ = path;
  absolutePath_ = CompletePath(DbfBasePath(), path);
}

void TDbfDataSet::SetTableName(const std::string& name) {
  tableName_ = ExtractFileName(name);
  const std::string directory = ExtractFilePath(name);
  if (!directory.empty()) SetFilePath(RelativeDirectory(DbfBasePath(), directory));
}

std::string TDbfDataSet::TablePath() const {
  return ResolveDirectoryCase(absolutePath_ + tableName_);
}

int TDbfDataSet::RecordSizeOfTable() const { return dbfFile_ ? dbfFile_->RecordSize() : 0; }

// A failed open is closed again by the framework (InternalClose), which
// leaves the table file registered as after a close.
void TDbfDataSet::InternalOpen() {
  dbfFile_ = DbfDatabase().OpenTable(TablePath(), false,
                                     openMode_ == omAutoCreate || openMode_ == omTemporary,
                                     readOnly_);
  if (dbfFile_->HeaderSize() != 0 && dbfFile_->DbfFieldDefs().Count() > 0)
    BuildFieldDefs();
  else if (FieldDefs().Count() > 0)
    CreateTableFromFieldDefs();
  else
    CreateTableFromFields();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  AttachIndexes();
  SetIndexName(indexName_);
  if (!cursor_) MakeCursor("", 0);
  InternalFirst();
}

void TDbfDataSet::AttachIndexes() {
  for (int i = 0; i < indexes_->Count(); ++i) {
    TDbfIndexDef* def = indexes_->Items(i);
    if (def->IndexFile().empty()) def->indexFile_ = def->SortField();
    const std::string fileName =
        ResolveDirectoryCase(ChangeFileExt(CompleteFileName(absolutePath_, def->IndexFile()), ".NDX"));
    dbfFile_->AttachIndex(fileName, def->SortField(), readOnly_, true, false);
  }
}

void TDbfDataSet::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  // The header is rewritten only through a writable file: a read-only one
  // cannot have been changed through, and a close must not fail.
  std::exception_ptr headerError;
  if (dbfFile_ && !readOnly_ && !dbfFile_->ReadOnly()) {
    try {
      dbfFile_->WriteHeader();
    } catch (...) {
      headerError = std::current_exception();
    }
  }
  FreeCursor();
  indexes_->Clear();
  // The registry keeps the file (and its attached indexes) for the next
  // open of the same path.
  dbfFile_ = nullptr;
  filterRecord_ = nullptr;
  pendingBlobError_.clear();
  if (headerError) std::rethrow_exception(headerError);
}

bool TDbfDataSet::GetCanModify() {
  if (readOnly_ || (dbfFile_ && dbfFile_->ReadOnly())) return false;
  return TDataSet::GetCanModify();
}

void TDbfDataSet::BuildFieldDefs() {
  FieldDefs().Clear();
  const TDbfFieldDefs& defs = dbfFile_->DbfFieldDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TDbfFieldDef* def = defs.Items(i);
    const TFieldType type = def->FieldType();
    TFieldDef& added = FieldDefs().Add(def->FieldName(), type, type == ftString ? def->Size() : 0);
    if (type == ftAutoInc) added.SetAttributes(added.Attributes() | faReadonly);
  }
}

void TDbfDataSet::CreateTableFromFieldDefs() {
  TDbfFieldDefs defs(this);
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    const TFieldDef& source = FieldDefs().Items(i);
    TDbfFieldDef* def = defs.Add();
    def->SetFieldName(source.Name());
    def->SetFieldType(source.DataType());
    if (source.Size() > 0) {
      def->SetSize(source.Size());
      def->SetPrec(source.Precision());
    } else {
      def->SetDefaultSize();
    }
  }
  dbfFile_->CreateTable(defs, ".dbt", 512);
}

void TDbfDataSet::CreateTableFromFields() {
  FieldDefs().Clear();
  InitFieldDefsFromFields();
  CreateTableFromFieldDefs();
}

void TDbfDataSet::InternalInitFieldDefs() {
  CheckInactive();
  const bool borrowed = dbfFile_ == nullptr;
  if (borrowed) dbfFile_ = DbfDatabase().OpenTable(TablePath(), false, false, true);
  try {
    BuildFieldDefs();
  } catch (...) {
    if (borrowed) DbfDatabase().CloseTable(dbfFile_);
    throw;
  }
  if (borrowed) DbfDatabase().CloseTable(dbfFile_);
}
