#include "dbf/TIndexCursor.h"

TIndexCursor::TIndexCursor(TIndexFile* file) : TVirtualCursor(file), indexFile_(file) {}

TIndexFile* TIndexCursor::Bind() {
  indexFile_->SetKeyFilter(KeyFilter);
  return indexFile_;
}

bool TIndexCursor::MoveNext() {
  Bind()->SyncToPosition(SavedPosition);
  if (indexFile_->StepNext()) {
    Save();
    return true;
  }
  SavedPosition = {-1, -1};
  return false;
}

bool TIndexCursor::MovePrev() {
  Bind()->SyncToPosition(SavedPosition);
  if (indexFile_->StepPrev()) {
    Save();
    return true;
  }
  SavedPosition = {-1, -1};
  return false;
}

void TIndexCursor::MoveToStart() {
  Bind()->GoBeforeFirst();
  Save();
}

void TIndexCursor::MoveToEnd() {
  Bind()->GoAfterLast();
  Save();
}

int32_t TIndexCursor::GetPhysicalRecNo() {
  Bind()->SyncToPosition(SavedPosition);
  return indexFile_->CurrentRecNo();
}

// The cursor knows record numbers, not the record's key, so it finds the
// entry by walking the index from its first entry; for a record with no entry
// that is a walk of the whole index.  The walk is bounded by the file's size
// whatever its bytes: it enters each leaf page at most once and takes at most
// as many steps as the pages can hold entries (TIndexFile::GotoRecNo).
void TIndexCursor::SetPhysicalRecNo(int32_t recNo) {
  Bind()->GotoRecNo(recNo);
  Save();
}

int32_t TIndexCursor::GetSequentialCount() { return Bind()->SequentialCount(); }

int32_t TIndexCursor::GetSequentialRecNo() {
  Bind()->SyncToPosition(SavedPosition);
  return indexFile_->SequentialRecNo();
}

// The cursor takes the position it was sent to, so that the dataset's
// record-number setter moves it in index order.
void TIndexCursor::SetSequentialRecNo(int32_t recNo) {
  Bind()->GotoSequentialRecNo(recNo);
  Save();
}

void TIndexCursor::GetBookmark(TBookmark& bookmark) { bookmark = SavedPosition; }

void TIndexCursor::GotoBookmark(const TBookmark& bookmark) {
  Bind()->GotoPosition(bookmark);
  Save();
}

void TIndexCursor::InsertKey(int32_t recNo, const uint8_t* image) {
  Bind()->AddKey(recNo, image);
}

void TIndexCursor::UpdateKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage) {
  Bind()->SyncToPosition(SavedPosition);
  indexFile_->ReplaceKey(recNo, oldImage, newImage);
}
