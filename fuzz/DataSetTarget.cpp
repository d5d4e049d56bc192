#include <memory>
#include <string>
#include <vector>

#include "dataset/TDbfDataSet.h"
#include "dbf/TDbfDatabase.h"
#include "framework/TDataLink.h"
#include "framework/TDataSource.h"
#include "framework/TField.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TStringField.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTargets.h"
#include "platform/Exception.h"
#include "platform/TStream.h"

namespace {

// Rows of a grid: the dataset keeps a ring of this many record buffers and
// scrolls it as the program's list does.
constexpr int kGridRows = 8;

// The registry keeps a closed table's file for the next open of the same
// path; every input writes new bytes under the same name, so each must be
// read afresh.
void ForgetTables() { DbfDatabase().ForgetTablesIn(FuzzDirectory()); }

// Reads every field of the current record as a control would: as text, as
// a variant, and memos whole through a blob stream.
void ReadFields(TDataSet& ds) {
  for (int i = 0; i < ds.Fields().Count(); ++i) {
    TField* field = ds.Fields().Fields(i);
    (void)field->AsString();
    (void)field->AsVariant();
    if (field->IsBlob()) {
      try {
        std::unique_ptr<TStream> stream = ds.CreateBlobStream(field, bmRead);
        (void)stream->ReadToEnd();
      } catch (const Exception&) {
        // A memo beyond reach spoils that memo, not the walk.
      }
    }
  }
}

// The first text field, or null.
TField* FirstTextField(TDataSet& ds) {
  for (int i = 0; i < ds.Fields().Count(); ++i)
    if (ds.Fields().Fields(i)->DataType() == ftString) return ds.Fields().Fields(i);
  return nullptr;
}

void Walk(TDbfDataSet& ds, const std::string& searchField) {
  TField* text = FirstTextField(ds);
  std::string sample;
  ds.First();
  while (!ds.Eof()) {
    ReadFields(ds);
    if (sample.empty() && text) sample = text->AsString();
    ds.Next();
  }
  ds.Last();
  while (!ds.Bof()) {
    ReadFields(ds);
    ds.Prior();
  }
  const int count = ds.RecordCount();
  if (count > 0) {
    ds.SetRecNo(count / 2 + 1);
    ReadFields(ds);
    ds.MoveBy(kGridRows * 2);
    ds.MoveBy(-kGridRows * 3);
  }
  const TBookmarkBytes bookmark = ds.GetBookmark();
  ds.First();
  if (!bookmark.empty() && ds.BookmarkValid(bookmark)) ds.GotoBookmark(bookmark);

  // The glossary's search: the first record whose text begins with the
  // typed text, ignoring case; then a text that no record holds.
  const std::string field = !searchField.empty() ? searchField : text ? text->FieldName() : "";
  if (field.empty()) return;
  const std::string prefix = sample.substr(0, sample.size() / 2 + 1);
  for (const std::string& key : {sample, prefix, std::string(), std::string("\xff\x01zz")}) {
    ds.Locate(field, TVariant(key), loCaseInsensitive | loPartialKey);
    ds.Locate(field, TVariant(key), 0);
  }
  if (ds.Active() && !ds.IsEmpty()) ReadFields(ds);
}

// Opens the table read-only the way the glossary program does when
// |glossaryFields|, with its own fields (KEY, TTITLE, TDETAIL), which a
// table without them refuses; else with a field for every column.
void Browse(const std::string& directory, bool glossaryFields, bool showDeleted) {
  TDbfDataSet ds;
  ds.SetFilePath(directory);
  ds.SetTableName("t.dbf");
  ds.SetOpenMode(omNormal);
  ds.SetReadOnly(true);
  ds.SetShowDeleted(showDeleted);
  if (glossaryFields) {
    (new TLargeintField(&ds))->SetFieldName("KEY");
    (new TStringField(&ds, 50))->SetFieldName("TTITLE");
    (new TMemoField(&ds))->SetFieldName("TDETAIL");
  }
  TDataSource source(&ds);
  TDataLink grid;
  grid.SetBufferCount(kGridRows);
  grid.SetDataSource(&source);
  try {
    ds.Open();
    Walk(ds, glossaryFields ? "TTitle" : "");
  } catch (const Exception&) {
    // The component refused the table or a record: what it must do with a
    // damaged one.
  }
  grid.SetDataSource(nullptr);
  try {
    ds.Close();
  } catch (const Exception&) {
  }
  ForgetTables();
}

}  // namespace

int FuzzDataSet(const uint8_t* data, size_t size) {
  WriteFuzzTable("t", data, size);
  Browse(FuzzDirectory(), false, true);
  Browse(FuzzDirectory(), true, false);
  return 0;
}
