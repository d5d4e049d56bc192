#include <string>

#include "dbf/TDBTFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTargets.h"
#include "platform/Exception.h"

namespace {

void ReadEveryMemo(const std::string& path, uint8_t formatLevel) {
  TDBTFile memo(path, false, false, true, 0, formatLevel);
  // Every block may start a memo; a few past the end and the stored next
  // free block must be refused or read as empty.
  const int64_t blocks = memo.GetRecordCount() + 2;
  std::string out;
  for (int64_t block = 0; block <= blocks; ++block) {
    out.clear();
    try {
      memo.ReadMemo(static_cast<int32_t>(block), out);
    } catch (const Exception&) {
    }
  }
  for (int32_t block : {memo.NextFreeBlock(), -1, 2147483647}) {
    out.clear();
    try {
      memo.ReadMemo(block, out);
    } catch (const Exception&) {
    }
  }
}

}  // namespace

int FuzzMemo(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("m.dbt", data, size);
  for (uint8_t level : {2, 3}) {
    try {
      ReadEveryMemo(path, level);
    } catch (const Exception&) {
    }
  }
  return 0;
}
