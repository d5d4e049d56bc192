/*
 * Tests TRecordReader over csv, tsv and jsonl input. ReadAll writes the text to a temporary file,
 * reads it through TInputSource and the reader from Create, and flattens each record into "line:"
 * followed by typed cells. For error cases it catches EInputError and hands back its line and
 * message along with the records read so far.
 */
#include "tools/TRecordReader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"
#include "tools/EInputError.h"
#include "tools/TInputSource.h"

namespace {

// Each record as "NAME=value" pairs joined by "|"; null as NAME~, numbers
// as NAME#value, booleans as NAME?value.
std::vector<std::string> ReadAll(const std::string& format, const std::string& text,
                                 int64_t* errorLine = nullptr, std::string* error = nullptr) {
  // Written in binary so CRLF survives, and closed by the inner scope before TInputSource opens
  // the file.
  TempDir dir;
  const std::string path = dir.File("input");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  TInputSource in(path);
  auto reader = TRecordReader::Create(format, in);
  std::vector<std::string> records;
  TInputRecord record;
  std::vector<std::string> names;
  try {
    while (reader->Next(record)) {
      // Names are kept across records and replaced only when the reader flags a change, and cells
      // are matched to names by position.
      if (record.NamesChanged) names = record.Names;
      std::string line = std::to_string(record.Line) + ":";
      for (size_t i = 0; i < record.Cells.size(); ++i) {
        const TCell& c = record.Cells[i];
        line += (i ? "|" : "") + names[i];
        switch (c.kind) {
          case TCell::Kind::kNull: line += "~"; break;
          case TCell::Kind::kString: line += "=" + c.Text; break;
          case TCell::Kind::kNumber: line += "#" + c.Text; break;
          case TCell::Kind::kBool: line += "?" + c.Text; break;
        }
      }
      records.push_back(line);
    }
  } catch (const EInputError& e) {
    // Without an errorLine, errors are rethrown so the test fails on them.
    if (!errorLine) throw;
    *errorLine = e.Line();
    *error = e.what();
  }
  return records;
}

struct ReadCase {
  std::string name;
  std::string format;
  std::string text;
  std::vector<std::string> records;
};

TEST(TRecordReader, ReadsTheFormatsThatDumpWrites) {
  const std::vector<ReadCase> cases = {
      {"csv with CRLF, quotes, empty and null cells", "csv",
       "A,B,C\r\n1,\"x,\"\"y\"\"\",\r\n2,\"\",plain\r\n",
       {"2:A=1|B=x,\"y\"|C~", "3:A=2|B=|C=plain"}},
      {"csv quoted line breaks stay as written", "csv", "A,B\n1,\"l1\r\nl2\nl3\"\n2,z",
       {"2:A=1|B=l1\r\nl2\nl3", "5:A=2|B=z"}},
      {"csv blank lines are skipped", "csv", "A\n\n1\n\n", {"3:A=1"}},
      {"tsv escapes", "tsv", "A\tB\n1\ta\\tb\\nc\\\\d\\r\n\t\n", {"2:A=1|B=a\tb\nc\\d\r", "3:A~|B~"}},
      {"jsonl typed values", "jsonl",
       "{\"A\": 1.5e3, \"B\":\"x\\u0e01\\ud83d\\ude00\\n\", \"C\":true,\"D\":null}\n\n{}\r\n",
       {"1:A#1.5e3|B=x\xE0\xB8\x81\xF0\x9F\x98\x80\n|C?true|D~", "3:"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.format, c.text), c.records);
  }
}

struct ErrorCase {
  std::string format;
  std::string text;
  int64_t line;
  std::string why;
};

TEST(TRecordReader, ReportsMalformedInputWithItsLine) {
  const std::vector<ErrorCase> cases = {
      {"csv", "A,B\n1,2\n3\n", 3, "1 values, but the header row names 2"},
      {"csv", "A\n1\n\"open\nstill open", 3, "not closed"},
      {"csv", "A\nab\"c\n", 2, "double quote inside an unquoted value"},
      {"csv", "A\n\"x\"y\n", 2, "after a closing quote"},
      {"csv", "A,,C\n", 1, "column 2 of the header row has no name"},
      {"tsv", "A\nx\\q\n", 2, "unknown escape \\q"},
      {"jsonl", "{\"A\":1}\n[1]\n", 2, "one JSON object"},
      {"jsonl", "{\"A\":{\"B\":1}}", 1, "nested"},
      {"jsonl", "{\"A\":01}", 1, "',' or '}'"},
      {"jsonl", "{\"A\":1,}", 1, "a string was expected"},
      {"jsonl", "{\"A\":\"x}", 1, "not closed"},
      {"jsonl", "{\"A\":\"\\ud800\"}", 1, "surrogate"},
      {"jsonl", "{\"A\":1} x", 1, "text after the end"},
      {"jsonl", "{\"A\":tru}", 1, "not a valid JSON value"},
      {"jsonl", "{\"A\":\"a\tb\"}", 1, "control character"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t line = 0;
    std::string error;
    ReadAll(c.format, c.text, &line, &error);
    EXPECT_EQ(line, c.line);
    // Only a fragment is matched, so the wording around it may change.
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
