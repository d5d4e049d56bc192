// Reads JSON Lines: every non-blank line is one flat object whose values are
// strings, numbers, true, false or null.
#pragma once

#include <string>

#include "tools/TRecordReader.h"

class TJsonLinesReader : public TRecordReader {
 public:
  explicit TJsonLinesReader(TInputSource& in) : in_(in) {}
  bool Next(TInputRecord& record) override;

 private:
  // Parsing of line_ at pos_; errors raise EInputError for line lineNo_.
  [[noreturn]] void Fail(const std::string& message) const;
  void SkipSpace();
  void ParseString(std::string& out);
  void ParseValue(TCell& cell);
  void ParseNumber(std::string& out);
  unsigned ParseHex4();

  TInputSource& in_;
  std::string line_;
  size_t pos_ = 0;
  int64_t lineNo_ = 0;
};
