// selvdbf with the input and surroundings people actually have: files from
// Excel or Notepad, logicals written every which way, empty files, full
// disks, folders shared by several tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, so byte-order marks and line ends reach the tool
// unchanged; the temporary stream is closed, and so flushed, before the call returns.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts newline characters, so a last line without one is not counted; the tests use it to
// require exactly one line of standard error.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The UTF-8 byte-order mark; the cases put it before the text, in the middle of it, or alone in
// the file.
const std::string kBom = "\xEF\xBB\xBF";

// One import run: the field list, the input's file name, whose extension picks the format, and its
// bytes. A non-empty dump means the import must succeed and its JSON Lines dump must equal it; an
// empty one means it must fail with exit code 1 and the error text in standard error.
struct InputCase {
  std::string name;
  std::string fields;
  std::string input;  // file name
  std::string text;
  std::string dump;   // expected dump; empty: the import fails
  std::string error;  // then expected on standard error
};

TEST(SelvDbfInput, ImportAcceptsWhatPeopleWriteAndNamesWhatItRefuses) {
  // Fifteen rows below the header OK: eight spellings of true, then seven of false. Each row gives
  // one dump line in the same order, so the expected dump starts with eight true lines.
  std::string logicalsCsv = "OK\n", logicalsDump;
  for (const char* t : {"true", "TRUE", "True", "T", "t", "Y", "y", "1"}) {
    logicalsCsv += std::string(t) + "\n";
    logicalsDump += "{\"OK\":true}\n";
  }
  for (const char* f : {"false", "FALSE", "F", "f", "N", "n", "0"}) {
    logicalsCsv += std::string(f) + "\n";
    logicalsDump += "{\"OK\":false}\n";
  }
  // In the deleted-marks case the _deleted column takes the same spellings: Y deletes record x and
  // 0 keeps y, and dump leaves deleted records out, so only y remains. A byte-order mark counts
  // only at the very start; in the middle it stays part of the value and row 2 is refused, and a
  // file holding nothing but the mark is still empty.
  const std::vector<InputCase> cases = {
      {"CSV with a byte-order mark", "A:C:5,N:N:3", "in.csv", kBom + "A,N\nx,1\n", "{\"A\":\"x\",\"N\":1}\n", ""},
      {"TSV with a byte-order mark", "A:C:5", "in.tsv", kBom + "A\nx\n", "{\"A\":\"x\"}\n", ""},
      {"JSON Lines with a byte-order mark", "A:C:5", "in.jsonl", kBom + "{\"A\":\"x\"}\n", "{\"A\":\"x\"}\n", ""},
      {"a mark in the middle stays data", "A:C:5", "in.csv", "A\n" + kBom + "x\n", "", "in.csv:2: field A"},
      {"logicals in CSV", "OK:L", "in.csv", logicalsCsv, logicalsDump, ""},
      {"logicals in JSON", "OK:L", "in.jsonl",
       "{\"OK\":true}\n{\"OK\":\"Y\"}\n{\"OK\":\"false\"}\n{\"OK\":1}\n{\"OK\":0}\n",
       "{\"OK\":true}\n{\"OK\":true}\n{\"OK\":false}\n{\"OK\":true}\n{\"OK\":false}\n", ""},
      {"deleted marks as logicals", "A:C:5", "in.csv", "A,_deleted\nx,Y\ny,0\n", "{\"A\":\"y\"}\n", ""},
      {"not a logical", "OK:L", "in.csv", "OK\nyes\n", "",
       "in.csv:2: field OK: true or false was expected, not \"yes\""},
      {"empty CSV", "A:C:5", "in.csv", "", "", "in.csv:1: the input is empty: a header row naming the fields"},
      {"empty TSV", "A:C:5", "in.tsv", "", "", "in.tsv:1: the input is empty"},
      {"empty CSV but for a mark", "A:C:5", "in.csv", kBom, "", "the input is empty"},
      {"bad date", "D:D", "in.csv", "D\n2024-1-1\n", "",
       "in.csv:2: field D: a date \"YYYY-MM-DD\" was expected, not \"2024-1-1\""},
      {"bad date and time", "S:@", "in.jsonl", "{\"S\":\"2024-01-01 25:00\"}\n", "",
       "was expected, not \"2024-01-01 25:00\""},
      {"number out of range", "N:N:10", "in.csv", "N\n1e400\n", "", "in.csv:2: field N: 1e400 is out of range"},
      {"double out of range", "O:O", "in.jsonl", "{\"O\":-1e400}\n", "", "field O: -1e400 is out of range"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case, so no table or input of an earlier case is seen.
    TempDir dir;
    WriteText(dir.File(c.input), c.text);
    // The '@' and 'O' cases are about the values, not about the native-type
    // refusal, so every case allows those types.
    ToolResult r = RunTool({"import", dir.File("t"), "--from", dir.File(c.input), "--fields", c.fields,
                            "--allow-native-types"});
    // A refused import writes nothing, so besides the message no t.dbf may exist.
    if (c.dump.empty()) {
      EXPECT_EQ(r.ExitCode, 1);
      EXPECT_TRUE(Contains(r.Err, c.error)) << r.Err;
      EXPECT_FALSE(fs::exists(dir.File("t.dbf")));
      continue;
    }
    // ASSERT ends the whole test at the first import that fails unexpectedly, since the dump after
    // it would mean nothing.
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(RunTool({"dump", dir.File("t")}).Out, c.dump);
  }
}

// 300 character fields of 254 bytes make a record of 76200 bytes, too long for a table, so the
// import fails while creating it. The message must give the name the user asked for, wide.dbf, and
// no name containing import- in either case, the mark of the tool's temporary files.
TEST(SelvDbfInput, MessagesNameTheTargetNeverATemporaryFile) {
  TempDir dir;
  std::string fields;
  for (int i = 0; i < 300; ++i) fields += (i ? ",F" : "F") + std::to_string(i) + ":C:254";
  // The input names only F0; the failure comes from the field list, not from the rows.
  WriteText(dir.File("in.csv"), "F0\nx\n");
  ToolResult r = RunTool({"import", dir.File("wide"), "--from", dir.File("in.csv"), "--fields", fields});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "Cannot create table " + dir.File("wide.dbf") + ": its record length")) << r.Err;
  EXPECT_FALSE(Contains(r.Err, "import-")) << r.Err;
  EXPECT_FALSE(Contains(r.Err, "IMPORT-")) << r.Err;
}

// Writes to /dev/full fail as if the disk were full. Each command, help and version included, must
// then exit with 1 and one line saying it cannot write its output.
TEST(SelvDbfInput, AnOutputThatCannotBeWrittenFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  WriteText(dir.File("in.csv"), "A\nx\n");
  // The table is made first, so info, dump and check have something to read and can fail only at
  // writing.
  ASSERT_EQ(RunTool({"import", dir.File("t"), "--from", dir.File("in.csv"), "--fields", "A:C:5"}).ExitCode, 0);
  // RunProgram takes no output file: the shell puts /dev/full in place.
  for (const std::string& command :
       std::vector<std::string>{"info " + dir.File("t"), "dump " + dir.File("t"), "check " + dir.File("t"), "--help", "--version"}) {
    SCOPED_TRACE(command);
    // sh -c sets $0 to the argument after the script, here SELVDBF_PATH, and "$0" is quoted so a
    // path with spaces still runs.
    ToolResult r = RunProgram("/bin/sh", {"-c", std::string("\"$0\" ") + command + " > /dev/full", SELVDBF_PATH});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(Contains(r.Err, "cannot write the output")) << r.Err;
    EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
  }
}

// Two tables, t and u, share the folder, each with its own index; info on t must count and show
// only t_a.ndx with its key field, never u_b.ndx.
TEST(SelvDbfInput, InfoListsOnlyTheIndexesOfTheTable) {
  TempDir dir;
  WriteText(dir.File("a.csv"), "A\nx\n");
  WriteText(dir.File("b.csv"), "B\ny\n");
  ASSERT_EQ(RunTool({"import", dir.File("t"), "--from", dir.File("a.csv"), "--fields", "A:C:5"}).ExitCode, 0);
  ASSERT_EQ(RunTool({"import", dir.File("u"), "--from", dir.File("b.csv"), "--fields", "B:C:5"}).ExitCode, 0);
  ASSERT_EQ(RunTool({"index", dir.File("t"), dir.File("t_a.ndx"), "--field", "A"}).ExitCode, 0);
  ASSERT_EQ(RunTool({"index", dir.File("u"), dir.File("u_b.ndx"), "--field", "B"}).ExitCode, 0);
  ToolResult r = RunTool({"info", dir.File("t")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(Contains(r.Out, "Index files:  1\n  " + dir.File("t_a.ndx") + ": key A")) << r.Out;
  EXPECT_FALSE(Contains(r.Out, "u_b.ndx")) << r.Out;
}

}  // namespace
