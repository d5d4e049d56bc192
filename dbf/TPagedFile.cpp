/*
 * Gives a file a header held in memory and numbered fixed-size units that are read and written
 * straight through the stream. The constructor opens the file, SetHeaderSize reads the header and
 * SetRecordSize fixes the unit size. Either size change marks the unit count stale, and
 * GetRecordCount then derives it from the file size. Unit offsets are computed in 64 bits and
 * refused beyond the signed 32-bit range.
 */
#include "dbf/TPagedFile.h"

#include <algorithm>
#include <limits>

#include "dbf/DbfMessages.h"
#include "dbf/EDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

TPagedFile::TPagedFile(const std::string& fileName, bool createNew, bool autoCreate,
                       bool readOnly)
    : createNew_(createNew), autoCreate_(autoCreate), readOnly_(readOnly),
      fileName_(UpperCaseAscii(fileName)) {
  // The file is looked up under the name as spelled, not upper-cased. Either creation flag allows
  // creating it, and createNew also empties a file that already exists.
  OpenFile(fileName, autoCreate_ || createNew_);
  if (createNew_) stream_->SetSize(0);
}

TPagedFile::~TPagedFile() { CloseFile(); }

void TPagedFile::OpenFile(const std::string& spelled, bool mayCreate) {
  std::optional<std::string> existing = FindExistingPath(spelled);
  if (existing) {
    pathName_ = *existing;
    stream_ = std::make_unique<TFileStream>(
        pathName_, readOnly_ ? TFileStream::Mode::kOpenRead : TFileStream::Mode::kOpenReadWrite);
  } else if (mayCreate) {
    // A missing file is created even when ReadOnly is also set: the caller
    // asked for it to exist.
    pathName_ = spelled;
    stream_ = std::make_unique<TFileStream>(pathName_, TFileStream::Mode::kCreate);
  } else {
    throw Exception(DbfMessages::TableFileNotFound(fileName_));
  }
}

void TPagedFile::CloseFile() { stream_.reset(); }

void TPagedFile::Reopen() {
  CloseFile();
  // Zeroing the header size makes the next SetHeaderSize read the header again, since a call with
  // an unchanged size returns early.
  headerSize_ = 0;
  header_.clear();
  recordSize_ = 0;
  recordCount_ = 0;
  recountNeeded_ = false;
  // The file is gone from its path only while it is being replaced: an
  // empty one created there now would be lost under the new one.
  OpenFile(pathName_, false);
}

void TPagedFile::SetRecordSize(int32_t size) {
  if (size == recordSize_) return;
  recordSize_ = size;
  recountNeeded_ = true;
}

void TPagedFile::SetHeaderSize(int32_t size) {
  if (size == headerSize_) return;
  if (size < 0)
    throw EDbfFileError("Invalid header size " + std::to_string(size) + " in file " + fileName_);
  headerSize_ = size;
  header_.assign(static_cast<size_t>(size), 0);
  recountNeeded_ = true;
  // Bytes the read leaves untouched stay zero from the assign above.
  if (stream_ && size > 0) stream_->ReadAt(0, header_.data(), header_.size());
}

void TPagedFile::WriteHeader() {
  if (!stream_) return;
  stream_->Seek(0);
  if (!header_.empty()) stream_->Write(header_.data(), header_.size());
}

int32_t TPagedFile::GetRecordCount() {
  if (!recountNeeded_) return recordCount_;
  if (recordSize_ <= 0 || !stream_) {
    recordCount_ = 0;
  } else {
    // Example: a 1000-byte file with a 100-byte header and units of 30 gives 900 / 30 = 30; a file
    // shorter than its header gives a negative count, which is clamped to 0.
    int64_t count = (stream_->Size() - headerSize_) / recordSize_;
    count = std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max());
    recordCount_ = static_cast<int32_t>(count);
  }
  recountNeeded_ = false;
  return recordCount_;
}

void TPagedFile::SetRecordCount(int32_t count) {
  if (count == recordCount_) return;
  // The size is computed in 64 bits so the range check sees the true value: 3 units of 30 behind a
  // 100-byte header need 190 bytes. The count is stored directly, so no recount follows.
  int64_t size = static_cast<int64_t>(count) * recordSize_ + headerSize_;
  if (count < 0 || size > std::numeric_limits<int32_t>::max())
    throw EDbfFileError("Record count " + std::to_string(count) + " out of range for file " +
                        fileName_);
  if (stream_) stream_->SetSize(size);
  recordCount_ = count;
}

void TPagedFile::FillHeader(uint8_t value) { std::fill(header_.begin(), header_.end(), value); }

int64_t TPagedFile::UnitOffset(int32_t n) const {
  // Unit 1 starts at HeaderSize; the check also requires the whole unit to end within the 32-bit
  // range.
  int64_t offset = (static_cast<int64_t>(n) - 1) * recordSize_ + headerSize_;
  if (offset < 0 || offset + recordSize_ > std::numeric_limits<int32_t>::max())
    throw EDbfFileError("Unit " + std::to_string(n) + " lies outside the addressable range of file " +
                        fileName_);
  return offset;
}

void TPagedFile::SeekToRecord(int32_t n) {
  if (stream_) stream_->Seek(UnitOffset(n));
}

void TPagedFile::ReadRecord(int32_t n, void* buffer) {
  if (!stream_ || recordSize_ <= 0) return;
  int64_t offset = UnitOffset(n);
  // Leaves the stream just past the bytes that ReadAt reports.
  stream_->Seek(offset + stream_->ReadAt(offset, buffer, static_cast<size_t>(recordSize_)));
}

void TPagedFile::WriteRecord(int32_t n, const void* buffer) {
  if (!stream_) return;
  int64_t offset = UnitOffset(n);
  stream_->Seek(offset);
  stream_->Write(buffer, static_cast<size_t>(recordSize_));
  // Writing past the known count raises it to n; the count is not recomputed from the file size.
  if (n >= recordCount_) recordCount_ = n;
}

void TPagedFile::WriteByte(uint8_t value) {
  if (stream_) stream_->Write(&value, 1);
}
