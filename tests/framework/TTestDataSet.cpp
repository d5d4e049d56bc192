/*
 * Implements the in-memory test dataset. Rows are byte images laid out by the column offsets
 * worked out in the constructor. Each framework record buffer holds a 4-byte row-index bookmark,
 * then a flag byte, then a copy of a row image, then the calculated-field area. GetRecord moves
 * the row-index cursor, skipping deleted rows and rows the filter event rejects, then copies the
 * row's image into the buffer. Field reads and writes go through CurrentImage, which picks the
 * filter row, the calc buffer or the active buffer according to the dataset state. Memo text lives
 * in a shared list, and images hold only its index.
 */
#include "TTestDataSet.h"

#include <cmath>
#include <cstring>

#include "framework/DateTimeText.h"
#include "framework/TField.h"
#include "platform/TMemoryStream.h"

namespace {

// A memo stream that stores what was written when it is released, like the
// table component's blob stream.
class TTestBlobStream : public TMemoryStream {
 public:
  TTestBlobStream(TTestDataSet* dataSet, TField* field, TBlobStreamMode mode)
      : dataSet_(dataSet), field_(field), mode_(mode) {}
  // In write mode, everything written to the stream is stored as a new memo for the field when the
  // stream is destroyed. Read-mode streams store nothing.
  ~TTestBlobStream() override {
    if (mode_ == bmWrite) {
      const int64_t size = Size();
      dataSet_->StoreMemo(field_, std::string(reinterpret_cast<const char*>(Memory()), static_cast<size_t>(size)));
    }
  }

 private:
  // The dataset must outlive the stream, because the destructor calls StoreMemo on it.
  TTestDataSet* dataSet_;
  TField* field_;
  TBlobStreamMode mode_;
};

}  // namespace

TTestDataSet::TTestDataSet(std::vector<TTestColumn> columns) : columns_(std::move(columns)) {
  // Four bytes, matching the int32 row index that GetRecord writes at the front of each buffer.
  SetBookmarkSize(4);
  int offset = 0;
  for (const TTestColumn& column : columns_) {
    offsets_.push_back(offset);
    // Each column takes one has-value byte plus its value. For ID integer and NAME string 20,
    // offsets are 0 and 5, and the record size is 5 + 22 = 27.
    offset += 1 + ValueSize(column);
  }
  recordSize_ = offset;
}

// Closing here, while the derived object is still whole, lets the framework free buffers through
// this class's overrides. A base destructor would only reach the base versions.
TTestDataSet::~TTestDataSet() { Close(); }

int TTestDataSet::ValueSize(const TTestColumn& column) {
  switch (column.type) {
    // The extra byte holds the terminator that EncodeValue copies after the text.
    case ftString: return column.size + 1;
    case ftSmallint:
    case ftBoolean: return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftMemo:
    case ftBlob:
    case ftGraphic: return 4;
    default: return 8;
  }
}

void TTestDataSet::EncodeValue(uint8_t* image, int column, const TVariant& value) {
  const TTestColumn& c = columns_[static_cast<size_t>(column)];
  uint8_t* place = image + offsets_[static_cast<size_t>(column)];
  // The has-value byte and the value are zeroed first, so a clear variant leaves the column null
  // with no stale bytes.
  std::memset(place, 0, static_cast<size_t>(1 + ValueSize(c)));
  if (value.IsClear()) return;
  place[0] = 1;
  uint8_t* data = place + 1;
  switch (c.type) {
    case ftString: {
      // Text longer than the column size is cut, so the copy with its terminator fits the size + 1
      // bytes reserved.
      const std::string text = value.ToString().substr(0, static_cast<size_t>(c.size));
      std::memcpy(data, text.c_str(), text.size() + 1);
      break;
    }
    case ftSmallint: {
      const int16_t v = static_cast<int16_t>(value.ToInt64());
      std::memcpy(data, &v, 2);
      break;
    }
    case ftBoolean: {
      const uint16_t v = value.ToBoolean() ? 1 : 0;
      std::memcpy(data, &v, 2);
      break;
    }
    case ftInteger:
    case ftAutoInc: {
      const int32_t v = static_cast<int32_t>(value.ToInt64());
      std::memcpy(data, &v, 4);
      break;
    }
    case ftDate: {
      // Dates keep only the whole-day part, shifted by kDayNumberOfDateTimeZero into the stored
      // day numbering.
      const int32_t v = static_cast<int32_t>(std::floor(value.ToDateTime())) + DateTimeText::kDayNumberOfDateTimeZero;
      std::memcpy(data, &v, 4);
      break;
    }
    case ftMemo:
    case ftBlob:
    case ftGraphic: {
      // Every encoded memo appends a new entry, even for repeated text. The image keeps its index,
      // which starts at 1 because entry 0 means none.
      memos_.push_back(value.ToString());
      const int32_t v = static_cast<int32_t>(memos_.size() - 1);
      std::memcpy(data, &v, 4);
      break;
    }
    case ftLargeint: {
      const int64_t v = value.ToInt64();
      std::memcpy(data, &v, 8);
      break;
    }
    case ftDateTime: {
      // Date-times are stored as a double count of milliseconds from the shifted day zero.
      const double v = (value.ToDateTime() + DateTimeText::kDayNumberOfDateTimeZero) * DateTimeText::kMsPerDay;
      std::memcpy(data, &v, 8);
      break;
    }
    default: {
      const double v = value.ToDouble();
      std::memcpy(data, &v, 8);
      break;
    }
  }
}

void TTestDataSet::AddRow(const std::vector<TVariant>& values) {
  Row row;
  row.image.assign(static_cast<size_t>(recordSize_), 0);
  // Values past the last column are ignored, and missing trailing values leave those columns zero,
  // that is null.
  for (size_t i = 0; i < values.size() && i < columns_.size(); ++i) EncodeValue(row.image.data(), static_cast<int>(i), values[i]);
  rows_.push_back(std::move(row));
}

std::string TTestDataSet::RowText(int row, int column) const {
  const uint8_t* place = rows_.at(static_cast<size_t>(row)).image.data() + offsets_.at(static_cast<size_t>(column));
  // A zero has-value byte means null, whatever the value bytes hold.
  if (place[0] == 0) return "<null>";
  const TTestColumn& c = columns_[static_cast<size_t>(column)];
  switch (c.type) {
    case ftString: return reinterpret_cast<const char*>(place + 1);
    case ftMemo: {
      int32_t id = 0;
      std::memcpy(&id, place + 1, 4);
      return memos_.at(static_cast<size_t>(id));
    }
    case ftInteger: {
      int32_t v = 0;
      std::memcpy(&v, place + 1, 4);
      return std::to_string(v);
    }
    // Only string, memo and integer columns are rendered; any other type reads back as "?".
    default: return "?";
  }
}

void TTestDataSet::BuildFieldDefs() {
  FieldDefs().Clear();
  for (const TTestColumn& column : columns_) {
    // Only string columns pass a size. Auto-increment columns are marked read-only so the
    // framework refuses edits to them.
    TFieldDef& def = FieldDefs().Add(column.name, column.type, column.type == ftString ? column.size : 0);
    if (column.type == ftAutoInc) def.SetAttributes(faReadonly);
  }
}

void TTestDataSet::InternalOpen() {
  BuildFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Minus one puts the cursor before the first row, so the first gmNext fetch lands on row 0.
  cursor_ = -1;
  open_ = true;
}

void TTestDataSet::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  open_ = false;
}

void TTestDataSet::InternalInitFieldDefs() { BuildFieldDefs(); }

TRecordBuffer TTestDataSet::AllocRecordBuffer() {
  ++liveBuffers_;
  ++buffersAllocated_;
  // The calculated area sits right after the record image; ClearCalcFields and calc-field access
  // rely on this layout.
  return new uint8_t[static_cast<size_t>(kHeader + recordSize_ + CalcFieldsSize())];
}

void TTestDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  --liveBuffers_;
  delete[] buffer;
  buffer = nullptr;
}

TGetResult TTestDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  const int count = RowCount();
  for (;;) {
    switch (mode) {
      case gmNext:
        // Past the end, the cursor is parked at count, the same spot InternalLast uses, so a
        // following gmPrior steps back to the last row.
        if (cursor_ >= count - 1) {
          cursor_ = count;
          return grEOF;
        }
        ++cursor_;
        break;
      case gmPrior:
        if (cursor_ <= 0) {
          cursor_ = -1;
          return grBOF;
        }
        --cursor_;
        break;
      case gmCurrent:
        // gmCurrent never moves the cursor, so a deleted or filtered-out current row gives grError
        // rather than a neighbour.
        if (cursor_ < 0 || cursor_ >= count) return grError;
        break;
    }
    bool accepted = !rows_[static_cast<size_t>(cursor_)].deleted;
    if (accepted && Filtered() && OnFilterRecord) {
      // CurrentImage reads filterRow_ while the state is dsFilter, so the filter event sees this
      // row's stored image and not a buffer.
      filterRow_ = cursor_;
      const TDataSetState saved = SetTempState(dsFilter);
      try {
        OnFilterRecord(*this, accepted);
      } catch (...) {
        RestoreState(saved);
        throw;
      }
      RestoreState(saved);
    }
    if (accepted) break;
    // For gmNext and gmPrior a rejected row sends the loop round again to try the next one in the
    // same direction.
    if (mode == gmCurrent) return grError;
  }
  const Row& row = rows_[static_cast<size_t>(cursor_)];
  std::memcpy(ImageOf(buffer), row.image.data(), row.image.size());
  const int32_t bookmark = cursor_;
  std::memcpy(buffer, &bookmark, 4);
  // Fetched rows are always flagged bfCurrent; the framework sets other flags through
  // SetBookmarkFlag.
  buffer[4] = bfCurrent;
  ++fetches_;
  // Calc fields are worked out only after the image and bookmark are in place, since they may read
  // the row's fields.
  GetCalcFields(buffer);
  return grOK;
}

void TTestDataSet::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(ImageOf(buffer) + recordSize_, 0, static_cast<size_t>(CalcFieldsSize()));
}

void TTestDataSet::GetBookmarkData(TRecordBuffer buffer, void* data) { std::memcpy(data, buffer, 4); }
void TTestDataSet::SetBookmarkData(TRecordBuffer buffer, const void* data) { std::memcpy(buffer, data, 4); }
TBookmarkFlag TTestDataSet::GetBookmarkFlag(TRecordBuffer buffer) { return static_cast<TBookmarkFlag>(buffer[4]); }
void TTestDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) { buffer[4] = static_cast<uint8_t>(flag); }

void TTestDataSet::InternalGotoBookmark(const void* bookmark) {
  int32_t row = 0;
  std::memcpy(&row, bookmark, 4);
  cursor_ = row;
}

void TTestDataSet::InternalSetToRecord(TRecordBuffer buffer) { InternalGotoBookmark(buffer); }

int TTestDataSet::CompareBookmarks(const TBookmarkBytes& bookmark1, const TBookmarkBytes& bookmark2) {
  // An empty bookmark on either side goes to the base comparison. Otherwise row indexes compare
  // numerically, for example 3 against 7 gives -1.
  if (bookmark1.empty() || bookmark2.empty()) return TDataSet::CompareBookmarks(bookmark1, bookmark2);
  int32_t a = 0, b = 0;
  std::memcpy(&a, bookmark1.data(), 4);
  std::memcpy(&b, bookmark2.data(), 4);
  return a < b ? -1 : a > b ? 1 : 0;
}

int TTestDataSet::GetRecNo() {
  UpdateCursorPos();
  // An empty dataset, or a cursor parked at -1 or at count, gives record number 0.
  if (IsEmpty() || cursor_ < 0 || cursor_ >= RowCount()) return 0;
  int recNo = 0;
  // Record numbers count only live rows up to and including the cursor. If row 0 is deleted and
  // the cursor is 2, the result is 2.
  for (int i = 0; i <= cursor_; ++i)
    if (!rows_[static_cast<size_t>(i)].deleted) ++recNo;
  return recNo;
}

void TTestDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  int recNo = 0;
  for (int i = 0; i < RowCount(); ++i) {
    if (rows_[static_cast<size_t>(i)].deleted) continue;
    // Record numbers are 1-based over live rows. A value of 0 or one past the live count matches
    // nothing, and the dataset does not scroll.
    if (++recNo == value) {
      DoBeforeScroll();
      cursor_ = i;
      CursorPosChanged();
      // The scroll events wrap the move, and Resync(0) refetches the buffers around the new
      // cursor.
      Resync(0);
      DoAfterScroll();
      return;
    }
  }
}

int TTestDataSet::GetRecordCount() {
  int count = 0;
  for (const Row& row : rows_)
    if (!row.deleted) ++count;
  return count;
}

uint8_t* TTestDataSet::CurrentImage() {
  switch (State()) {
    case dsFilter: return rows_[static_cast<size_t>(filterRow_)].image.data();
    case dsCalcFields: return ImageOf(CalcBuffer());
    // An empty dataset yields null, which GetFieldData reports as no data.
    default: return IsEmpty() ? nullptr : ImageOf(ActiveBuffer());
  }
}

bool TTestDataSet::GetFieldData(TField* field, void* buffer) {
  const uint8_t* image = CurrentImage();
  if (image == nullptr) return false;
  const uint8_t* place = nullptr;
  size_t size = 0;
  // Positive field numbers are stored columns. Others are calculated fields at their Offset inside
  // the area after the record image.
  if (field->FieldNo() > 0) {
    const int column = field->FieldNo() - 1;
    place = image + offsets_[static_cast<size_t>(column)];
    size = static_cast<size_t>(ValueSize(columns_[static_cast<size_t>(column)]));
  } else {
    place = image + recordSize_ + field->Offset();
    size = static_cast<size_t>(field->DataSize());
  }
  if (place[0] == 0) return false;
  // Blob fields only report whether a value exists; their content is read through
  // CreateBlobStream.
  if (buffer != nullptr && !field->IsBlob()) std::memcpy(buffer, place + 1, size);
  return true;
}

void TTestDataSet::SetFieldData(TField* field, const void* buffer) {
  uint8_t* place = nullptr;
  size_t size = 0;
  if (field->FieldNo() > 0) {
    const int column = field->FieldNo() - 1;
    place = ImageOf(ActiveBuffer()) + offsets_[static_cast<size_t>(column)];
    size = static_cast<size_t>(ValueSize(columns_[static_cast<size_t>(column)]));
  } else {
    place = ImageOf(CalcBuffer()) + recordSize_ + field->Offset();
    size = static_cast<size_t>(field->DataSize());
  }
  // A null buffer clears the field: the has-value byte and the value bytes are both zeroed.
  place[0] = buffer != nullptr ? 1 : 0;
  if (buffer != nullptr && !field->IsBlob())
    std::memcpy(place + 1, buffer, size);
  else
    std::memset(place + 1, 0, size);
  // Writes made while computing calc fields, filtering, or setting a new value raise no
  // field-change event.
  if (State() != dsCalcFields && State() != dsFilter && State() != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

std::unique_ptr<TStream> TTestDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  auto stream = std::make_unique<TTestBlobStream>(this, field, mode);
  const uint8_t* image = CurrentImage();
  if (image != nullptr && field->FieldNo() > 0) {
    const uint8_t* place = image + offsets_[static_cast<size_t>(field->FieldNo() - 1)];
    // A null memo leaves the stream empty. Otherwise the stored text is preloaded and rewound, so
    // readers and writers start at position 0.
    if (place[0] != 0) {
      int32_t id = 0;
      std::memcpy(&id, place + 1, 4);
      const std::string& text = memos_.at(static_cast<size_t>(id));
      stream->WriteBuffer(text.data(), text.size());
      stream->SetPosition(0);
    }
  }
  return stream;
}

void TTestDataSet::StoreMemo(TField* field, const std::string& text) {
  // A new memo entry is appended rather than overwriting the old one, so other rows that share the
  // old index keep their text.
  memos_.push_back(text);
  const int32_t id = static_cast<int32_t>(memos_.size() - 1);
  uint8_t* place = ImageOf(ActiveBuffer()) + offsets_[static_cast<size_t>(field->FieldNo() - 1)];
  place[0] = 1;
  std::memcpy(place + 1, &id, 4);
  // Marks the record modified and fires the field-change event, as a direct field write would.
  SetModified(true);
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

void TTestDataSet::InternalInitRecord(TRecordBuffer buffer) {
  // Only the image is cleared. The bookmark, the flag and the calculated area are left as they
  // are.
  std::memset(ImageOf(buffer), 0, static_cast<size_t>(recordSize_));
}

void TTestDataSet::InternalPost() {
  // Each armed failure is used up by one call and throws before any row is touched, so the next
  // post can succeed.
  if (postFailures_ > 0) {
    --postFailures_;
    throw Exception(failure_);
  }
  const uint8_t* image = ImageOf(ActiveBuffer());
  if (State() == dsEdit) {
    // Edits overwrite the image of the row under the cursor in place.
    rows_.at(static_cast<size_t>(cursor_)).image.assign(image, image + recordSize_);
  } else {
    // New rows go to the end, as the table component appends them.
    Row row;
    row.image.assign(image, image + recordSize_);
    rows_.push_back(std::move(row));
    // The cursor moves onto the appended row, so the framework's resync lands on the new record.
    cursor_ = RowCount() - 1;
  }
}

void TTestDataSet::InternalDelete() {
  // Each armed failure throws once before the row is flagged.
  if (deleteFailures_ > 0) {
    --deleteFailures_;
    throw Exception(failure_);
  }
  // The row stays in the list, flagged only, so row-index bookmarks for the rows after it remain
  // valid.
  rows_.at(static_cast<size_t>(cursor_)).deleted = true;
}

int TTestDataSet::Translate(const char* src, char* dest, bool toOem) {
  // Every call is counted, whether or not a replacement handler is set.
  ++translations;
  if (!OnTranslate) return TDataSet::Translate(src, dest, toOem);
  OnTranslate(src, dest, toOem);
  // The handler returns nothing, so the result is the length of the text it wrote into dest.
  return static_cast<int>(std::strlen(dest));
}
