// The key bounds of "dump --index FILE --low X --high Y": which records lie
// within them, where in the index the walk can start, and when it can stop.
//
// A bound is given as the value would be dumped (UTF-8 text, a number, a date
// "YYYY-MM-DD", ...).  Text fields compare their leading bytes with a bound
// in the index's own order (ASCII letters without regard to case), so
// --low A --high B takes every key that starts with A or B.  Numbers and
// dates compare as values, and a blank field has no value, so it is never
// within bounds.  The index narrows the walk only where its key order is the
// order of the values: character keys of numbers order negative values out
// of value order, so with a negative or no lower bound every entry is
// looked at.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CodePage;
class TDbfFile;
class TDbfFieldDef;
class TIndexKey;

class TKeyRange {
 public:
  // Throws EUsageError when a bound does not fit the field.
  TKeyRange(TDbfFile& table, int field, bool characterKeys, int keyLength, const CodePage& codePage,
            std::optional<std::string> low, std::optional<std::string> high);
  ~TKeyRange();

  // Whether the key field of |record| lies within the bounds.
  bool Includes(const uint8_t* record) const;
  // Whether no record after |record| in the index's key order can lie within
  // the bounds.
  bool PastEnd(const uint8_t* record) const;
  // A key in the index's stored form at or below every key within the
  // bounds, for a walk to start at; empty when it has to start at the first
  // entry.
  const std::vector<uint8_t>& SeekKey() const { return seekKey_; }

 private:
  enum class Mode {
    kPrefix,  // text: leading bytes, ASCII case folded
    kBytes,   // dates and byte-coded numbers: stored bytes in full
    kNumber,  // N and F under character keys: values, stored text for the walk
    kFloat,   // floating-point keys: values
  };

  std::string TextBound(const CodePage& codePage, const std::string& bound) const;
  std::string StoredBound(TDbfFile& table, const CodePage& codePage, const std::string& bound) const;
  double NumberBound(const std::string& bound) const;
  int ComparePrefix(const uint8_t* record, const std::string& bound) const;
  int CompareBytes(const uint8_t* record, const std::string& bound) const;
  bool HasValue(const uint8_t* record) const;
  double ValueOf(const uint8_t* record) const;

  Mode mode_ = Mode::kBytes;
  const TDbfFieldDef& def_;
  std::unique_ptr<TIndexKey> floatKey_;
  mutable std::vector<uint8_t> key_;
  int offset_ = 0;
  int size_ = 0;
  std::optional<std::string> low_;   // kPrefix, kBytes: stored form
  std::optional<std::string> high_;  // kPrefix, kBytes, kNumber: stored form
  std::optional<double> lowValue_;   // kNumber, kFloat
  std::optional<double> highValue_;  // kNumber, kFloat
  bool ordered_ = true;              // key order is value order
  std::vector<uint8_t> seekKey_;
  int field_;
};
