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

}  // namespace

int FuzzImport(const uint8_t* data, size_t size) {
  static Silence silence;
  const std::string table = FuzzDirectory() + "/imported.dbf";
  for (const char* format : {"csv", "tsv", "jsonl"}) {
    const std::string input = WriteFuzzFile(std::string("in.") + format, data, size);
    try {
      TImportCommand().Run({table, "--from", input, "--fields", kFields, "--format", format, "--force"});
    } catch (const Exception&) {
      // Refusals of the input; a wrong line is reported, not a crash.
    }
    silence.Clear();
  }
  return 0;
}
