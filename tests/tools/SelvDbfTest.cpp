// selvdbf end to end: the real executable on tables made by its own import
// or written byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts newline characters; the tests use it to require a given number of error lines.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Every field type, blanks included; the values as dump writes them.
const char kAllFields[] =
    "KEY:N:10:0,TTITLE:C:20,TDETAIL:M,PRICE:N:8:2,RATE:F:10:3,BORN:D,OK:L,PIC:B,CNT:I,ID:+,DBL:O,"
    "STAMP:@";
// Three records. The first two put escapes in text and memo, base64 in the B field, both signs in
// numbers, and the largest 32-bit integer in CNT. The third is null in every field, so each type's
// blank form is written and read back.
const char kAllRecords[] =
    "{\"KEY\":1,\"TTITLE\":\"\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA3\xE0\xB9\x8C\",\"TDETAIL\":"
    "\"{\\\\rtf1 \xE0\xB8\x81\\r\\nline \\\"two\\\"\\ttab\",\"PRICE\":-3.14,\"RATE\":0.125,"
    "\"BORN\":\"2024-02-29\",\"OK\":true,\"PIC\":\"AP8QgA==\",\"CNT\":-42,\"ID\":7,\"DBL\":1.5e-07,"
    "\"STAMP\":\"2026-12-15T08:15:30.250\"}\n"
    "{\"KEY\":2,\"TTITLE\":\"  lead, \\\"q\\\"\",\"TDETAIL\":\"\",\"PRICE\":0.00,\"RATE\":-12.500,"
    "\"BORN\":\"0001-01-01\",\"OK\":false,\"PIC\":\"\",\"CNT\":2147483647,\"ID\":-1,\"DBL\":-0.0,"
    "\"STAMP\":\"1899-12-30T00:00:00\"}\n"
    "{\"KEY\":null,\"TTITLE\":null,\"TDETAIL\":null,\"PRICE\":null,\"RATE\":null,\"BORN\":null,"
    "\"OK\":null,\"PIC\":null,\"CNT\":null,\"ID\":null,\"DBL\":null,\"STAMP\":null}\n";

class SelvDbf : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return dir_.File(name); }

  // Imports |text| (format by |inputName|'s extension) into |table|.
  ToolResult Import(const std::string& table, const std::string& fields, const std::string& inputName,
                    const std::string& text, std::vector<std::string> extra = {}) {
    WriteText(File(inputName), text);
    // These tables use every type; the refusal of I + O @ without the option
    // is tested with the other format checks.
    std::vector<std::string> args = {"import", File(table), "--from", File(inputName), "--fields", fields,
                                     "--allow-native-types"};
    // Extra options, such as --force, go after the fixed ones.
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  // A fatal assertion here returns only from this helper; the calling test goes on after a
  // failure.
  void ImportOk(const std::string& table, const std::string& fields, const std::string& inputName,
                const std::string& text) {
    ToolResult r = Import(table, fields, inputName, text);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }

  // A failed run is recorded, but its standard output is still returned, so the comparison that
  // follows also reports.
  std::string Dump(const std::vector<std::string>& args) {
    ToolResult r = RunTool(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return r.Out;
  }

  // Sorted because directory_iterator gives no set order.
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

// One command run; an empty out or err skips that check.
struct UsageCase {
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // expected in standard output
  std::string err;  // expected in standard error (then one line only)
};

// Usage mistakes exit with 2, help and version with 0. A usage error must fit on one line of
// standard error and print nothing on standard output.
TEST_F(SelvDbf, CommandLineUsageAndHelp) {
  const std::vector<UsageCase> cases = {
      {{}, 2, "", "a command is needed"},
      {{"--help"}, 0, "Commands:", ""},
      {{"help", "import"}, 0, "Usage: selvdbf import", ""},
      {{"--version"}, 0, "selvdbf ", ""},
      {{"frob"}, 2, "", "unknown command \"frob\""},
      {{"info", "--help"}, 0, "Usage: selvdbf info TABLE", ""},
      {{"dump", "-h"}, 0, "Usage: selvdbf dump TABLE", ""},
      {{"import", "--help"}, 0, "Usage: selvdbf import TABLE", ""},
      {{"index", "--help"}, 0, "Usage: selvdbf index TABLE NDXFILE", ""},
      {{"check", "--help"}, 0, "Usage: selvdbf check TABLE", ""},
      {{"dump"}, 2, "", "missing TABLE"},
      {{"info", "a", "b"}, 2, "", "unexpected argument \"b\""},
      {{"dump", "t", "--bogus"}, 2, "", "unknown option --bogus"},
      {{"dump", "t", "--format"}, 2, "", "--format needs a value"},
      {{"dump", "t", "--format", "xml"}, 2, "", "unknown format \"xml\""},
      {{"dump", "t", "--deleted=yes"}, 2, "", "takes no value"},
      {{"dump", "t", "--low", "a"}, 2, "", "--low and --high need --index"},
      {{"dump", "t", "--encoding", "nope"}, 2, "", "unknown code page"},
      {{"import", "t"}, 2, "", "--from FILE is needed"},
      {{"import", "t", "--from", "a.csv"}, 2, "", "--fields LIST is needed"},
      {{"import", "t", "--from", "a.txt", "--fields", "A:C:5"}, 2, "", "give --format"},
      {{"import", "t", "--from", "a.csv", "--fields", "A:Q"}, 2, "", "unknown type 'Q'"},
      {{"index", "t", "i.ndx"}, 2, "", "--field NAME is needed"},
      {{"check"}, 2, "", "missing TABLE"},
  };
  for (const UsageCase& c : cases) {
    std::string joined;
    // Arguments joined for the trace, each followed by a space.
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    ToolResult r = RunTool(c.args);
    EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err;
    if (!c.out.empty()) {
      EXPECT_TRUE(Contains(r.Out, c.out)) << r.Out;
    }
    if (!c.err.empty()) {
      EXPECT_TRUE(Contains(r.Err, c.err)) << r.Err;
      EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
      EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
  }
}

// An empty file and a header without a field descriptor are two tables that cannot be read. Each
// failure, like a missing table or input, must end with exit code 1 and one line naming the file.
TEST_F(SelvDbf, FailuresNameTheFileOnOneLine) {
  WriteText(File("empty.dbf"), "");
  // A header whose length (33) leaves no room for a descriptor.
  std::string noFields(34, '\0');
  // All other bytes stay zero; the expected message reports a field count of 0.
  noFields[0] = 0x03;
  noFields[8] = 33;
  noFields[10] = 1;
  WriteText(File("nofields.dbf"), noFields);
  const std::vector<UsageCase> cases = {
      {{"info", File("nofields.dbf")}, 1, "", "nofields.dbf: Invalid field count : 0"},
      {{"dump", File("missing.dbf")}, 1, "", "MISSING.DBF"},
      {{"info", File("missing")}, 1, "", "Table file not found"},
      {{"dump", File("empty.dbf")}, 1, "", "empty.dbf: not a table"},
      {{"import", File("t"), "--from", File("none.csv"), "--fields", "A:C:5"}, 1, "", "none.csv: cannot open"},
  };
  for (const UsageCase& c : cases) {
    // Every case has at least two arguments, the command and a file, for the trace.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ToolResult r = RunTool(c.args);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    EXPECT_TRUE(Contains(r.Err, c.err)) << r.Err;
    EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
  }
}

TEST_F(SelvDbf, DumpWritesTheImportedTypedValuesBack) {
  // The memo field makes the import write all.dbt beside the table.
  ImportOk("all.dbf", kAllFields, "all.jsonl", kAllRecords);
  EXPECT_TRUE(fs::exists(File("all.dbt")));
  // Numbers keep the field's decimals (0.00); a double's negative zero is
  // stored as zero, since its stored form would be the blank one.
  std::string expected = kAllRecords;
  // Ten characters, the length of "DBL":-0.0, are replaced with "DBL":0; all other text must come
  // back exactly as imported.
  expected.replace(expected.find("\"DBL\":-0.0"), 10, "\"DBL\":0");
  EXPECT_EQ(Dump({"dump", File("all.dbf")}), expected);
}

TEST_F(SelvDbf, DumpAndImportRoundTripInEveryFormat) {
  // A fourth record, KEY 9, is imported as deleted; --deleted keeps it and adds the _deleted field
  // to every dump.
  ImportOk("all.dbf", kAllFields, "all.jsonl",
           std::string(kAllRecords) + "{\"KEY\":9,\"_deleted\":true}\n");
  const std::string reference = Dump({"dump", File("all.dbf"), "--deleted"});
  ASSERT_TRUE(Contains(reference, "\"KEY\":9,")) << reference;
  // Each format is dumped, imported into its own copy and dumped again as JSON Lines, to compare
  // with the reference.
  for (const std::string format : {"jsonl", "csv", "tsv"}) {
    SCOPED_TRACE(format);
    const std::string text = Dump({"dump", File("all.dbf"), "--deleted", "--format", format});
    const std::string copy = "copy-" + format + ".dbf";
    ImportOk(copy, kAllFields, "copy." + format, text);
    std::string again = Dump({"dump", File(copy), "--deleted"});
    // TSV has no empty string apart from a blank: the empty memos of record 2
    // come back as no memo.
    std::string want = reference;
    if (format == "tsv") {
      // find hits record 2, holding the first empty memo and the first empty PIC; 12 and 8 are the
      // lengths of the replaced texts.
      want.replace(want.find("\"TDETAIL\":\"\""), 12, "\"TDETAIL\":null");
      want.replace(want.find("\"PIC\":\"\""), 8, "\"PIC\":null");
    }
    EXPECT_EQ(again, want);
  }
  // Same records, same bytes: only the header's date may differ.
  std::ifstream a(File("all.dbf"), std::ios::binary), b(File("copy-jsonl.dbf"), std::ios::binary);
  std::string bytesA((std::istreambuf_iterator<char>(a)), {}), bytesB((std::istreambuf_iterator<char>(b)), {});
  ASSERT_EQ(bytesA.size(), bytesB.size());
  EXPECT_EQ(bytesA.substr(4), bytesB.substr(4));
}

TEST_F(SelvDbf, CsvAndTsvOutputFollowTheirRules) {
  // Three records: one with a comma, quotes and a line break, one with a null and an empty memo,
  // one with a tab and a backslash.
  ImportOk("t.dbf", "A:C:20,N:N:5:1,M:M", "t.jsonl",
           "{\"A\":\"x,y\",\"N\":1.5,\"M\":\"two\\r\\nlines \\\"q\\\"\"}\n{\"A\":null,\"N\":null,\"M\":\"\"}\n"
           "{\"A\":\"a\\tb\\\\c\",\"N\":-2,\"M\":null}\n");
  // CSV ends lines with CR LF, quotes a value holding a comma, quote or line break, doubles its
  // quotes, and tells the empty memo ("") from null (nothing). The N:5:1 value -2 keeps its one
  // decimal.
  EXPECT_EQ(Dump({"dump", File("t.dbf"), "--format", "csv"}),
            "A,N,M\r\n\"x,y\",1.5,\"two\r\nlines \"\"q\"\"\"\r\n,,\"\"\r\na\tb\\c,-2.0,\r\n");
  // TSV ends lines with LF, writes tab, backslash, CR and LF as backslash escapes, leaves quotes
  // alone, and writes null and empty alike.
  EXPECT_EQ(Dump({"dump", File("t.dbf"), "--format", "tsv"}),
            "A\tN\tM\nx,y\t1.5\ttwo\\r\\nlines \"q\"\n\t\t\na\\tb\\\\c\t-2.0\t\n");
}

TEST_F(SelvDbf, DumpSelectsFieldsAndDeletedRecords) {
  ImportOk("t.dbf", "KEY:N:5,NAME:C:10,NOTE:M", "t.csv",
           "KEY,NAME,_deleted\n1,one,false\n2,two,true\n3,three,\n");
  // Field names match without regard to case and come out in the order asked.
  EXPECT_EQ(Dump({"dump", File("t.dbf"), "--fields", "name,KEY"}),
            "{\"NAME\":\"one\",\"KEY\":1}\n{\"NAME\":\"three\",\"KEY\":3}\n");
  EXPECT_EQ(Dump({"dump", File("t.dbf"), "--fields", "KEY", "--deleted", "--format", "csv"}),
            "KEY,_deleted\r\n1,false\r\n2,true\r\n3,false\r\n");
  // An unknown field is an error of the table, exit code 1, with nothing on standard output; a
  // field named twice, even in another case, is a usage error, exit code 2.
  ToolResult r = RunTool({"dump", File("t.dbf"), "--fields", "KEY,NOPE"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "t.dbf: no field \"NOPE\"")) << r.Err;
  EXPECT_TRUE(r.Out.empty());
  r = RunTool({"dump", File("t.dbf"), "--fields", "KEY,key"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(Contains(r.Err, "field KEY is named twice")) << r.Err;
}

// Messages expected in standard error for one bad input; one more line follows them.
struct ImportErrorCase {
  std::string name;
  std::string fields;
  std::string input;  // file name
  std::string text;
  std::vector<std::string> messages;
};

TEST_F(SelvDbf, ImportReportsBadLinesAndWritesNothing) {
  const std::string thai = "\xE0\xB8\x81";
  const std::vector<ImportErrorCase> cases = {
      {"too long", "KEY:N:3,T:C:5", "in.jsonl", "{\"KEY\":1,\"T\":\"abc\"}\n{\"KEY\":2,\"T\":\"abcdef\"}\n",
       {"in.jsonl:2: field T: value is too long: 6 characters (it can't be more than 5)"}},
      {"number too long", "KEY:N:3", "in.csv", "KEY\n1000\n", {"in.csv:2: field KEY: value is too long"}},
      {"not representable", "T:C:10", "in.csv", "T\n" + thai + "\xC3\xA9\n",
       {"in.csv:2: field T: character U+00E9 '\xC3\xA9' cannot be represented in code page CP874"}},
      {"not representable memo", "M:M", "in.jsonl", "{\"M\":\"ok\"}\n{\"M\":\"\xE4\xB8\xAD\"}\n",
       {"in.jsonl:2: field M: character U+4E2D"}},
      {"invalid utf-8", "T:C:10", "in.tsv", "T\na\xFF\n", {"in.tsv:2: field T: the text is not valid UTF-8"}},
      {"wrong json type", "KEY:N:5,OK:L,T:C:5", "in.jsonl",
       "{\"KEY\":\"1\"}\n{\"OK\":1}\n{\"T\":5}\n",
       {"in.jsonl:1: field KEY: a number was expected", "in.jsonl:2: field OK: true or false was expected",
        "in.jsonl:3: field T: a string was expected"}},
      {"bad text forms", "KEY:N:5,D:D,OK:L,P:B,I:I,S:@", "in.csv",
       "KEY,D,OK,P,I,S\nabc,,,,,\n,2023-02-29,,,,\n,,yes,,,\n,,,!!,,\n,,,,2147483648,\n,,,,,2024-01-01\n",
       {"in.csv:2: field KEY: \"abc\" is not a number", "in.csv:3: field D: a date \"YYYY-MM-DD\" was expected",
        "in.csv:4: field OK: true or false", "in.csv:5: field P: not valid base64",
        "in.csv:6: field I: 2147483648 is not a whole number", "in.csv:7: field S: a date and time"}},
      {"unknown field json", "A:C:5", "in.jsonl", "{\"A\":\"x\",\"B\":1}\n", {"in.jsonl:1: unknown field \"B\""}},
      {"unknown field csv header", "A:C:5", "in.csv", "A,Z\nx,y\n", {"in.csv:1: unknown field \"Z\""}},
      {"unknown field, header only", "A:C:5", "in.tsv", "\nA\tZ\n", {"in.tsv:2: unknown field \"Z\""}},
      {"field twice", "A:C:5", "in.jsonl", "{\"A\":\"x\",\"a\":\"y\"}\n", {"in.jsonl:1: field A is given twice"}},
      {"syntax", "A:C:5", "in.jsonl", "{\"A\":\"x\"}\n\n{\"A\":\"y\"\n", {"in.jsonl:3: ',' or '}' was expected"}},
      {"cell count", "A:C:5,B:C:5", "in.csv", "A,B\nx\n", {"in.csv:2: 1 values, but the header row names 2"}},
      {"deleted flag", "A:C:5", "in.jsonl", "{\"A\":\"x\",\"_deleted\":\"no\"}\n", {"in.jsonl:1: _deleted"}},
  };
  for (const ImportErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = Import("out.dbf", c.fields, c.input, c.text);
    EXPECT_EQ(r.ExitCode, 1);
    for (const std::string& m : c.messages) EXPECT_TRUE(Contains(r.Err, m)) << r.Err;
    // All bad lines of an input are reported in one run. The wrong-json-type case has three, so
    // standard error holds three messages plus the line saying nothing was written: four lines.
    EXPECT_EQ(Lines(r.Err), c.messages.size() + 1) << r.Err;
    EXPECT_TRUE(Contains(r.Err, "nothing was written")) << r.Err;
    // The folder must hold only the input, which is then removed so the next case starts empty.
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{c.input});
    fs::remove(File(c.input));
  }
}

// Without --force an existing table is refused and kept, and a forced import that fails keeps it
// too. A forced import that succeeds replaces it and adds the memo file, with no other file left
// behind.
TEST_F(SelvDbf, ImportNeverOverwritesWithoutForce) {
  ImportOk("t.dbf", "A:C:5", "a.csv", "A\nold\n");
  ToolResult r = Import("t.dbf", "A:C:5", "b.csv", "A\nnew\n");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "t.dbf: the table exists already")) << r.Err;
  EXPECT_EQ(Dump({"dump", File("t.dbf")}), "{\"A\":\"old\"}\n");
  // A failed forced import leaves the old table alone too.
  r = Import("t.dbf", "A:C:5", "c.csv", "A\ntoolong\n", {"--force"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(Dump({"dump", File("t.dbf")}), "{\"A\":\"old\"}\n");
  r = Import("t.dbf", "A:C:5,M:M", "d.csv", "A,M\nnew,memo\n", {"--force"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Dump({"dump", File("t.dbf")}), "{\"A\":\"new\",\"M\":\"memo\"}\n");
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv", "d.csv", "t.dbf", "t.dbt"}));
}

TEST_F(SelvDbf, ImportOfAStructureTheFormatCannotHoldLeavesNothing) {
  std::string fields;
  // 300 fields of 254 bytes give 76200 bytes per record; with the memo field added, neither table
  // nor memo file may remain.
  for (int i = 0; i < 300; ++i) fields += (i ? ",F" : "F") + std::to_string(i) + ":C:254";
  ToolResult r = Import("wide.dbf", fields + ",M:M", "in.csv", "F0\nx\n");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "exceeds 65535 bytes")) << r.Err;
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"in.csv"});
}

TEST_F(SelvDbf, ImportReadsStandardInputAndOtherCodePages) {
  // The last argument is fed to standard input, which --from - reads; --format is needed since
  // there is no extension to go by.
  ToolResult r = RunTool({"import", File("t.dbf"), "--from", "-", "--format", "csv", "--fields", "T:C:10",
                          "--encoding", "tis-620"},
                         "T\n\xE0\xB8\x81\n");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The code page's name matches without regard to case: tis-620 on import, TIS-620 on dump.
  EXPECT_EQ(Dump({"dump", File("t.dbf"), "--encoding", "TIS-620"}), "{\"T\":\"\xE0\xB8\x81\"}\n");
  // Read as UTF-8 the code-page byte is no valid text: it is replaced and
  // the dump says so.
  ToolResult d = RunTool({"dump", File("t.dbf"), "--encoding", "utf-8"});
  // The replacement still exits with 0; the warning on standard error counts the values affected.
  EXPECT_EQ(d.ExitCode, 0);
  EXPECT_EQ(d.Out, "{\"T\":\"\xEF\xBF\xBD\"}\n");
  EXPECT_TRUE(Contains(d.Err, "warning: 1 values")) << d.Err;
}

TEST_F(SelvDbf, InfoDescribesTableMemoAndCounts) {
  // Three records, one of them deleted, with memo text in two; info must show version, code page,
  // counts, each field, the memo file's details, and no index.
  ImportOk("g.dbf", "KEY:N:10:0,TTITLE:C:50,TDETAIL:M", "g.jsonl",
           "{\"KEY\":1,\"TDETAIL\":\"x\"}\n{\"KEY\":2,\"_deleted\":true}\n{\"KEY\":3,\"TDETAIL\":\"y\"}\n");
  ToolResult r = RunTool({"info", File("g")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  for (const char* part : {"level 3 (version byte 0x8B), dBase IV with memo",
                           "Code page:    874 (language driver byte 0x7C)", "Records:      3 (2 live, 1 deleted)",
                           "KEY         N        10    0  ftLargeint", "TTITLE      C        50    0  ftString",
                           "TDETAIL     M        10    0  ftMemo", "block size: 512", "next free:  block 3",
                           "Index files:  none"})
    EXPECT_TRUE(Contains(r.Out, part)) << part << "\n" << r.Out;
}

}  // namespace

namespace {

// WriteText and Contains come from the first unnamed namespace of this file, since an unnamed
// namespace reopened in the same file is the same namespace. 25000 rows give each command enough
// work to draw a bar.
TEST(SelvDbfProgress, DrawnOnATerminalOnly) {
  TempDir dir;
  std::string csv = "KEY,NOTE\n";
  for (int k = 1; k <= 25000; ++k) csv += std::to_string(k) + ",n" + std::to_string(k) + "\n";
  WriteText(dir.File("in.csv"), csv);
  const std::vector<std::string> import = {"import", dir.File("t.dbf"), "--from", dir.File("in.csv"),
                                           "--fields", "KEY:N:6,NOTE:M"};
  // Run on a terminal, the import's standard error must show its bar up to 100%.
  ToolResult onTerminal = RunToolOnTerminal(import);
  ASSERT_EQ(onTerminal.ExitCode, 0) << onTerminal.Err;
  EXPECT_TRUE(Contains(onTerminal.Err, "import [")) << onTerminal.Err;
  EXPECT_TRUE(Contains(onTerminal.Err, "100%")) << onTerminal.Err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", dir.File("t.dbf")}, {"check", dir.File("t.dbf")},
        {"index", dir.File("t.dbf"), dir.File("k.ndx"), "--field", "KEY"}}) {
    SCOPED_TRACE(args[0]);
    ToolResult drawn = RunToolOnTerminal(args);
    EXPECT_EQ(drawn.ExitCode, 0);
    EXPECT_TRUE(Contains(drawn.Err, args[0] + " [")) << drawn.Err;
    // The bar's line is cleared at the end.
    EXPECT_TRUE(Contains(drawn.Err, "\r\033[K")) << drawn.Err;
    // Through a pipe no command writes anything to standard error.
    ToolResult piped = RunTool(args);
    EXPECT_EQ(piped.ExitCode, 0);
    EXPECT_EQ(piped.Err, "");
  }
}

}  // namespace
