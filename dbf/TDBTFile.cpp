#include "dbf/TDBTFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "dbf/EDbfFile.h"

namespace {

constexpr int32_t kDefaultBlockSize = 512;
constexpr int kNextFreeBlockOffset = 0;
constexpr int kBlockSizeOffset = 20;

// Levels other than 2 start each memo with FF FF 08 00 and the memo's length
// plus these 8 bytes.
constexpr size_t kBlockHeaderSize = 8;
constexpr uint8_t kBlockHeaderMagic[4] = {0xFF, 0xFF, 0x08, 0x00};

// Level 2 ends each memo with two of these.
constexpr uint8_t kEndMark = 0x1A;
constexpr char kPad = ' ';

uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutLE32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TDBTFile::TDBTFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly,
                   int32_t blockSize, uint8_t formatLevel)
    : TPagedFile(fileName, createNew, autoCreate, readOnly), formatLevel_(formatLevel) {
  SetHeaderSize(kDefaultBlockSize);
  if (createNew) {
    SetNextFreeBlock(1);
    // The header holds the size in 16 bits; a size that does not fit is as
    // unusable as 0 and ends up as the default below.
    bool fits = blockSize >= 0 && blockSize <= std::numeric_limits<uint16_t>::max();
    SetHeaderBlockSize(fits ? static_cast<uint16_t>(blockSize) : 0);
    WriteHeader();
  }
  int32_t size = HeaderBlockSize();
  if (size == 0 || size % 128 != 0) {
    // The default also goes into the header so that the next header write
    // repairs the file.
    size = kDefaultBlockSize;
    SetHeaderBlockSize(static_cast<uint16_t>(size));
  }
  SetRecordSize(size);
  if (formatLevel_ == 2) SetRecordSize(kDefaultBlockSize);
  SetHeaderSize(RecordSize());
}

int32_t TDBTFile::NextFreeBlock() const {
  return static_cast<int32_t>(GetLE32(Header() + kNextFreeBlockOffset));
}

void TDBTFile::SetNextFreeBlock(int32_t block) {
  PutLE32(Header() + kNextFreeBlockOffset, static_cast<uint32_t>(block));
}

uint16_t TDBTFile::HeaderBlockSize() const {
  const uint8_t* p = Header() + kBlockSizeOffset;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void TDBTFile::SetHeaderBlockSize(uint16_t size) {
  uint8_t* p = Header() + kBlockSizeOffset;
  p[0] = static_cast<uint8_t>(size);
  p[1] = static_cast<uint8_t>(size >> 8);
}

int64_t TDBTFile::BlockOffset(int64_t block) const {
  if (block < 1)
    throw EDbfFileError("Invalid memo block " + std::to_string(block) + " in file " + FileName());
  const int64_t size = RecordSize();
  if (block > std::numeric_limits<int32_t>::max() / size - 1)
    throw EDbfFileError("Memo block " + std::to_string(block) +
                        " lies outside the addressable range of file " + FileName());
  return block * size;
}

size_t TDBTFile::ReadBlock(int64_t block, std::vector<uint8_t>& buffer) {
  int64_t offset = BlockOffset(block);
  if (!Stream()) return 0;
  return Stream()->ReadAt(offset, buffer.data(), buffer.size());
}

void TDBTFile::ReadMemo(int32_t firstBlock, std::string& out) {
  if (firstBlock == 0 || RecordSize() <= 0) return;
  if (formatLevel_ == 2)
    ReadMemoWithEndMark(firstBlock, out);
  else
    ReadMemoWithLength(firstBlock, out);
}

void TDBTFile::ReadMemoWithLength(int32_t firstBlock, std::string& out) {
  const size_t blockSize = static_cast<size_t>(RecordSize());
  std::vector<uint8_t> buffer(blockSize);
  size_t got = ReadBlock(firstBlock, buffer);
  if (got < kBlockHeaderSize ||
      std::memcmp(buffer.data(), kBlockHeaderMagic, sizeof kBlockHeaderMagic) != 0)
    return;
  uint32_t stored = GetLE32(buffer.data() + 4);
  if (stored < kBlockHeaderSize) return;
  // The stored length is never trusted for an allocation: the memo is
  // gathered block by block and ends early where the file ends.
  uint64_t remaining = stored - kBlockHeaderSize;
  size_t start = kBlockHeaderSize;
  for (int64_t block = firstBlock;;) {
    size_t take = static_cast<size_t>(std::min<uint64_t>(remaining, got - start));
    out.append(reinterpret_cast<const char*>(buffer.data() + start), take);
    remaining -= take;
    if (remaining == 0 || got < blockSize) return;
    got = ReadBlock(++block, buffer);
    start = 0;
  }
}

void TDBTFile::ReadMemoWithEndMark(int32_t firstBlock, std::string& out) {
  const size_t blockSize = static_cast<size_t>(RecordSize());
  std::vector<uint8_t> buffer(blockSize);
  uint8_t previous = 0;  // last byte of the block before
  for (int64_t block = firstBlock;; ++block) {
    size_t got = ReadBlock(block, buffer);
    // The block's last byte never starts an end mark; an end mark split
    // across blocks is caught at the next block's first byte instead.
    size_t examined = std::min(got, blockSize - 1);
    for (size_t i = 0; i < examined; ++i) {
      uint8_t c = buffer[i];
      bool endsHere = c == 0 || (c == kEndMark && i + 1 < got && buffer[i + 1] == kEndMark);
      bool splitMark = !endsHere && i == 0 && c == kEndMark && previous == kEndMark;
      if (endsHere || splitMark) {
        if (splitMark) out.pop_back();
        out.append(reinterpret_cast<const char*>(buffer.data()), i);
        return;
      }
    }
    // No end mark: the memo goes on, or ends with the file.
    out.append(reinterpret_cast<const char*>(buffer.data()), got);
    if (got < blockSize) return;
    previous = buffer[blockSize - 1];
  }
}

void TDBTFile::WriteMemo(int32_t& firstBlock, int32_t loadedSize, const std::string& data) {
  if (data.empty()) {
    firstBlock = 0;
    return;
  }
  const int64_t blockSize = RecordSize();
  const int64_t length = static_cast<int64_t>(data.size());

  // The memo image is the prefix, the data and the suffix, padded with
  // spaces to whole blocks.
  uint8_t prefix[kBlockHeaderSize];
  size_t prefixSize = 0;
  std::string suffix;
  if (formatLevel_ == 2) {
    // The end mark stays in the block of the last byte only when both of its
    // bytes fit there.
    if (length % blockSize == blockSize - 1) suffix += kPad;
    suffix += static_cast<char>(kEndMark);
    suffix += static_cast<char>(kEndMark);
  } else {
    std::memcpy(prefix, kBlockHeaderMagic, sizeof kBlockHeaderMagic);
    // Lengths that overflow 32 bits cannot be addressed either; the range
    // check below refuses them.
    PutLE32(prefix + 4, static_cast<uint32_t>(length + kBlockHeaderSize));
    prefixSize = kBlockHeaderSize;
  }
  const int64_t imageSize = static_cast<int64_t>(prefixSize) + length +
                            static_cast<int64_t>(formatLevel_ == 2 ? 2 : 0);
  const int64_t needed = (imageSize + blockSize - 1) / blockSize;
  const int64_t held = loadedSize > 0 ? (loadedSize + blockSize - 1) / blockSize : 0;

  // A memo is rewritten in place only over real blocks of its own; block 0
  // is the header and must never be overwritten.
  const bool append = firstBlock < 1 || held < needed;
  int64_t start = firstBlock;
  if (append) {
    // A fresh file's header says 0; a negative one is damage and is refused
    // by the range check rather than taken for 1, which would overwrite memos.
    start = NextFreeBlock();
    if (start == 0) start = 1;
  }
  BlockOffset(start);
  BlockOffset(start + needed - 1);

  const std::string_view parts[] = {
      std::string_view(reinterpret_cast<const char*>(prefix), prefixSize), data, suffix};
  size_t part = 0, partPos = 0;
  std::vector<char> buffer(static_cast<size_t>(blockSize));
  for (int64_t i = 0; i < needed; ++i) {
    size_t filled = 0;
    while (filled < buffer.size() && part < std::size(parts)) {
      size_t take = std::min(buffer.size() - filled, parts[part].size() - partPos);
      if (take > 0) std::memcpy(buffer.data() + filled, parts[part].data() + partPos, take);
      filled += take;
      partPos += take;
      if (partPos == parts[part].size()) {
        ++part;
        partPos = 0;
      }
    }
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.end(), kPad);
    WriteRecord(static_cast<int32_t>(start + i), buffer.data());
  }

  firstBlock = static_cast<int32_t>(start);
  if (append) {
    SetNextFreeBlock(static_cast<int32_t>(start + needed));
    WriteHeader();
  }
}
