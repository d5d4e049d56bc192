// selvdbf on damaged or mismatched files: dump writes what it can, names
// each kind of problem once with a count and fails; check flags the field
// text the codec would read as something else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/DbfBytes.h"
#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the selvdbf tool against tables and memo files that are damaged on purpose, and checks what
// dump and check report. The fixture builds each table through the tool's own import and index
// commands, and each case then cuts or overwrites the files on disk. The test compares the exit
// code, the number of lines on standard output and standard error, and the exact messages. Dump is
// expected to keep writing every record it can read, give each kind of problem one line that
// counts its repeats, and exit with 1. Check is expected to report field text that does not parse
// as its type.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

class SelvDbfDamage : public ::testing::Test {
 public:
  std::string File(const std::string& name) const { return dir_.File(name); }

  // Table |name| with fields A:C:5 and M:M, records k1..k|count| whose memo
  // is |memoLength| bytes long.
  void Make(const std::string& name, int count, size_t memoLength = 10) {
    // The header row names the two columns, and each memo is memoLength copies of 'm', so with the
    // default every memo is 10 bytes.
    std::string csv = "A,M\n";
    for (int k = 1; k <= count; ++k) csv += "k" + std::to_string(k) + "," + std::string(memoLength, 'm') + "\n";
    WriteText(File("in.csv"), csv);
    // Make passes --force on every call, and the index-beyond-table case calls it twice on the
    // same table.
    ToolResult r = RunTool({"import", File(name), "--from", File("in.csv"), "--fields", "A:C:5,M:M", "--force"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }
  void Index(const std::string& table, const std::string& field = "A") {
    // The index always goes to a.ndx, the one name the dump cases turn into a path.
    ToolResult r = RunTool({"index", File(table), File("a.ndx"), "--field", field});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }

  TempDir dir_;
};

// One dump scenario: prepare builds and damages files in the fixture's directory, args follow the
// table path, rows is the expected count of newline-ended output lines, and errors are substrings
// that each take one stderr line.
struct DumpCase {
  std::string name;
  std::function<void(SelvDbfDamage&)> prepare;
  std::vector<std::string> args;  // after "dump TABLE"
  size_t rows;                    // written to standard output
  std::vector<std::string> errors;  // one line each
};

TEST_F(SelvDbfDamage, DumpWritesWhatItCanAndReportsEachKindOnce) {
  const std::vector<DumpCase> cases = {
      {"sound table", [](SelvDbfDamage& t) { t.Make("g", 5); }, {}, 5, {}},
      {"memo file cut before its last memos",
       [](SelvDbfDamage& t) {
         // The memo file is cut to 51 blocks of 512 bytes, so the memo of record 51, at block 51,
         // is the first one past the end. Records 51 to 300 make 250 failures, reported as one
         // line plus "249 more".
         t.Make("g", 300);
         fs::resize_file(t.File("g.dbt"), 512 * 51);
       },
       {},
       300,
       {"record 51 field M: memo block 51 lies beyond the end of the memo file (51 blocks) ... and 249 more"}},
      {"memo cut short",
       [](SelvDbfDamage& t) {
         // The expected message puts record 3's 1000-byte memo at block 5. Cutting the file to
         // 512*5+700 leaves 700 bytes from that block on, of which the message counts 692.
         t.Make("g", 3, 1000);
         fs::resize_file(t.File("g.dbt"), 512 * 5 + 700);
       },
       {},
       3,
       {"record 3 field M: the memo at block 5 claims 1000 bytes, the memo file holds 692"}},
      {"memo block that starts no memo",
       [](SelvDbfDamage& t) {
         t.Make("g", 3);
         std::fstream f(t.File("g.dbt"), std::ios::in | std::ios::out | std::ios::binary);
         // Overwrites the start of block 2, where record 2's memo begins, so that block no longer
         // starts a memo.
         f.seekp(512 * 2);
         f << "xxxxxxxx";
       },
       {},
       3,
       {"record 2 field M: memo block 2 does not start a memo"}},
      {"table cut short",
       [](SelvDbfDamage& t) {
         t.Make("g", 400);
         // 97 is the 32-byte header plus two 32-byte descriptors plus the terminator, and each
         // record is 16 bytes (flag, A 5, M 10). The size keeps 199 whole records and 7 bytes of
         // the 200th, so 199 rows are dumped.
         fs::resize_file(t.File("g.dbf"), 97 + 199 * 16 + 7);
       },
       {},
       199,
       {"g.dbf: the header counts 400 records, the file holds 199; records 200 to 400 are missing"}},
      {"index entries beyond the table",
       [](SelvDbfDamage& t) {
         t.Make("g", 5);
         t.Index("g");
         // Re-importing g with 2 records leaves the 5-entry index in place, so the entries for
         // records 3, 4 and 5 point past the table: one line plus "2 more".
         t.Make("g", 2);
       },
       {"--index", "a.ndx"},
       2,
       {"a.ndx: an entry names record 3, beyond the table's 2 records ... and 2 more"}},
      {"index of another table",
       [](SelvDbfDamage& t) {
         t.Make("other", 3);
         t.Index("other");
         // Table g gets keys x, y and z while the index holds k1 to k3 of table other, so all
         // three keys mismatch and dump writes no rows.
         WriteText(t.File("in.csv"), "A\nx\ny\nz\n");
         RunTool({"import", t.File("g"), "--from", t.File("in.csv"), "--fields", "A:C:5,M:M"});
       },
       {"--index", "a.ndx"},
       0,
       {"a.ndx: the key of record 1 does not match its field A (the index belongs to another table, or is out of "
        "date) ... and 2 more"}},
      {"index on a field the table lacks",
       [](SelvDbfDamage& t) {
         WriteText(t.File("in.csv"), "B\nx\n");
         // Table other has only field B, and g has only A and M, so the index's key field is
         // unknown to g.
         RunTool({"import", t.File("other"), "--from", t.File("in.csv"), "--fields", "B:C:5"});
         t.Index("other", "B");
         t.Make("g", 3);
       },
       {"--index", "a.ndx"},
       0,
       {"a.ndx: Index based on unknown field \"B\" (the index belongs to another table)"}},
  };
  for (const DumpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the directory so each case starts from nothing.
    for (const auto& e : fs::directory_iterator(dir_.Path())) fs::remove_all(e.path());
    c.prepare(*this);
    std::vector<std::string> args = {"dump", File("g")};
    // Only the literal a.ndx becomes a path inside the temporary directory; every other argument
    // passes through unchanged.
    for (const std::string& a : c.args) args.push_back(a == "a.ndx" ? File(a) : a);
    ToolResult r = RunTool(args);
    // Exit code 1 exactly when any problem is expected, 0 for the sound table.
    EXPECT_EQ(r.ExitCode, c.errors.empty() ? 0 : 1);
    EXPECT_EQ(Lines(r.Out), c.rows);
    // Each expected error must take exactly one stderr line, which is how "once" is checked.
    EXPECT_EQ(Lines(r.Err), c.errors.size()) << r.Err;
    for (const std::string& e : c.errors) EXPECT_TRUE(Contains(r.Err, e)) << r.Err;
  }
}

TEST_F(SelvDbfDamage, CheckFlagsFieldTextTheCodecReadsAsSomethingElse) {
  struct Row {
    std::string number, date;
    char logical;
    std::string problem;  // empty: none
  };
  const std::vector<Row> rows = {
      {"   12.50", "20240229", 'T', ""},
      {"        ", "        ", ' ', ""},
      {"    -1e3", "00000000", '?', ""},
      {"   *****", "20240101", 'F', "record 4 field N: \"   *****\" is not a number (it reads as 0)"},
      {"    12x4", "20240101", 'y', "record 5 field N: \"    12x4\" is not a number"},
      {"12.3.4.5", "20240101", 'n', "record 6 field N: \"12.3.4.5\" is not a number"},
      {"       1", "20241345", 'Y', "record 7 field D: \"20241345\" is not a date YYYYMMDD (it reads as no date)"},
      {"       1", "2024-1-1", 'N', "record 8 field D: \"2024-1-1\" is not a date"},
      {"       1", "20240101", 'x', "record 9 field L: \"x\" is not a logical (it reads as false)"},
      {"       1", "20240101", '1', "record 10 field L: \"1\" is not a logical"},
  };
  std::vector<std::string> records;
  // Each record is a space as deletion flag, then 8 bytes of N, 8 of D and 1 of L, matching the
  // descriptors below.
  for (const Row& row : rows) records.push_back(" " + row.number + row.date + std::string(1, row.logical));
  WriteBytes(File("t.dbf"), MakeDbf(0x03, {{"N", 'N', 8, 2}, {"D", 'D', 8}, {"L", 'L', 1}}, records));
  ToolResult r = RunTool({"check", File("t.dbf")});
  // Rows 1 to 3 show text that is accepted: blanks, an exponent, an all-zero date and a '?'
  // logical raise nothing.
  EXPECT_EQ(r.ExitCode, 1);
  size_t expected = 0;
  for (const Row& row : rows) {
    if (row.problem.empty()) continue;
    ++expected;
    EXPECT_TRUE(Contains(r.Out, "t.dbf: " + row.problem)) << row.problem << "\n" << r.Out;
  }
  // Only the flagged rows may produce output, one line each.
  EXPECT_EQ(Lines(r.Out), expected) << r.Out;
  // A '?' logical is no value; dump writes it as null.
  ToolResult d = RunTool({"dump", File("t.dbf"), "--fields", "L"});
  // Rows 1 to 4 hold T, blank, ? and F, so both blank and '?' come out as null.
  EXPECT_TRUE(Contains(d.Out, "{\"L\":true}\n{\"L\":null}\n{\"L\":null}\n{\"L\":false}\n")) << d.Out;
}

TEST_F(SelvDbfDamage, AMissingMemoFileIsNamedOnce) {
  Make("g", 2);
  fs::remove(File("g.dbt"));
  // The same missing memo file must be reported the same way by all three commands.
  for (const char* command : {"dump", "info", "check"}) {
    SCOPED_TRACE(command);
    ToolResult r = RunTool({command, File("g")});
    EXPECT_EQ(r.ExitCode, 1);
    const std::string text = r.Out + r.Err;
    EXPECT_TRUE(Contains(text, File("g.dbf") + ": its memo file " + File("g.dbt") + " is missing\n")) << text;
    // With the Contains check above, the first and last match being the same spot means the table
    // path appears exactly once across both streams.
    EXPECT_EQ(text.find("g.dbf"), text.rfind("g.dbf")) << text;
  }
}

}  // namespace
