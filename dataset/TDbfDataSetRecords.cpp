// The table component's records: buffers, fetching through the cursor,
// bookmarks and record numbers, field data exchange, Locate and editing.
#include <cstring>

#include "dataset/TDbfDataSet.h"
#include "dbf/TDbfFile.h"
#include "dbf/TVirtualCursor.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"

namespace {

// The bookmark is stored as the position in the first 4 bytes and the record number in the next 4,
// in host byte order. memcpy is used because record buffers may have any alignment.
TBookmark LoadBookmark(const void* data) {
  TBookmark bookmark;
  std::memcpy(&bookmark.Position, data, 4);
  std::memcpy(&bookmark.RecNo, static_cast<const uint8_t*>(data) + 4, 4);
  return bookmark;
}

void StoreBookmark(void* data, const TBookmark& bookmark) {
  std::memcpy(data, &bookmark.Position, 4);
  std::memcpy(static_cast<uint8_t*>(data) + 4, &bookmark.RecNo, 4);
}

}  // namespace

// ---- Buffers

TRecordBuffer TDbfDataSet::AllocRecordBuffer() {
  // The 9 header bytes plus 2 spare bytes make the 11. For example, a 100-byte record with a
  // 10-byte calculated area gives a 121-byte buffer.
  const size_t size = static_cast<size_t>(RecordSizeOfTable() + CalcFieldsSize() + 11);
  return new uint8_t[size];
}

void TDbfDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

// The size is truncated to 16 bits.
int TDbfDataSet::GetRecordSize() { return static_cast<uint16_t>(RecordSizeOfTable()); }

void TDbfDataSet::ClearCalcFields(TRecordBuffer buffer) {
  // Zeroing the area clears every has-value byte, so calculated fields read as empty until
  // GetCalcFields sets them.
  if (CalcFieldsSize() > 0)
    std::memset(buffer + kImageOffset + RecordSizeOfTable(), 0,
                static_cast<size_t>(CalcFieldsSize()));
}

uint8_t* TDbfDataSet::CurrentRecordImage() const {
  switch (State()) {
    case dsFilter:
      // GetRecord points filterRecord_ at the record under test just before it raises
      // OnFilterRecord.
      return const_cast<uint8_t*>(filterRecord_);
    case dsCalcFields:
      return CalcBuffer() ? CalcBuffer() + kImageOffset : nullptr;
    case dsInactive:
      return nullptr;
    default:
      // In insert state the new record is readable even when the table holds no records.
      if (IsEmpty() && State() != dsInsert) return nullptr;
      return ActiveBuffer() ? ActiveBuffer() + kImageOffset : nullptr;
  }
}

// ---- Fetching

TGetResult TDbfDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool /*doCheck*/) {
  // An empty table returns EOF in every mode, before the cursor moves.
  if (!cursor_ || !dbfFile_ || dbfFile_->GetRecordCount() == 0) return grEOF;
  uint8_t* image = buffer + kImageOffset;
  TGetResult result = grOK;
  bool accepted = false;
  // gmNext and gmPrior keep moving in their direction past deleted or filtered-out records until
  // one is accepted or the cursor runs out. For gmCurrent, a rejected record becomes grError.
  do {
    result = grOK;
    if (mode == gmNext) {
      if (!cursor_->MoveNext()) result = grEOF;
    } else if (mode == gmPrior) {
      if (!cursor_->MovePrev()) result = grBOF;
    }
    if (result == grOK) {
      const int32_t recNo = cursor_->GetPhysicalRecNo();
      // A record number outside 1 .. record count ends the loop with grError.
      if (recNo <= 0 || recNo > dbfFile_->GetRecordCount()) {
        result = grError;
      } else {
        dbfFile_->ReadRecord(recNo, image);
        // A blank deletion flag marks a live record; any other flag, such as '*', is skipped
        // unless ShowDeleted is set.
        accepted = showDeleted_ || image[0] == ' ';
      }
    }
    // The filter runs in dsFilter state, so that field reads see this image. The previous state is
    // restored on both the normal and the exception path.
    if (result == grOK && accepted && OnFilterRecord && Filtered()) {
      filterRecord_ = image;
      const TDataSetState saved = SetTempState(dsFilter);
      try {
        OnFilterRecord(*this, accepted);
      } catch (...) {
        RestoreState(saved);
        throw;
      }
      RestoreState(saved);
    }
    if (mode == gmCurrent && !accepted && result == grOK) result = grError;
  } while (result == grOK && !accepted);

  // Calculated fields are computed after the image is read. Even when they throw, the bookmark and
  // flag are stored first.
  if (result == grOK) {
    TBookmark bookmark;
    try {
      ClearCalcFields(buffer);
      GetCalcFields(buffer);
    } catch (...) {
      cursor_->GetBookmark(bookmark);
      StoreBookmark(buffer, bookmark);
      buffer[kFlagOffset] = bfCurrent;
      throw;
    }
    cursor_->GetBookmark(bookmark);
    StoreBookmark(buffer, bookmark);
    buffer[kFlagOffset] = bfCurrent;
  } else {
    // A failed fetch leaves the bookmark as position -1 and record number 0.
    StoreBookmark(buffer, TBookmark{-1, 0});
  }
  return result;
}

void TDbfDataSet::SetFiltered(bool value) {
  // On a closed dataset the value is dropped.
  if (!cursor_) return;
  TDataSet::SetFiltered(value);
}

// ---- Positioning and bookmarks

void TDbfDataSet::InternalFirst() {
  if (cursor_) cursor_->MoveToStart();
}

void TDbfDataSet::InternalLast() {
  if (cursor_) cursor_->MoveToEnd();
}

void TDbfDataSet::GetBookmarkData(TRecordBuffer buffer, void* data) { std::memcpy(data, buffer, 8); }

void TDbfDataSet::SetBookmarkData(TRecordBuffer buffer, const void* data) {
  std::memcpy(buffer, data, 8);
}

TBookmarkFlag TDbfDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[kFlagOffset]);
}

void TDbfDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  buffer[kFlagOffset] = static_cast<uint8_t>(flag);
}

void TDbfDataSet::InternalGotoBookmark(const void* bookmark) {
  if (cursor_) cursor_->GotoBookmark(LoadBookmark(bookmark));
}

void TDbfDataSet::InternalSetToRecord(TRecordBuffer buffer) {
  // An inserted record has no place in the cursor, so the cursor stays where it is.
  if (buffer && cursor_ && buffer[kFlagOffset] != bfInserted)
    cursor_->GotoBookmark(LoadBookmark(buffer));
}

int TDbfDataSet::CompareBookmarks(const TBookmarkBytes& bookmark1,
                                  const TBookmarkBytes& bookmark2) {
  const bool has1 = bookmark1.size() >= 8, has2 = bookmark2.size() >= 8;
  // A bookmark shorter than 8 bytes sorts after any full one, and two short bookmarks compare
  // equal.
  if (!has1 || !has2) return has1 == has2 ? 0 : (has1 ? -1 : 1);
  const TBookmark b1 = LoadBookmark(bookmark1.data());
  const TBookmark b2 = LoadBookmark(bookmark2.data());
  if (b1.Position != b2.Position) return b1.Position < b2.Position ? -1 : 1;
  if (b1.RecNo != b2.RecNo) return b1.RecNo < b2.RecNo ? -1 : 1;
  return 0;
}

int TDbfDataSet::GetRecNo() {
  if (!cursor_) return 0;
  // UpdateCursorPos first moves the cursor to the active record, so the number returned belongs to
  // that record.
  UpdateCursorPos();
  return cursor_->GetSequentialRecNo();
}

void TDbfDataSet::SetRecNo(int value) {
  CheckActive();
  // Resync(0) re-reads the buffers around the new position.
  cursor_->SetSequentialRecNo(value);
  Resync(0);
}

int TDbfDataSet::GetRecordCount() { return cursor_ ? cursor_->GetSequentialCount() : 0; }

// ---- Field data exchange

bool TDbfDataSet::GetFieldData(TField* field, void* buffer) {
  const uint8_t* image = CurrentRecordImage();
  if (!image || !field) return false;
  const int fieldNo = field->FieldNo();
  if (fieldNo > 0) {
    if (fieldNo > dbfFile_->DbfFieldDefs().Count()) return false;
    return dbfFile_->ReadFieldValue(fieldNo - 1, field->DataType(), buffer, image);
  }
  // A calculated field is stored as a has-value byte followed by its native value, at the field's
  // offset within the calculated area.
  const uint8_t* place = image + RecordSizeOfTable() + field->Offset();
  const bool hasValue = place[0] != 0;
  if (hasValue && buffer) std::memcpy(buffer, place + 1, static_cast<size_t>(field->DataSize()));
  return hasValue;
}

void TDbfDataSet::SetFieldData(TField* field, const void* buffer) {
  CheckActive();
  if (!field) return;
  const int fieldNo = field->FieldNo();
  if (fieldNo < 0) {
    // The calculation buffer is used when there is one; otherwise the active buffer is used.
    TRecordBuffer target = CalcBuffer() ? CalcBuffer() : ActiveBuffer();
    uint8_t* place = target + kImageOffset + RecordSizeOfTable() + field->Offset();
    // A null buffer clears the has-value byte, making the field empty.
    place[0] = buffer ? 1 : 0;
    if (buffer) std::memcpy(place + 1, buffer, static_cast<size_t>(field->DataSize()));
  } else {
    if (fieldNo == 0 || fieldNo > dbfFile_->DbfFieldDefs().Count())
      throw EDatabaseError("Field '" + field->FieldName() + "' is not bound to the table");
    dbfFile_->WriteFieldValue(fieldNo - 1, field->DataType(), ActiveBuffer() + kImageOffset,
                              buffer);
  }
  const TDataSetState state = State();
  // No field-change event is sent while calculating, filtering or setting new values.
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

int TDbfDataSet::Translate(const char* src, char* dest, bool toOem) {
  // Null pointers translate nothing and return length 0.
  if (!src || !dest) return 0;
  if (OnTranslate) {
    OnTranslate(*this, src, dest, toOem);
  } else if (src != dest) {
    // The table's OEM code page and the display's ANSI code page are the
    // same (874): both directions copy byte for byte.
    std::memmove(dest, src, std::strlen(src) + 1);
  }
  // The result is the length of the translated text.
  return static_cast<int>(std::strlen(dest));
}

// ---- Locate

bool TDbfDataSet::Locate(std::string_view keyFields, const TVariant& keyValues,
                         TLocateOptions options) {
  // The before-scroll event always fires, while the after-scroll event fires only when a record
  // was found.
  DoBeforeScroll();
  const bool found = LocateRecord(keyFields, keyValues, options);
  if (found) DoAfterScroll();
  return found;
}

// ---- Editing

void TDbfDataSet::InternalInitRecord(TRecordBuffer buffer) {
  // A new record has position -1 and record number 0 until it is posted.
  StoreBookmark(buffer, TBookmark{-1, 0});
  buffer[kFlagOffset] = bfCurrent;
  dbfFile_->InitRecord(buffer + kImageOffset);
}

int32_t TDbfDataSet::CursorRecNo() {
  const int32_t recNo = cursor_->GetPhysicalRecNo();
  // Writes need a real record, so a number outside 1 .. record count raises.
  if (recNo < 1 || recNo > dbfFile_->GetRecordCount())
    throw EDatabaseError("No current record in table " + dbfFile_->FileName());
  return recNo;
}

void TDbfDataSet::InternalPost() {
  CheckActive();
  // A memo error that could not be raised earlier is raised once, then cleared, before anything is
  // written.
  if (!pendingBlobError_.empty()) {
    const std::string message = pendingBlobError_;
    pendingBlobError_.clear();
    throw EDatabaseError(message);
  }
  uint8_t* image = ActiveBuffer() + kImageOffset;
  // Posting always writes the record as not deleted.
  image[0] = ' ';
  if (State() == dsEdit) {
    dbfFile_->UpdateRecord(CursorRecNo(), image);
  } else {
    // New records always go to the end of the file.  The cursor is placed
    // after the append, when an index cursor can find the new key.
    dbfFile_->AppendRecord(image);
    cursor_->SetPhysicalRecNo(dbfFile_->GetRecordCount());
  }
}

void TDbfDataSet::InternalDelete() {
  CheckActive();
  uint8_t* image = ActiveBuffer() + kImageOffset;
  const int32_t recNo = CursorRecNo();
  // If the write fails, the old flag is put back so the buffer still matches the file.
  const uint8_t saved = image[0];
  image[0] = '*';
  try {
    dbfFile_->WriteRecord(recNo, image);
  } catch (...) {
    image[0] = saved;
    throw;
  }
}

// Nothing is written here; the buffer and append arguments are ignored.
void TDbfDataSet::InternalAddRecord(const void* /*buffer*/, bool /*append*/) {}
