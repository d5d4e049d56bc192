// A file seen as a header followed by numbered fixed-size units.
//
// The table, memo and index files all derive from TPagedFile.  Unit n
// (1-based) starts at (n - 1) * RecordSize + HeaderSize.  Every unit access
// goes to the file at once; only the header and the unit count are held in
// memory, and the count is derived from the file size only after a size
// change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TFileStream.h"

class TPagedFile {
 public:
  // Opens or creates |fileName| as the three flags say (see OpenFile).  The
  // name is kept upper-cased as the file's identity; the file itself is
  // looked up as spelled, then without regard to letter case.
  TPagedFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly);
  virtual ~TPagedFile();
  TPagedFile(const TPagedFile&) = delete;
  TPagedFile& operator=(const TPagedFile&) = delete;

  // Virtual slots 0 to 2.
  virtual void SetRecordSize(int32_t size);
  virtual void SetHeaderSize(int32_t size);
  virtual void WriteHeader();

  int32_t HeaderSize() const { return headerSize_; }
  int32_t RecordSize() const { return recordSize_; }
  int32_t GetRecordCount();
  void SetRecordCount(int32_t count);

  // The header bytes held in memory; empty while HeaderSize is 0.
  uint8_t* Header() { return header_.data(); }
  const uint8_t* Header() const { return header_.data(); }
  void FillHeader(uint8_t value);

  void SeekToRecord(int32_t n);
  void ReadRecord(int32_t n, void* buffer);
  void WriteRecord(int32_t n, const void* buffer);
  void WriteByte(uint8_t value);

  void CloseFile();
  // Whether the path the file was opened under still names it: false once
  // another file was renamed into its place, or it was renamed away.
  bool StillAtPath() const { return stream_ && stream_->IsNamedBy(pathName_); }

  const std::string& FileName() const { return fileName_; }
  // The path the file was actually opened under.
  const std::string& PathName() const { return pathName_; }
  bool CreateNew() const { return createNew_; }
  bool AutoCreate() const { return autoCreate_; }
  bool ReadOnly() const { return readOnly_; }
  TFileStream* Stream() { return stream_.get(); }

 protected:
  // Opens the file under its path afresh, forgetting the header and the
  // units read from the old one; never creates it.
  void Reopen();
  // The byte offset of unit |n|; refuses offsets outside 0 .. 2^31 - 1, which
  // the file format's signed 32-bit arithmetic cannot address.
  int64_t UnitOffset(int32_t n) const;

 private:
  // Opens |spelled| if it exists; creates it only when |mayCreate|.
  void OpenFile(const std::string& spelled, bool mayCreate);

  std::unique_ptr<TFileStream> stream_;
  int32_t headerSize_ = 0;
  int32_t recordSize_ = 0;
  int32_t recordCount_ = 0;
  std::vector<uint8_t> header_;
  bool recountNeeded_ = false;
  bool createNew_ = false;
  bool autoCreate_ = false;
  bool readOnly_ = false;
  std::string fileName_;
  std::string pathName_;
};
