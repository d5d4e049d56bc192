// The memo (.dbt) file of a table: fixed-size blocks behind a one-block
// header.  Level-2 tables end each memo with 1A 1A in 512-byte blocks; every
// other level starts each memo with an 8-byte block header giving its length.
//
// Block n lies at n * BlockSize(); block 0 is the header, so in paged-file
// terms HeaderSize and RecordSize are both the block size and block n (n >= 1)
// is unit n.  Header layout (little-endian): NextFreeBlock at 0 (4 bytes),
// BlockSize at 20 (2 bytes); every other byte is kept as read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/TPagedFile.h"

class TDBTFile : public TPagedFile {
 public:
  // |blockSize| is used only with |createNew|; |formatLevel| is the owning
  // table's format level.  The block size in effect is the header's when it
  // is a non-zero multiple of 128, else 512; level-2 files always use 512.
  TDBTFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly,
           int32_t blockSize, uint8_t formatLevel);

  // Appends the bytes of the memo starting at |firstBlock| to |out|.  Block 0
  // is no memo.  A memo that runs past the end of the file (a length beyond
  // it, or a level-2 memo without end mark) yields the bytes up to the end.
  // A negative block, or one the file's 32-bit offsets cannot address,
  // raises EDbfFileError naming the file.
  void ReadMemo(int32_t firstBlock, std::string& out);

  // Stores |data| as a memo: in place when |firstBlock| is a block and the
  // |loadedSize| bytes the memo held occupy enough blocks, else appended at
  // NextFreeBlock (which then grows and the header is written).  Sets
  // |firstBlock| to the memo's first block, 0 for empty data.  A memo that
  // would end beyond the addressable range raises EDbfFileError before
  // anything is written; writes the system refuses raise EInOutError.
  void WriteMemo(int32_t& firstBlock, int32_t loadedSize, const std::string& data);

  uint8_t FormatLevel() const { return formatLevel_; }
  // As stored in the header; 0 means 1 when the next memo is appended.
  int32_t NextFreeBlock() const;
  // The block size in effect.
  int32_t BlockSize() const { return RecordSize(); }

 private:
  void SetNextFreeBlock(int32_t block);
  uint16_t HeaderBlockSize() const;
  void SetHeaderBlockSize(uint16_t size);
  // Refuses blocks below 1 and blocks whose end lies beyond 2^31 - 1.
  int64_t BlockOffset(int64_t block) const;
  // Reads block |block| into |buffer| (BlockSize() bytes); returns how many
  // bytes the file still held there.
  size_t ReadBlock(int64_t block, std::vector<uint8_t>& buffer);
  void ReadMemoWithLength(int32_t firstBlock, std::string& out);
  void ReadMemoWithEndMark(int32_t firstBlock, std::string& out);

  uint8_t formatLevel_;
};
