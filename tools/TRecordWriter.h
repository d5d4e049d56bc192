// Writes records in one of the text formats of dump: "jsonl", "csv", "tsv".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/TCell.h"

class TOutput;

class TRecordWriter {
 public:
  virtual ~TRecordWriter() = default;
  // |names| are the keys or the header row, in UTF-8.
  virtual void Begin(const std::vector<std::string>& names) = 0;
  virtual void Write(const std::vector<TCell>& cells) = 0;

  // The writer for |format|; null when the format is unknown.
  static std::unique_ptr<TRecordWriter> Create(const std::string& format, TOutput& out);
  static bool KnownFormat(const std::string& format);
};
