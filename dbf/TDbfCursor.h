// The table cursor: record numbers 1 to the record count in physical order,
// deleted records included.  The count is read afresh on every move, so
// records appended during a walk are visited.
#pragma once

#include "dbf/TVirtualCursor.h"

class TDbfCursor : public TVirtualCursor {
 public:
  explicit TDbfCursor(TPagedFile* file) : TVirtualCursor(file) {}

  bool MoveNext() override;
  bool MovePrev() override;
  void MoveToStart() override;
  void MoveToEnd() override;
  int32_t GetPhysicalRecNo() override { return PhysicalRecNo; }
  void SetPhysicalRecNo(int32_t recNo) override { PhysicalRecNo = recNo; }
  int32_t GetSequentialCount() override;
  int32_t GetSequentialRecNo() override { return PhysicalRecNo; }
  void SetSequentialRecNo(int32_t recNo) override { PhysicalRecNo = recNo; }
  void GetBookmark(TBookmark& bookmark) override;
  void GotoBookmark(const TBookmark& bookmark) override;
  void InsertKey(int32_t recNo, const uint8_t* image) override;
  void UpdateKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage) override;

  int32_t PhysicalRecNo = 0;
};
