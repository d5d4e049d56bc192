// An in-memory dataset for testing the framework: rows of values held as
// record images, a cursor that is a row index, deleted rows that are
// skipped, and counters of what the framework asked for.
//
// Buffer layout: int32 bookmark (the row index), one flag byte, the record
// image (per column one has-value byte and its native value; memo columns
// hold an int32 memo number), then the calculated area.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/TDataSet.h"

struct TTestColumn {
  std::string name;
  TFieldType type;
  int size = 0;  // strings only
};

class TTestDataSet : public TDataSet {
 public:
  explicit TTestDataSet(std::vector<TTestColumn> columns);
  ~TTestDataSet() override;

  // Appends a row (one value per column; Null() for none).  Allowed while
  // open too: the framework sees it at its next fetch.
  void AddRow(const std::vector<TVariant>& values);
  // Marks a row deleted as if another user had deleted it.
  void MarkDeleted(int row) { rows_.at(static_cast<size_t>(row)).deleted = true; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool RowDeleted(int row) const { return rows_.at(static_cast<size_t>(row)).deleted; }
  // The stored value of a row's column, read back through a field-free path.
  std::string RowText(int row, int column) const;

  void SetReadOnly(bool value) { readOnly_ = value; }
  // The next InternalPost / InternalDelete throw Exception(|message|) that
  // many times.
  void FailPosts(int times, std::string message = "Disk full") { postFailures_ = times; failure_ = std::move(message); }
  void FailDeletes(int times, std::string message = "Disk full") {
    deleteFailures_ = times;
    failure_ = std::move(message);
  }

  // What the framework did.
  int Fetches() const { return fetches_; }  // GetRecord calls answering grOK
  int LiveBuffers() const { return liveBuffers_; }
  int BuffersAllocated() const { return buffersAllocated_; }
  int Cursor() const { return cursor_; }
  void ResetCounters() { fetches_ = 0; }

  // Replaces Translate when set (the table component's OnTranslate).
  std::function<void(const char* src, char* dest, bool toOem)> OnTranslate;
  int translations = 0;
  int Translate(const char* src, char* dest, bool toOem) override;

  // Public view of the protected service, for tests of it.
  using TDataSet::FieldMatches;
  using TDataSet::InitFieldDefsFromFields;

  int CompareBookmarks(const TBookmarkBytes& bookmark1, const TBookmarkBytes& bookmark2) override;
  bool GetFieldData(TField* field, void* buffer) override;
  void SetFieldData(TField* field, const void* buffer) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  void SetRecNo(int value) override;

  // Called by the blob stream when a written memo is released.
  void StoreMemo(TField* field, const std::string& text);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  int GetRecordSize() override { return recordSize_; }
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void ClearCalcFields(TRecordBuffer buffer) override;
  void GetBookmarkData(TRecordBuffer buffer, void* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = RowCount(); }
  void InternalGotoBookmark(const void* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  int GetRecNo() override;
  int GetRecordCount() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(const void*, bool) override {}
  bool GetCanModify() override { return !readOnly_; }

 private:
  struct Row {
    std::vector<uint8_t> image;
    bool deleted = false;
  };
  static constexpr int kHeader = 5;  // bookmark + flag

  static int ValueSize(const TTestColumn& column);
  uint8_t* CurrentImage();
  uint8_t* ImageOf(TRecordBuffer buffer) const { return buffer + kHeader; }
  void BuildFieldDefs();
  void EncodeValue(uint8_t* image, int column, const TVariant& value);

  std::vector<TTestColumn> columns_;
  std::vector<int> offsets_;  // of each column's has-value byte in the image
  int recordSize_ = 0;
  std::vector<Row> rows_;
  std::vector<std::string> memos_{""};  // memo 0 unused: 0 = none
  int cursor_ = -1;
  int filterRow_ = -1;
  bool open_ = false;
  bool readOnly_ = false;
  int postFailures_ = 0;
  int deleteFailures_ = 0;
  std::string failure_;
  int fetches_ = 0;
  int liveBuffers_ = 0;
  int buffersAllocated_ = 0;
};
