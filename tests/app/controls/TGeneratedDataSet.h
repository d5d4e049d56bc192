// A dataset of N generated records (KEY, TTITLE, TDETAIL) that exist only as
// their record numbers: nothing is stored, so a million records cost nothing.
// It counts the records fetched and the memos read, which is how the tests
// see that a control reads a window of records and not the table.
//
// Record n: KEY n; TTITLE "คำที่ n" (code page 874); TDETAIL an RTF memo with
// the bold word "คำ" for even n, the plain text "คำอธิบาย n" for odd n.
#pragma once

#include <cstdint>
#include <string>

#include "framework/TDataSet.h"

class TGeneratedDataSet : public TDataSet {
 public:
  explicit TGeneratedDataSet(int recordCount);
  ~TGeneratedDataSet() override;

  static std::string Title(int recNo);
  static std::string Detail(int recNo);

  int64_t GetRecordCalls() const { return getRecordCalls_; }
  int64_t BlobReads() const { return blobReads_; }
  void ResetCounts() { getRecordCalls_ = blobReads_ = 0; }
  // The memo of this record cannot be read (0: every memo can).
  void SetDamagedMemo(int recNo) { damagedMemo_ = recNo; }
  // Without numbers the dataset answers -1 for RecNo and ignores SetRecNo,
  // as datasets do that cannot count their records cheaply.
  void SetNumbered(bool value) { numbered_ = value; }

  void SetRecNo(int value) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  bool GetFieldData(TField* field, void* buffer) override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  int GetRecordSize() override { return kRecordSize; }
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void GetBookmarkData(TRecordBuffer buffer, void* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalFirst() override { position_ = 0; }
  void InternalLast() override { position_ = recordCount_ + 1; }
  void InternalGotoBookmark(const void* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  int GetRecNo() override;
  int GetRecordCount() override { return recordCount_; }
  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(const void* buffer, bool append) override;
  bool GetCanModify() override { return false; }

 private:
  // Buffer layout: the record number (4 bytes), the bookmark flag (1 byte),
  // then the framework's calculated area.
  static constexpr int kRecordSize = 5;
  static int RecNoOf(TRecordBuffer buffer);
  TRecordBuffer ReadBuffer() const;

  int recordCount_;
  int position_ = 0;  // 0: before the first record; recordCount_ + 1: after the last
  bool open_ = false;
  int damagedMemo_ = 0;
  bool numbered_ = true;
  int64_t getRecordCalls_ = 0;
  int64_t blobReads_ = 0;
};
