// Checks a memo reference before the engine reads it.  The engine returns
// whatever it finds at a block (nothing for a block beyond the file or one
// that starts no memo, the bytes up to the end of the file for a memo cut
// short); dump and check must tell such memos from real ones.
#pragma once

#include <cstdint>
#include <string>

class TDBTFile;

class TMemoProbe {
 public:
  enum class Fault { kNone, kBeyondFile, kNotAMemo, kCutShort };

  explicit TMemoProbe(TDBTFile& memo);

  // What is wrong with the memo starting at |block| (1 or more), whose
  // text as the engine read it is |length| bytes long; |what| describes it.
  Fault Examine(int64_t block, size_t length, std::string& what);

  int64_t FileSize() const { return fileSize_; }

 private:
  TDBTFile& memo_;
  int64_t fileSize_;
};
