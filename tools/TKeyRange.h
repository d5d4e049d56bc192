// The key bounds of "dump --index FILE --low X --high Y", compared with the
// key field's stored bytes as the index orders them.
//
// A bound is given as the value would be dumped (UTF-8 text, a number, a date
// "YYYY-MM-DD", ...) and turned into the field's stored form.  For text
// fields the bound is compared with as many leading bytes of the key as it
// has, so --low A --high B takes every key that starts with A or B; other
// fields compare the whole stored value, and indexes with floating-point
// keys compare values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CodePage;
class TDbfFile;
class TIndexKey;

class TKeyRange {
 public:
  // Throws EUsageError when a bound does not fit the field.
  TKeyRange(TDbfFile& table, int field, bool characterKeys, int keyLength, const CodePage& codePage,
            std::optional<std::string> low, std::optional<std::string> high);
  ~TKeyRange();

  bool BelowLow(const uint8_t* record) const;
  bool AboveHigh(const uint8_t* record) const;

 private:
  std::string StoredBound(TDbfFile& table, const CodePage& codePage, const std::string& bound) const;
  int Compare(const uint8_t* record, const std::string& bound) const;

  std::unique_ptr<TIndexKey> floatKey_;  // floating-point key indexes only
  mutable std::vector<uint8_t> key_;
  int offset_ = 0;
  int size_ = 0;
  bool prefix_ = false;
  std::optional<std::string> low_;
  std::optional<std::string> high_;
  int field_;
};
