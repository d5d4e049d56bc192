/*
 * A read-only dataset that makes each record up from its record number, so a table of any size
 * needs no storage. A record buffer holds the record number in its first 4 bytes and the bookmark
 * flag in the fifth. GetRecord moves position_, where 0 is before the first record and
 * recordCount_ + 1 after the last, and copies it into the buffer. The field readers derive KEY,
 * TTITLE and the TDETAIL memo from that number. Bookmarks are the same 4 bytes. The
 * getRecordCalls_ and blobReads_ counters let tests measure fetching, and posting, deleting or
 * adding raises a database error.
 */
#include "TGeneratedDataSet.h"

#include <algorithm>
#include <cstring>

#include "framework/EDatabaseError.h"
#include "framework/TField.h"
#include "platform/TMemoryStream.h"

namespace {

// "คำที่ " and "คำอธิบาย " in code page 874.
const char kTitlePrefix[] = "\xA4\xD3\xB7\xD5\xE8 ";
const char kDetailPrefix[] = "\xA4\xD3\xCD\xB8\xD4\xBA\xD2\xC2 ";

}  // namespace

TGeneratedDataSet::TGeneratedDataSet(int recordCount) : recordCount_(recordCount) {
  // Four bytes, matching the record number copied by GetBookmarkData and InternalGotoBookmark.
  SetBookmarkSize(4);
}

// Closing here, while this class's overrides are still the ones called, frees its fields and
// buffers.
TGeneratedDataSet::~TGeneratedDataSet() { Close(); }

std::string TGeneratedDataSet::Title(int recNo) { return kTitlePrefix + std::to_string(recNo); }

std::string TGeneratedDataSet::Detail(int recNo) {
  // Odd records give plain text. Even records give RTF under \ansicpg874 with a bold group before
  // the number, so record 2's memo reads as a bold word followed by " 2".
  if (recNo % 2 != 0) return kDetailPrefix + std::to_string(recNo);
  return "{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0 {\\b \\'a4\\'d3} " +
         std::to_string(recNo) + "}";
}

void TGeneratedDataSet::InternalOpen() {
  InternalInitFieldDefs();
  // Default fields are made here and destroyed again in InternalClose.
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Starting before the first record makes the first gmNext return record 1.
  position_ = 0;
  open_ = true;
}

void TGeneratedDataSet::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  open_ = false;
}

void TGeneratedDataSet::InternalInitFieldDefs() {
  FieldDefs().Clear();
  FieldDefs().Add("KEY", ftLargeint);
  FieldDefs().Add("TTITLE", ftString, 50);
  FieldDefs().Add("TDETAIL", ftMemo);
}

TRecordBuffer TGeneratedDataSet::AllocRecordBuffer() {
  // The trailing () zero-fills the buffer, including the calculated-field space after the record.
  return new uint8_t[static_cast<size_t>(kRecordSize + CalcFieldsSize())]();
}

void TGeneratedDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

TGetResult TGeneratedDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool /*doCheck*/) {
  ++getRecordCalls_;
  // On an empty table every mode returns EOF and position_ is left alone.
  if (recordCount_ == 0) return grEOF;
  switch (mode) {
    case gmNext:
      if (position_ >= recordCount_) {
        // Parking one past the end lets a following gmPrior return the last record. For example,
        // with 3 records: at 3, gmNext gives EOF with position 4, and gmPrior then gives 3.
        position_ = recordCount_ + 1;
        return grEOF;
      }
      ++position_;
      break;
    case gmPrior:
      if (position_ <= 1) {
        // The same at the start: position 0, so a later gmNext returns record 1.
        position_ = 0;
        return grBOF;
      }
      --position_;
      break;
    case gmCurrent:
      // On either parked position there is no current record to copy.
      if (position_ < 1 || position_ > recordCount_) return grError;
      break;
  }
  std::memcpy(buffer, &position_, 4);
  buffer[4] = static_cast<uint8_t>(bfCurrent);
  return grOK;
}

int TGeneratedDataSet::RecNoOf(TRecordBuffer buffer) {
  int recNo = 0;
  std::memcpy(&recNo, buffer, 4);
  return recNo;
}

void TGeneratedDataSet::GetBookmarkData(TRecordBuffer buffer, void* data) { std::memcpy(data, buffer, 4); }

void TGeneratedDataSet::SetBookmarkData(TRecordBuffer buffer, const void* data) {
  std::memcpy(buffer, data, 4);
}

TBookmarkFlag TGeneratedDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[4]);
}

void TGeneratedDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  buffer[4] = static_cast<uint8_t>(flag);
}

void TGeneratedDataSet::InternalGotoBookmark(const void* bookmark) {
  std::memcpy(&position_, bookmark, 4);
}

void TGeneratedDataSet::InternalSetToRecord(TRecordBuffer buffer) { position_ = RecNoOf(buffer); }

int TGeneratedDataSet::GetRecNo() {
  // Returning -1 tells controls that record numbers are unavailable. The grid then uses its
  // three-place scroll bar.
  if (!numbered_) return -1;
  // Closed or empty reports 0.
  if (!Active() || IsEmpty()) return 0;
  return RecNoOf(ActiveBuffer());
}

void TGeneratedDataSet::SetRecNo(int value) {
  CheckActive();
  if (recordCount_ == 0 || !numbered_) return;
  // Clamped to the table. For example, with a million records, 0 becomes 1 and 2000000 becomes
  // 1000000.
  position_ = std::max(1, std::min(value, recordCount_));
  DoBeforeScroll();
  // Resync(0) refills the buffers around the new position, and the scroll hooks run around it as
  // for any other move.
  Resync(0);
  DoAfterScroll();
}

TRecordBuffer TGeneratedDataSet::ReadBuffer() const {
  // While calculated fields are computed, field reads must see the record being calculated, not
  // the active one.
  return State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
}

bool TGeneratedDataSet::GetFieldData(TField* field, void* buffer) {
  // Field numbers below 1 have no data in this dataset.
  if (IsEmpty() || field->FieldNo() <= 0) return false;
  const int recNo = RecNoOf(ReadBuffer());
  if (field->FieldNo() == 1) {
    const int64_t key = recNo;
    // A null buffer only asks whether there is data. KEY is written as 64 bits to match
    // ftLargeint.
    if (buffer != nullptr) std::memcpy(buffer, &key, sizeof key);
    return true;
  }
  if (field->FieldNo() == 2) {
    const std::string title = Title(recNo);
    // The size + 1 bytes include the terminator.
    if (buffer != nullptr) std::memcpy(buffer, title.c_str(), title.size() + 1);
    return true;
  }
  // The memo, field 3, is read only through CreateBlobStream.
  return false;
}

std::unique_ptr<TStream> TGeneratedDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  // Write modes raise before the counter, so blobReads_ counts only read requests.
  if (mode != bmRead) DatabaseError("Cannot modify a read-only dataset", this);
  ++blobReads_;
  auto stream = std::make_unique<TMemoryStream>();
  // An empty table or another field gives an empty stream, which still counts as a read.
  if (IsEmpty() || field->FieldNo() != 3) return stream;
  const int recNo = RecNoOf(ReadBuffer());
  // The record chosen with SetDamagedMemo raises instead of giving its memo.
  if (recNo == damagedMemo_) DatabaseError("Memo of record " + std::to_string(recNo) + " is damaged", this);
  const std::string detail = Detail(recNo);
  stream->Write(detail.data(), detail.size());
  // Rewound so the reader starts at the first byte.
  stream->SetPosition(0);
  return stream;
}

// Every change is refused with the same message that CreateBlobStream gives for write modes.
void TGeneratedDataSet::InternalPost() { DatabaseError("Cannot modify a read-only dataset", this); }

void TGeneratedDataSet::InternalDelete() { DatabaseError("Cannot modify a read-only dataset", this); }

void TGeneratedDataSet::InternalAddRecord(const void* /*buffer*/, bool /*append*/) {
  DatabaseError("Cannot modify a read-only dataset", this);
}
