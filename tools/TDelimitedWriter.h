// CSV (RFC 4180: header row, fields quoted when needed, CRLF line ends) and
// TSV (tab-separated, backslash escapes for tab, line breaks and backslash,
// LF line ends).  A blank field is an empty cell; in CSV an empty string is
// written as "" so that the two stay apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/TRecordWriter.h"

class TDelimitedWriter : public TRecordWriter {
 public:
  enum class Style { kCsv, kTsv };
  TDelimitedWriter(TOutput& out, Style style) : out_(out), style_(style) {}
  void Begin(const std::vector<std::string>& names) override;
  void Write(const std::vector<TCell>& cells) override;

 private:
  void AppendText(std::string_view text, std::string& buf) const;
  TOutput& out_;
  Style style_;
};
