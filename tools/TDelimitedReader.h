// Reads CSV (RFC 4180; LF line ends accepted too) and TSV (the escapes that
// dump writes).  The first line names the fields.  An empty cell is a blank
// value; a quoted empty CSV cell ("") is an empty string.  Blank lines are
// skipped.
#pragma once

#include <string>
#include <vector>

#include "tools/TRecordReader.h"

class TDelimitedReader : public TRecordReader {
 public:
  enum class Style { kCsv, kTsv };
  TDelimitedReader(TInputSource& in, Style style) : in_(in), style_(style) {}
  bool Next(TInputRecord& record) override;
  const std::vector<std::string>* HeaderNames(int64_t& line) const override {
    line = headerLine_;
    return headerRead_ ? &names_ : nullptr;
  }

 private:
  // One physical record into cells_; false at the end of the input.
  bool ReadCsvRow(int64_t& line);
  bool ReadTsvRow(int64_t& line);
  bool ReadRow(int64_t& line) { return style_ == Style::kCsv ? ReadCsvRow(line) : ReadTsvRow(line); }

  TInputSource& in_;
  Style style_;
  bool headerRead_ = false;
  int64_t headerLine_ = 0;
  std::vector<std::string> names_;
  std::vector<TCell> cells_;
  size_t cellCount_ = 0;
  std::string line_;
};
