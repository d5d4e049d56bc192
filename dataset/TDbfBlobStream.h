// The value of one memo (or blob) field of a TDbfDataSet's active record,
// loaded whole into memory.
//
// Made by TDbfDataSet::CreateBlobStream.  A stream opened with bmWrite
// stores its contents (up to its position) as the field's memo when it is
// flushed, or when it is released without having been flushed since the
// last write; the memo's first block number goes into the active record,
// which reaches the table when the record is posted.  Streams opened with
// bmRead or bmReadWrite never write.
//
// Flush raises the memo file's errors.  A store that fails on release
// cannot raise there; the dataset raises it at the next post instead, so a
// lost memo is never posted as if it had been stored.
#pragma once

#include <cstdint>

#include "framework/DbTypes.h"
#include "platform/TMemoryStream.h"

class TDbfDataSet;
class TField;

class TDbfBlobStream : public TMemoryStream {
 public:
  TDbfBlobStream(TDbfDataSet* dataSet, TField* field, TBlobStreamMode mode);
  ~TDbfBlobStream() override;

  size_t Write(const void* buffer, size_t count) override;
  void SetSize(int64_t size) override;
  void Flush() override;

  TBlobStreamMode Mode;
  TField* Field;  // not owned
  int32_t BlockNo = 0;
  int32_t LoadedSize = 0;

 private:
  TDbfDataSet* dataSet_;  // not owned
  bool pending_ = true;
};
