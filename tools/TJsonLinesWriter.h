// JSON Lines: one object per record, keys in field order, typed values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/TRecordWriter.h"

class TJsonLinesWriter : public TRecordWriter {
 public:
  explicit TJsonLinesWriter(TOutput& out) : out_(out) {}
  void Begin(const std::vector<std::string>& names) override;
  void Write(const std::vector<TCell>& cells) override;

  // Appends |text| as a JSON string literal, quotes included.
  static void AppendString(std::string_view text, std::string& out);

 private:
  TOutput& out_;
  std::vector<std::string> keys_;  // "{\"NAME\":" and ",\"NAME\":"
};
