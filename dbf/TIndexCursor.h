// The cursor that visits a table's records in the key order of one index
// file.
//
// All walking is done by the index file's chain, which every cursor on the
// file shares, and which key maintenance moves too.  A cursor therefore keeps
// only its key filter and its own position pair, installs the filter before
// every operation and re-establishes its position where the operation
// depends on it.  The record number of the pair is the authority; the
// position number only a hint for finding it quickly.
#pragma once

#include "dbf/TIndexFile.h"
#include "dbf/TVirtualCursor.h"

class TIndexCursor : public TVirtualCursor {
 public:
  // |file| is not owned; it stays attached to its table.
  explicit TIndexCursor(TIndexFile* file);

  bool MoveNext() override;
  bool MovePrev() override;
  void MoveToStart() override;
  void MoveToEnd() override;
  int32_t GetPhysicalRecNo() override;
  void SetPhysicalRecNo(int32_t recNo) override;
  int32_t GetSequentialCount() override;
  int32_t GetSequentialRecNo() override;
  void SetSequentialRecNo(int32_t recNo) override;
  void GetBookmark(TBookmark& bookmark) override;
  void GotoBookmark(const TBookmark& bookmark) override;
  void InsertKey(int32_t recNo, const uint8_t* image) override;
  void UpdateKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage) override;

  // Installs this cursor's filter in the index file and returns the file.
  TIndexFile* Bind();
  TIndexFile* IndexFile() const { return indexFile_; }

  TKeyFilterEvent KeyFilter;
  // (-1, -1) when the cursor has no position: new, or after a failed step.
  TIndexPosition SavedPosition{-1, -1};

 private:
  void Save() { SavedPosition = indexFile_->GetPosition(); }

  TIndexFile* indexFile_;
};
