// Reads records from one of the text formats that import accepts: "jsonl",
// "csv", "tsv".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/TInputRecord.h"

class TInputSource;

class TRecordReader {
 public:
  virtual ~TRecordReader() = default;
  // Fills |record| with the next record; false at the end.  Input that does
  // not follow the format raises EInputError with its line.
  virtual bool Next(TInputRecord& record) = 0;
  // The field names of a header row read so far, with their line; null for
  // formats without a header row.  Lets a header be checked when no record
  // follows it.
  virtual const std::vector<std::string>* HeaderNames(int64_t& line) const {
    (void)line;
    return nullptr;
  }

  // The reader for |format|; null when the format is unknown.
  static std::unique_ptr<TRecordReader> Create(const std::string& format, TInputSource& in);
  // "csv", "tsv" or "jsonl" by the extension of |path|; empty when unknown.
  static std::string FormatOfPath(const std::string& path);
};
