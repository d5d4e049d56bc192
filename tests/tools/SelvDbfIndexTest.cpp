// selvdbf index, dump in index order and check, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>

#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Exercises selvdbf index end to end. The fixture imports a 30-record table with a memo field and
// builds a NAME index. The tests then dump through that index with bounds, describe it with info,
// and corrupt the table, memo and index files byte by byte to see what check reports. Keys() runs
// dump as CSV limited to KEY and splits the rows, so each test compares plain lists of keys. A
// second group builds its own small tables to cover byte-coded keys and floating-point keys,
// including an index written by hand.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// 30 records: KEY 1 to 30, NAME "name-NN" in scrambled order (so the NAME
// index differs from physical order), a memo each; record 30 is deleted.
// NAME is 50 bytes wide: 8 keys per index page, so 30 keys need two levels.
class SelvDbfIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    for (int k = 1; k <= 30; ++k) {
      char line[160];
      // No two records share a name: 7 and 31 are coprime, so 7k mod 31 runs over 1 to 30 once as
      // k goes from 1 to 30. k = 30 gets name-24 and the _deleted marker.
      std::snprintf(line, sizeof line, "{\"KEY\":%d,\"NAME\":\"name-%02d\",\"NOTE\":\"memo %d\"%s}\n", k,
                    (k * 7) % 31, k, k == 30 ? ",\"_deleted\":true" : "");
      text += line;
    }
    std::ofstream(dir_.File("in.jsonl"), std::ios::binary) << text;
    ToolResult r = RunTool({"import", Table(), "--from", dir_.File("in.jsonl"), "--fields",
                            "KEY:N:5,NAME:C:50,NOTE:M"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // The field is given in lower case; info later reports the key as NAME.
    r = RunTool({"index", Table(), Ndx(), "--field", "name"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }

  std::string Table() const { return dir_.File("g.dbf"); }
  std::string Ndx() const { return dir_.File("names.ndx"); }

  std::vector<std::string> Keys(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"dump", Table(), "--format", "csv", "--fields", "KEY"};
    args.insert(args.end(), extra.begin(), extra.end());
    ToolResult r = RunTool(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    std::vector<std::string> keys;
    // CSV rows end in CRLF; the first row is the header and is skipped.
    size_t at = r.Out.find("\r\n") + 2;  // past the header row
    while (at < r.Out.size()) {
      const size_t end = r.Out.find("\r\n", at);
      // Each row up to the next CRLF holds one key, or the key and the deleted column when
      // --deleted is given.
      keys.push_back(r.Out.substr(at, end - at));
      at = end + 2;
    }
    return keys;
  }

  TempDir dir_;
};

// NAME of KEY k is name-(7k mod 31): the inverse, 9 = 7^-1 mod 31.
std::string KeyOfName(int n) { return std::to_string((n * 9) % 31); }

TEST_F(SelvDbfIndex, DumpFollowsTheIndexWithinBounds) {
  std::vector<std::string> sorted;
  // Names 1 to 30 in order, minus the deleted record's KEY 30 (name-24).
  for (int n = 1; n <= 30; ++n)
    if (KeyOfName(n) != "30") sorted.push_back(KeyOfName(n));
  EXPECT_EQ(Keys({"--index", Ndx()}), sorted);
  // Text bounds compare over their own length: name-1 takes name-10 to name-19.
  std::vector<std::string> tens;
  // For example, name-10 belongs to KEY 90 mod 31 = 28.
  for (int n = 10; n <= 19; ++n) tens.push_back(KeyOfName(n));
  EXPECT_EQ(Keys({"--index", Ndx(), "--low", "name-1", "--high", "name-1"}), tens);
  // Names 28, 29 and 30 remain at or above name-28; KeyOfName(30) = 270 mod 31 = 22.
  EXPECT_EQ(Keys({"--index", Ndx(), "--low", "name-28"}), (std::vector<std::string>{KeyOfName(28), KeyOfName(29), KeyOfName(30)}));
  EXPECT_EQ(Keys({"--index", Ndx(), "--high", "name-02"}), (std::vector<std::string>{KeyOfName(1), KeyOfName(2)}));
  // The deleted record (KEY 30, name-24) appears only with --deleted.
  EXPECT_EQ(Keys({"--index", Ndx(), "--low", "name-24", "--high", "name-24"}), std::vector<std::string>{});
  // With --deleted the row gains a second column, so the single key reads "30,true".
  EXPECT_EQ(Keys({"--index", Ndx(), "--low", "name-24", "--high", "name-24", "--deleted"}),
            std::vector<std::string>{"30,true"});
}

TEST_F(SelvDbfIndex, NumericIndexOrdersByValue) {
  // The index is written as KEYS.NDX and read back below as keys.ndx; the test expects both
  // spellings to reach the same file.
  ASSERT_EQ(RunTool({"index", Table(), dir_.File("KEYS.NDX"), "--field", "KEY"}).ExitCode, 0);
  // Bounds on the numeric KEY compare by value, giving exactly 9 through 12.
  EXPECT_EQ(Keys({"--index", dir_.File("keys.ndx"), "--low", "9", "--high", "12"}),
            (std::vector<std::string>{"9", "10", "11", "12"}));
  ToolResult r = RunTool({"dump", Table(), "--index", dir_.File("keys.ndx"), "--low", "x"});
  // A bound that cannot be a KEY value ends with exit 2, against 1 for the missing files in
  // IndexAndDumpErrors.
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(Contains(r.Err, "the key bound \"x\" does not fit field KEY")) << r.Err;
}

TEST_F(SelvDbfIndex, InfoAndCheckDescribeTheIndex) {
  ToolResult info = RunTool({"info", Table()});
  // The 30 keys include the deleted record; at 8 keys per page they need a second level.
  EXPECT_TRUE(Contains(info.Out, "names.ndx: key NAME, 2 levels, 30 keys")) << info.Out;
  ToolResult check = RunTool({"check", Table(), Ndx()});
  EXPECT_EQ(check.ExitCode, 0) << check.Out;
  EXPECT_EQ(check.Out, Table() + ": no problems found\n");
  // Rebuilding replaces the file with an equal one.
  std::ifstream before(Ndx(), std::ios::binary);
  std::string old((std::istreambuf_iterator<char>(before)), {});
  ASSERT_EQ(RunTool({"index", Table(), Ndx(), "--field", "NAME"}).ExitCode, 0);
  std::ifstream after(Ndx(), std::ios::binary);
  // Byte equality shows the rebuild produces the same file.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), old);
  EXPECT_EQ(RunTool({"check", Table(), Ndx()}).ExitCode, 0);
}

TEST_F(SelvDbfIndex, IndexAndDumpErrors) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"index", Table(), dir_.File("x.ndx"), "--field", "NOPE"}, "Index based on unknown field \"NOPE\""},
      {{"index", dir_.File("none.dbf"), dir_.File("x.ndx"), "--field", "KEY"}, "Table file not found"},
      {{"dump", Table(), "--index", dir_.File("none.ndx")}, "none.ndx: index file not found"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    ToolResult r = RunTool(args);
    // Each failure ends with exit 1 and the message on stderr.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(Contains(r.Err, message)) << r.Err;
  }
  // Neither failure leaves an index file behind.
  EXPECT_FALSE(fs::exists(dir_.File("x.ndx")));
  EXPECT_FALSE(fs::exists(dir_.File("none.ndx")));
}

using Bytes = std::string;

Bytes Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void Save(const std::string& path, const Bytes& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

constexpr size_t kHeader = 129;  // 32 + 3 descriptors + terminator
constexpr size_t kRecord = 66;   // flag + KEY 5 + NAME 50 + NOTE 10
// Record r counts from 1. For example, record 3 starts at 129 + 2 * 66 = 261.
size_t RecordAt(int r) { return kHeader + static_cast<size_t>(r - 1) * kRecord; }
// NOTE's 10 bytes follow the flag (1), KEY (5) and NAME (50), which total 56.
size_t NoteAt(int r) { return RecordAt(r) + 56; }

struct Damage {
  std::string name;
  std::function<void(Bytes& dbf, Bytes& dbt, Bytes& ndx)> apply;
  std::string problem;
};

TEST_F(SelvDbfIndex, CheckFindsDamage) {
  // Reads the 10-digit memo block number stored in record r and turns it into a byte offset in the
  // memo file at 512 bytes per block.
  const auto memoBlock = [](const Bytes& dbf, int r) { return std::stoi(dbf.substr(NoteAt(r), 10)) * 512; };
  // Offsets below: table byte 4 is the low byte of the record count, and 32 * 2 + 11 is the type
  // letter in the second descriptor. Index bytes 18 and 24 hold the entry size and the key field
  // name. The first entry on page 1 starts at 512 + 4, with its record number at +4 and its key at
  // +8, so +8 + 6 is the first digit of name-NN.
  const std::vector<Damage> cases = {
      {"record count", [](Bytes& d, Bytes&, Bytes&) { d[4] = 99; }, "the header counts 99 records, the file holds 30"},
      {"deletion flag", [](Bytes& d, Bytes&, Bytes&) { d[RecordAt(3)] = 'A'; }, "record 3: deletion flag 0x41"},
      {"memo beyond", [](Bytes& d, Bytes&, Bytes&) { d.replace(NoteAt(4), 10, "      9999"); },
       "record 4 field NOTE: memo block 9999 lies beyond the memo file"},
      {"memo reference", [](Bytes& d, Bytes&, Bytes&) { d.replace(NoteAt(5), 10, "       abc"); },
       "record 5 field NOTE: the memo reference is not a block number"},
      {"memo header", [&](Bytes& d, Bytes& m, Bytes&) { m[static_cast<size_t>(memoBlock(d, 6))] = 0; },
       "record 6 field NOTE: memo block"},
      {"memo length", [&](Bytes& d, Bytes& m, Bytes&) { m[static_cast<size_t>(memoBlock(d, 7)) + 6] = 0x7F; },
       "runs past the end of the memo file"},
      {"stray bytes", [](Bytes& d, Bytes&, Bytes&) { d += "12345"; }, "6 stray bytes after the last record"},
      {"type letter", [](Bytes& d, Bytes&, Bytes&) { d[32 * 2 + 11] = 'X'; }, "field 2 (NAME): unknown type letter 0x58"},
      {"cut short", [](Bytes& d, Bytes&, Bytes&) { d.resize(10); }, "less than a table header"},
      {"index record number", [](Bytes&, Bytes&, Bytes& x) { x[512 + 4 + 4] = 99; }, "record number 99 is not in the table"},
      {"index key order", [](Bytes&, Bytes&, Bytes& x) { x[512 + 4 + 8 + 6] = 'z'; }, "comes after the greater key"},
      {"index key field", [](Bytes&, Bytes&, Bytes& x) { x.replace(24, 5, "NOPE\0", 5); },
       "the key field \"NOPE\" is not a field of the table"},
      {"index entry size", [](Bytes&, Bytes&, Bytes& x) { x[18] = 20; }, "the entry size 20 is not the key length 50 + 8"},
      // 32769 keys of 65535 bytes: the product passes 2^31.
      {"index layout beyond 32 bits",
       [](Bytes&, Bytes&, Bytes& x) {
         // Little-endian 16-bit fields: key length 0xFFF7 = 65527, keys per page 0x8001 = 32769,
         // entry size 0xFFFF = 65535. 32769 × 65535 = 2147516415, just over 2^31 = 2147483648.
         x[12] = '\xF7', x[13] = '\xFF', x[14] = '\x01', x[15] = '\x80', x[18] = '\xFF', x[19] = '\xFF';
       },
       "32769 keys per page do not fit a 512-byte page"},
      {"index root", [](Bytes&, Bytes&, Bytes& x) { x[0] = 120; }, "root page 120 is not among the allocated pages"},
  };
  const Bytes dbf = Load(Table()), dbt = Load(dir_.File("g.dbt")), ndx = Load(Ndx());
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from untouched copies, so only one kind of damage is present at a time.
    Bytes d = dbf, m = dbt, x = ndx;
    c.apply(d, m, x);
    Save(Table(), d);
    Save(dir_.File("g.dbt"), m);
    // All three files are rewritten, the undamaged ones too, which undoes the previous case's
    // damage.
    Save(Ndx(), x);
    ToolResult r = RunTool({"check", Table(), Ndx()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(Contains(r.Out, c.problem)) << r.Out << r.Err;
  }
  // Table and index go back to their pristine bytes, and the memo file is removed for the last
  // check, whose output is expected to name G.DBT in upper case.
  Save(Table(), dbf);
  Save(Ndx(), ndx);
  fs::remove(dir_.File("g.dbt"));
  ToolResult r = RunTool({"check", Table()});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Out, "Table file not found")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "G.DBT")) << r.Out;
}

}  // namespace

namespace {

std::string KeysOf(const std::string& table, const std::string& ndx) {
  // Dumps only field A as TSV, whose output has the header line A and LF line ends, unlike the
  // CRLF CSV that Keys reads.
  ToolResult r = RunTool({"dump", table, "--index", ndx, "--format", "tsv", "--fields", "A"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return r.Out;
}

// Byte-coded fields are keyed with all their bytes, so an index on them
// orders by value, negative values included, and check agrees with it.
TEST(SelvDbfIndexKeys, ByteCodedFieldsOrderByValue) {
  TempDir dir;
  std::ofstream(dir.File("in.csv"), std::ios::binary)
      << "A,B\n1,2024-01-01T00:00:00\n-7,\n256,2000-01-01T10:00:00\n0,1999-12-31T23:59:59.500\n";
  const std::string table = dir.File("t.dbf");
  ASSERT_EQ(RunTool({"import", table, "--from", dir.File("in.csv"), "--fields", "A:I,B:@",
                     "--allow-native-types"}).ExitCode, 0);
  ASSERT_EQ(RunTool({"index", table, dir.File("a.ndx"), "--field", "A"}).ExitCode, 0);
  ASSERT_EQ(RunTool({"index", table, dir.File("b.ndx"), "--field", "B"}).ExitCode, 0);
  // -7 before 0 shows negative values sort below zero. 256 after 1 shows more than the low byte is
  // keyed, since by the low byte alone 256 would tie with 0.
  EXPECT_EQ(KeysOf(table, dir.File("a.ndx")), "A\n-7\n0\n1\n256\n");
  // By B, the empty value of -7 comes first, then the 1999, 2000 and 2024 times.
  EXPECT_EQ(KeysOf(table, dir.File("b.ndx")), "A\n-7\n0\n256\n1\n");
  ToolResult check = RunTool({"check", table, dir.File("a.ndx"), dir.File("b.ndx")});
  EXPECT_EQ(check.ExitCode, 0) << check.Out;
}

// An index with floating-point keys (key type other than 'C'), as other
// programs write them for numeric fields: one leaf page of 16-byte entries
// holding each record's value as a little-endian double.
TEST(SelvDbfIndexKeys, FloatingPointKeyIndexesOfOtherProgramsWork) {
  TempDir dir;
  std::ofstream(dir.File("in.csv"), std::ios::binary) << "A\n3\n-1.5\n2\n";
  const std::string table = dir.File("t.dbf");
  ASSERT_EQ(RunTool({"import", table, "--from", dir.File("in.csv"), "--fields", "A:N:6:1"}).ExitCode, 0);
  // Page 0 is the header and page 1 the only leaf. The leaf's first byte is the entry count, and
  // entries start at 512 + 4, 16 bytes apart, with the record number byte at +4 and the double at
  // +8.
  const auto makeIndex = [](const std::vector<std::pair<int32_t, double>>& entries) {
    Bytes x(1024, 0);
    x[0] = 1;        // root page
    x[4] = 1;        // last allocated page
    x[9] = 'N';      // not 'C': floating-point keys
    x[12] = 8;       // key length
    x[14] = 31;      // 504 / 16 keys per page
    x[18] = 16;      // entry size
    x.replace(24, 2, "A\0", 2);
    x[512] = static_cast<char>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const size_t at = 512 + 4 + 16 * i;
      // Only the low byte of the record number is written; the numbers used here are 1 to 3.
      x[at + 4] = static_cast<char>(entries[i].first);
      std::memcpy(&x[at + 8], &entries[i].second, 8);  // little-endian host
    }
    return x;
  };
  // The records hold 3, -1.5 and 2 in file order, so ascending values list records 2, 3, 1.
  Save(dir.File("f.ndx"), makeIndex({{2, -1.5}, {3, 2.0}, {1, 3.0}}));
  EXPECT_EQ(KeysOf(table, dir.File("f.ndx")), "A\n-1.5\n2.0\n3.0\n");
  // Bounds compare as values here: text would put -1.5 after 2.0.
  ToolResult range = RunTool({"dump", table, "--index", dir.File("f.ndx"), "--low", "-2", "--high", "2",
                              "--format", "tsv"});
  // Only -1.5 and 2.0 lie between -2 and 2.
  EXPECT_EQ(range.Out, "A\n-1.5\n2.0\n") << range.Err;
  ToolResult check = RunTool({"check", table, dir.File("f.ndx")});
  EXPECT_EQ(check.ExitCode, 0) << check.Out;
  ToolResult info = RunTool({"info", table});
  // A single leaf page makes 1 level.
  EXPECT_TRUE(Contains(info.Out, "f.ndx: key A, 1 level, 3 keys")) << info.Out;

  // Now 2.5 follows 3.0, out of order, and record 3, whose value is 2, is filed under 2.5, so
  // check must report both.
  Save(dir.File("f.ndx"), makeIndex({{2, -1.5}, {1, 3.0}, {3, 2.5}}));
  check = RunTool({"check", table, dir.File("f.ndx")});
  EXPECT_EQ(check.ExitCode, 1);
  EXPECT_TRUE(Contains(check.Out, "page 1 entry 2: key")) << check.Out;
  EXPECT_TRUE(Contains(check.Out, "record 3 is filed under")) << check.Out;
}

}  // namespace
