// One ordered view of a table's records.  The dataset walks, positions and
// bookmarks only through these thirteen operations, whatever the order.
#pragma once

#include <cstdint>

class TPagedFile;

// Two signed 32-bit integers: an order position and a record number.
// (-1, record number) in physical order; an index position pair in key order.
struct TBookmark {
  int32_t Position = 0;
  int32_t RecNo = 0;
  friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

class TVirtualCursor {
 public:
  // |file| is not owned and must outlive the cursor.
  explicit TVirtualCursor(TPagedFile* file) : file_(file) {}
  virtual ~TVirtualCursor() = default;

  virtual bool MoveNext() = 0;
  virtual bool MovePrev() = 0;
  virtual void MoveToStart() = 0;
  virtual void MoveToEnd() = 0;
  virtual int32_t GetPhysicalRecNo() = 0;
  virtual void SetPhysicalRecNo(int32_t recNo) = 0;
  virtual int32_t GetSequentialCount() = 0;
  virtual int32_t GetSequentialRecNo() = 0;
  virtual void SetSequentialRecNo(int32_t recNo) = 0;
  virtual void GetBookmark(TBookmark& bookmark) = 0;
  virtual void GotoBookmark(const TBookmark& bookmark) = 0;
  virtual void InsertKey(int32_t recNo, const uint8_t* image) = 0;
  virtual void UpdateKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage) = 0;

  TPagedFile* File() const { return file_; }

 private:
  TPagedFile* file_;
};
