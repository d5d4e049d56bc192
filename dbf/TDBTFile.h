// The memo (.dbt) file of a table: fixed-size blocks behind a one-block
// header.  Level-2 tables end each memo with 1A 1A in 512-byte blocks; every
// other level starts each memo with an 8-byte block header giving its length.
#pragma once

#include <cstdint>
#include <string>

#include "dbf/TPagedFile.h"

class TDBTFile : public TPagedFile {
 public:
  // |blockSize| is used only with |createNew|; |formatLevel| is the owning
  // table's format level.
  TDBTFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly,
           int32_t blockSize, uint8_t formatLevel);

  // Appends the bytes of the memo starting at |firstBlock| to |out|.  Block 0
  // is no memo.  A damaged memo raises EDbfFileError naming the file; a
  // memo running past the end of the file yields the bytes up to the end.
  void ReadMemo(int32_t firstBlock, std::string& out);

  // Stores |data| as a memo: in place when the |loadedSize| bytes the memo
  // held occupy enough blocks, else appended at NextFreeBlock.  Sets
  // |firstBlock| to the memo's first block, 0 for empty data.
  void WriteMemo(int32_t& firstBlock, int32_t loadedSize, const std::string& data);

  uint8_t FormatLevel() const { return formatLevel_; }
  int32_t NextFreeBlock() const;
  // The block size in effect.
  int32_t BlockSize() const { return RecordSize(); }

 private:
  uint8_t formatLevel_;
};
