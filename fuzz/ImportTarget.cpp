#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTargets.h"
#include "platform/Exception.h"
#include "tools/TImportCommand.h"

namespace {

// A field of every type the tool can import.
constexpr char kFields[] =
    "KEY:N:10:0,NAME:C:20,AMT:F:12:3,DAY:D,OK:L,NOTE:M,BIN:B,PIC:G,CNT:I,SEQ:+,DBL:O,TS:@";

// The tool's messages go nowhere: a fuzzer prints only its findings.
struct Silence {
  std::stringstream sink;
  Silence() {
    std::cout.rdbuf(sink.rdbuf());
    std::cerr.rdbuf(sink.rdbuf());
  }
  void Clear() {
    sink.str({});
    sink.clear();
  }
};

// The format the input looks like: JSON Lines when it starts with '{', TSV
// when its first line has a tab, else CSV.  One import per input keeps the
// target fast; mutations cross between the formats all the same.
const char* FormatOf(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == '{') return "jsonl";
  for (size_t i = 0; i < size && data[i] != '\n'; ++i)
    if (data[i] == '\t') return "tsv";
  return "csv";
}

}  // namespace

int FuzzImport(const uint8_t* data, size_t size) {
  static Silence silence;
  const std::string table = FuzzDirectory() + "/imported.dbf";
  const char* format = FormatOf(data, size);
  const std::string input = WriteFuzzFile(std::string("in.") + format, data, size);
  try {
    TImportCommand().Run({table, "--from", input, "--fields", kFields, "--format", format, "--force",
                          "--allow-native-types"});
  } catch (const Exception&) {
    // Refusals of the input; a wrong line is reported, not a crash.
  }
  silence.Clear();
  return 0;
}
