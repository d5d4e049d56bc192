/*
 * Builds the writer for a format name; KnownFormat accepts the same three names that Create builds
 * a writer for.
 */
#include "tools/TRecordWriter.h"

#include "tools/TDelimitedWriter.h"
#include "tools/TJsonLinesWriter.h"

bool TRecordWriter::KnownFormat(const std::string& format) {
  return format == "jsonl" || format == "csv" || format == "tsv";
}

std::unique_ptr<TRecordWriter> TRecordWriter::Create(const std::string& format, TOutput& out) {
  if (format == "jsonl") return std::make_unique<TJsonLinesWriter>(out);
  if (format == "csv") return std::make_unique<TDelimitedWriter>(out, TDelimitedWriter::Style::kCsv);
  if (format == "tsv") return std::make_unique<TDelimitedWriter>(out, TDelimitedWriter::Style::kTsv);
  return nullptr;
}
