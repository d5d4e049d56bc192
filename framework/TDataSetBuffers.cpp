// TDataSet: the ring of record buffers, navigation and bookmarks.
//
// Invariants: buffers_ holds bufferCount_ + 1 buffers while open; buffers
// 0 .. recordCount_-1 hold consecutive records in dataset order and the rest
// are free (the last one, the spare, is where a fetch lands when the ring is
// full).  activeRecord_ < recordCount_ unless the dataset is empty.
// currentRecord_ is the buffer whose record the cursor of the subclass
// stands on, or -1 when that is unknown; SetCurrentRecord brings the cursor
// back before every fetch that starts from a buffer.
#include "framework/TDataSet.h"

#include <algorithm>

#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"

TRecordBuffer TDataSet::ActiveBuffer() const {
  return buffers_.empty() ? nullptr : buffers_[static_cast<size_t>(activeRecord_)];
}

void TDataSet::FreeBuffers() {
  for (TRecordBuffer& buffer : buffers_)
    if (buffer != nullptr) FreeRecordBuffer(buffer);
  buffers_.clear();
  bufferCount_ = 0;
  ClearBuffers();
}

void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

void TDataSet::SetBufferCount(int count) {
  count = std::max(count, 1);
  if (buffers_.empty()) {
    // Opening: the first allocation.  Push one by one so that a failing
    // allocation leaves only buffers that FreeBuffers can free.
    buffers_.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) buffers_.push_back(AllocRecordBuffer());
    bufferCount_ = count;
    return;
  }
  if (count == bufferCount_) return;
  const TRecordBuffer spare = buffers_.back();
  buffers_.pop_back();
  if (count > bufferCount_) {
    try {
      while (static_cast<int>(buffers_.size()) < count) buffers_.push_back(AllocRecordBuffer());
    } catch (...) {
      buffers_.push_back(spare);
      bufferCount_ = static_cast<int>(buffers_.size()) - 1;
      throw;
    }
    buffers_.push_back(spare);
    bufferCount_ = count;
    // Fill the new room around the current record, unless a record is being
    // edited: fetching then could disturb the buffer being edited.
    if (state_ == dsBrowse && recordCount_ > 0) {
      GetNextRecords();
      GetPriorRecords();
    }
    return;
  }
  // Shrinking: keep the active record, drop rows after it first, then rows
  // before it.
  int excess = recordCount_ - count;
  if (excess > 0) {
    const int after = recordCount_ - 1 - activeRecord_;
    const int dropEnd = std::min(excess, after);
    recordCount_ -= dropEnd;
    excess -= dropEnd;
    if (excess > 0) {
      std::rotate(buffers_.begin(), buffers_.begin() + excess, buffers_.begin() + recordCount_);
      recordCount_ -= excess;
      activeRecord_ -= excess;
    }
  }
  while (static_cast<int>(buffers_.size()) > count) {
    FreeRecordBuffer(buffers_.back());
    buffers_.pop_back();
  }
  buffers_.push_back(spare);
  bufferCount_ = count;
  currentRecord_ = -1;
}

void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  const auto first = buffers_.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
}

void TDataSet::SetCurrentRecord(int index) {
  if (currentRecord_ == index) return;
  const TRecordBuffer buffer = buffers_[static_cast<size_t>(index)];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted: InternalSetToRecord(buffer); break;
    case bfBOF: InternalFirst(); break;
    case bfEOF: InternalLast(); break;
  }
  currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

bool TDataSet::GetNextRecord(int* shift) {
  if (recordCount_ > 0) SetCurrentRecord(recordCount_ - 1);
  // recordCount_ <= bufferCount_, so this is a free buffer or the spare.
  if (GetRecord(buffers_[static_cast<size_t>(recordCount_)], gmNext, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  int moved = 0;
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else if (recordCount_ < bufferCount_) {
    ++recordCount_;
  } else {
    // Full: the oldest row leaves at the front and becomes the spare.
    MoveBuffer(0, bufferCount_);
    moved = -1;
  }
  currentRecord_ = recordCount_ - 1;
  if (shift != nullptr) *shift = moved;
  return true;
}

bool TDataSet::GetPriorRecord(int* shift) {
  if (recordCount_ > 0) SetCurrentRecord(0);
  if (GetRecord(buffers_[static_cast<size_t>(bufferCount_)], gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  // The spare comes to the front; when the ring was full the last row
  // falls into the spare's place.
  MoveBuffer(bufferCount_, 0);
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else if (recordCount_ < bufferCount_) {
    ++recordCount_;
  }
  currentRecord_ = 0;
  if (shift != nullptr) *shift = 1;
  return true;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  // Only into free room, so nothing falls off the end and the active record
  // just moves one buffer up per record put in front.
  while (recordCount_ < bufferCount_ && GetPriorRecord()) {
    ++count;
    if (recordCount_ > 1) ++activeRecord_;
  }
  return count;
}

// ---- Navigation

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecords();
  } catch (...) {
    bof_ = true;
    DataEvent(deDataSetChange);
    throw;
  }
  bof_ = true;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    if (GetPriorRecord()) GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEvent(deDataSetChange);
    throw;
  }
  eof_ = true;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = false;
    eof_ = false;
    int shift = 0;
    try {
      while (distance > 0) {
        if (activeRecord_ < recordCount_ - 1) {
          ++activeRecord_;
        } else {
          int s = 0;
          if (!GetNextRecord(&s)) {
            eof_ = true;
            break;
          }
          shift += s;
          activeRecord_ = recordCount_ - 1;
        }
        --distance;
        ++moved;
      }
      while (distance < 0) {
        if (activeRecord_ > 0) {
          --activeRecord_;
        } else {
          int s = 0;
          if (!GetPriorRecord(&s)) {
            bof_ = true;
            break;
          }
          shift += s;
          activeRecord_ = 0;
        }
        ++distance;
        --moved;
      }
    } catch (...) {
      DataEvent(deDataSetScroll, shift);
      throw;
    }
    DataEvent(deDataSetScroll, shift);
    DoAfterScroll();
  }
  return moved;
}

void TDataSet::Resync(TResyncMode mode) {
  CheckActive();
  const TRecordBuffer target = buffers_[static_cast<size_t>(recordCount_)];
  if (mode & rmExact) {
    CursorPosChanged();
    if (GetRecord(target, gmCurrent, true) != grOK) DatabaseError(DbMessages::RecordNotFound(), this);
  } else if (GetRecord(target, gmCurrent, false) != grOK && GetRecord(target, gmNext, false) != grOK &&
             GetRecord(target, gmPrior, false) != grOK) {
    // Nothing left to show.
    ClearBuffers();
    DataEvent(deDataSetChange);
    return;
  }
  int before = (mode & rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
  MoveBuffer(recordCount_, 0);
  ActivateBuffers();
  try {
    // Rebuild the window with the record at the same row as before (or in
    // the middle), so that the controls do not jump.
    while (before > 0 && GetPriorRecord()) {
      --before;
      ++activeRecord_;
    }
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(deDataSetChange);
    throw;
  }
  DataEvent(deDataSetChange);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  UpdateCursorPos();
  InternalRefresh();
  Resync(0);
}

// ---- Bookmarks

TBookmarkBytes TDataSet::GetBookmark() {
  TBookmarkBytes bookmark;
  if (!Active() || bookmarkSize_ <= 0 || IsEmpty()) return bookmark;
  const TRecordBuffer buffer = ActiveBuffer();
  if (GetBookmarkFlag(buffer) != bfCurrent) return bookmark;
  bookmark.resize(static_cast<size_t>(bookmarkSize_));
  GetBookmarkData(buffer, bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmarkBytes& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  if (static_cast<int>(bookmark.size()) != bookmarkSize_) DatabaseError(DbMessages::InvalidBookmark(), this);
  DoBeforeScroll();
  InternalGotoBookmark(bookmark.data());
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmarkBytes& bookmark) {
  if (!Active() || bookmarkSize_ <= 0 || static_cast<int>(bookmark.size()) != bookmarkSize_) return false;
  // Try to fetch the record into a free buffer; the window stays as it is,
  // and the cursor finds its way back at the next fetch.
  CursorPosChanged();
  try {
    InternalGotoBookmark(bookmark.data());
    return GetRecord(buffers_[static_cast<size_t>(recordCount_)], gmCurrent, false) == grOK;
  } catch (const Exception&) {
    return false;
  }
}

int TDataSet::CompareBookmarks(const TBookmarkBytes& bookmark1, const TBookmarkBytes& bookmark2) {
  if (bookmark1.empty() && bookmark2.empty()) return 0;
  if (bookmark2.empty()) return -1;
  if (bookmark1.empty()) return 1;
  return 0;
}
