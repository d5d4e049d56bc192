// The table component: one dBase table seen through the dataset framework.
//
// The component finds its table from FilePath and TableName (relative paths
// are completed against DbfBasePath, the executable's directory), gets the
// table file from the process-wide registry, which shares one file object
// per path and keeps it registered after a close, and walks the records with
// a cursor: the table's physical order, or the key order of an attached index
// file chosen by IndexName, restricted to BracketLow .. BracketHigh.
//
// Record buffer layout (AllocRecordBuffer):
//   0   bookmark: order position and record number, two int32_t
//   8   bookmark flag (TBookmarkFlag), one byte
//   9   record image: deletion flag, then the fields at their offsets
//   9 + RecordSize   calculated area: per calculated field a has-value byte
//                    and its native value
// and two spare bytes at the end.
//
// Text fields are read through the field codec without leading and trailing
// blanks, and pass through Translate (identity unless OnTranslate is set:
// the table's OEM and the display's ANSI code page are both 874).  Memos
// travel through TDbfBlobStream and are never translated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dataset/TDbfIndexCollection.h"
#include "dataset/TDbfKeyRange.h"
#include "framework/TDataSet.h"

class TDbfBlobStream;
class TDbfFile;
class TVirtualCursor;

enum TDbfOpenMode : uint8_t { omNormal, omAutoCreate, omTemporary };
enum TDbfStorage : uint8_t { stoMemory, stoAuto, stoFile };

class TDbfDataSet;

// Converts the zero-terminated |src| into |dest| (which may be |src|):
// towards the table's character set when |toOem|, towards the display's
// otherwise.
using TTranslateEvent =
    std::function<void(TDbfDataSet& dbf, const char* src, char* dest, bool toOem)>;

class TDbfDataSet : public TDataSet {
 public:
  TDbfDataSet();
  // A component destroyed while open closes first (with the header rewrite
  // when the table is writable) and then releases its table file.
  ~TDbfDataSet() override;

  // ---- Published properties
  // "TDbfDataSet V5.002"; assignments are ignored.
  std::string Version() const;
  void SetVersion(const std::string&) {}
  std::string ComponentInfo() const { return Version(); }

  TDbfIndexCollection& Indexes() { return *indexes_; }
  void SetIndexes(const TDbfIndexCollection& indexes) { indexes_->Assign(indexes); }

  const std::string& IndexName() const { return indexName_; }
  // Chooses the index whose file name (completed like a table path, with
  // the extension ".NDX") is attached to the table; any other name, or none,
  // means physical order.  On an open dataset the new order starts at the
  // record the old one stood on.
  void SetIndexName(const std::string& name);

  TDbfOpenMode OpenMode() const { return openMode_; }
  void SetOpenMode(TDbfOpenMode mode) { openMode_ = mode; }
  TDbfStorage Storage() const { return storage_; }
  void SetStorage(TDbfStorage storage) { storage_ = storage; }

  // Key range of an index order, compared as texts (see TDbfKeyRange).
  // Setting refreshes the records; on a closed dataset the value is kept
  // and the closed-dataset error raised.
  const std::string& BracketLow() const { return keyRange_.Low; }
  void SetBracketLow(const std::string& value);
  const std::string& BracketHigh() const { return keyRange_.High; }
  void SetBracketHigh(const std::string& value);

  const std::string& TableName() const { return tableName_; }
  // Keeps the file-name part; a directory part becomes FilePath, relative
  // to DbfBasePath.
  void SetTableName(const std::string& name);
  const std::string& FilePath() const { return filePath_; }
  // Only while closed.
  void SetFilePath(const std::string& path);
  // FilePath completed against DbfBasePath: absolute, upper-cased, with a
  // trailing '/'.
  const std::string& AbsolutePath() const { return absolutePath_; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // Records marked deleted are shown too; takes effect at the next fetch.
  bool ShowDeleted() const { return showDeleted_; }
  void SetShowDeleted(bool value) { showDeleted_ = value; }

  // Stored, never raised.
  TDataSetNotifyEvent OnCompareRecord;
  TTranslateEvent OnTranslate;

  // ---- What the component holds while open
  TDbfFile* DbfFile() const { return dbfFile_; }
  TVirtualCursor* Cursor() const { return cursor_.get(); }

  // ---- Field definitions from and to the table
  void BuildFieldDefs();
  void CreateTableFromFieldDefs();
  void CreateTableFromFields();

  // The key filter of every index cursor the component makes.
  void IndexRangeCheck(const uint8_t* previousKey, const uint8_t* key, bool isFirst, bool isLast,
                       bool& accept);

  // The record image field reads use: the record under test while
  // filtering, the calculation buffer's while calculating, the active
  // buffer's otherwise; null when the dataset is empty.
  uint8_t* CurrentRecordImage() const;

  // ---- Framework overrides (public in the framework)
  bool Locate(std::string_view keyFields, const TVariant& keyValues,
              TLocateOptions options) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  bool GetFieldData(TField* field, void* buffer) override;
  void SetFieldData(TField* field, const void* buffer) override;
  int Translate(const char* src, char* dest, bool toOem) override;
  // Orders by position in the current order, then by record number, so that
  // two records in physical order (whose position is always -1) differ.
  int CompareBookmarks(const TBookmarkBytes& bookmark1, const TBookmarkBytes& bookmark2) override;
  void SetRecNo(int value) override;
  // Only while open; a value set on a closed dataset is not kept.
  void SetFiltered(bool value) override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return cursor_ != nullptr; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  int GetRecordSize() override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void ClearCalcFields(TRecordBuffer buffer) override;
  void GetBookmarkData(TRecordBuffer buffer, void* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const void* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  int GetRecNo() override;
  int GetRecordCount() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(const void* buffer, bool append) override;
  bool GetCanModify() override;

 private:
  friend class TDbfBlobStream;

  static constexpr int kFlagOffset = 8;
  static constexpr int kImageOffset = 9;

  std::string TablePath() const;
  int RecordSizeOfTable() const;
  // Makes the cursor for |indexName| (an index cursor when it names an
  // attached index) and places it on |recNo|.
  void MakeCursor(const std::string& indexName, int32_t recNo);
  void AttachIndexes();
  // Frees the cursor; an index cursor's filter, which the index file keeps
  // installed and which calls back into this dataset, is removed with it.
  void FreeCursor();
  // The current record number of the cursor for writes, checked against
  // the table.
  int32_t CursorRecNo();
  // Loads the memo of |field| in the active record into |stream|.
  void LoadBlob(TDbfBlobStream& stream);
  // Stores |stream|'s contents as the memo of its field in the active
  // record.
  void StoreBlob(TDbfBlobStream& stream);
  // A memo store that failed where it could not raise (a stream released
  // without Flush) is raised by the next post.
  void BlobStoreFailed(const std::string& message) { pendingBlobError_ = message; }

  TDbfOpenMode openMode_ = omAutoCreate;
  TDbfStorage storage_ = stoFile;
  std::string tableName_;
  std::string filePath_;
  std::string absolutePath_;
  std::string indexName_;
  bool readOnly_ = false;
  bool showDeleted_ = false;
  std::unique_ptr<TVirtualCursor> cursor_;
  TDbfFile* dbfFile_ = nullptr;
  const uint8_t* filterRecord_ = nullptr;
  std::unique_ptr<TDbfIndexCollection> indexes_;
  TDbfKeyRange keyRange_;
  std::string pendingBlobError_;
};
