#include "tools/TMemoProbe.h"

#include "dbf/ByteOrder.h"
#include "dbf/TDBTFile.h"
#include "platform/TFileStream.h"

TMemoProbe::TMemoProbe(TDBTFile& memo) : memo_(memo), fileSize_(memo.Stream() ? memo.Stream()->Size() : 0) {}

TMemoProbe::Fault TMemoProbe::Examine(int64_t block, size_t length, std::string& what) {
  const int64_t blockSize = memo_.BlockSize();
  const int64_t offset = block * blockSize;
  if (offset >= fileSize_) {
    what = "memo block " + std::to_string(block) + " lies beyond the end of the memo file (" +
           std::to_string(fileSize_ / blockSize) + " blocks)";
    return Fault::kBeyondFile;
  }
  if (memo_.FormatLevel() == 2) {
    // The memo ends with its end mark; one that reaches the end of the file
    // has lost it.
    if (offset + static_cast<int64_t>(length) >= fileSize_) {
      what = "the memo at block " + std::to_string(block) + " is cut short by the end of the memo file";
      return Fault::kCutShort;
    }
    return Fault::kNone;
  }
  // The engine stops reading where the stored length ends or the file does:
  // a memo it read that ends before the file is whole, and its block header
  // need not be read again.
  if (length > 0 && offset + 8 + static_cast<int64_t>(length) < fileSize_) return Fault::kNone;
  uint8_t head[8] = {};
  if (memo_.Stream()->ReadAt(offset, head, sizeof head) < sizeof head ||
      head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00) {
    what = "memo block " + std::to_string(block) + " does not start a memo";
    return Fault::kNotAMemo;
  }
  const int64_t stored = static_cast<uint32_t>(LoadInt32(head + 4));
  if (stored < 8) {
    what = "memo block " + std::to_string(block) + " does not start a memo";
    return Fault::kNotAMemo;
  }
  if (offset + stored > fileSize_) {
    what = "the memo at block " + std::to_string(block) + " claims " + std::to_string(stored - 8) +
           " bytes, the memo file holds " + std::to_string(fileSize_ - offset - 8);
    return Fault::kCutShort;
  }
  return Fault::kNone;
}
