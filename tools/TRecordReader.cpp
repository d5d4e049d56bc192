/*
 * Builds the reader for a format name, and guesses a format name from a file extension.
 */
#include "tools/TRecordReader.h"

#include "platform/Paths.h"
#include "tools/TDelimitedReader.h"
#include "tools/TJsonLinesReader.h"

std::unique_ptr<TRecordReader> TRecordReader::Create(const std::string& format, TInputSource& in) {
  if (format == "jsonl") return std::make_unique<TJsonLinesReader>(in);
  if (format == "csv") return std::make_unique<TDelimitedReader>(in, TDelimitedReader::Style::kCsv);
  if (format == "tsv") return std::make_unique<TDelimitedReader>(in, TDelimitedReader::Style::kTsv);
  return nullptr;
}

std::string TRecordReader::FormatOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot inside a directory name, as in "dir.v2/data", is no extension, so the result is empty.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  // Extensions compare without regard to case, so "DATA.Csv" gives "csv".
  const std::string ext = UpperCaseAscii(path.substr(dot + 1));
  if (ext == "CSV") return "csv";
  if (ext == "TSV" || ext == "TAB") return "tsv";
  if (ext == "JSONL" || ext == "NDJSON" || ext == "JSON") return "jsonl";
  return "";
}
