// selvdbf and the header bytes other dBase programs go by: version byte,
// language-driver byte, the field types only selvdbf reads its way, and the
// tables of other formats that the tools refuse by name.
#include <gtest/gtest.h>

#include <fstream>

#include "support/DbfBytes.h"
#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

// Checks that selvdbf reads and writes the dBase header bytes as other dBase programs expect. It
// covers which field types import refuses unless --allow-native-types is given, the
// language-driver byte at offset 29 that import writes and info and dump read, and which version
// bytes and layouts each command accepts or refuses with one shared message. Tables are either
// imported through the tool or built byte by byte with MakeDbf and then patched in place. Each
// test inspects exit codes, standard output and standard error, and for refusals also checks that
// no output file is left behind.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

class SelvDbfFormat : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return dir_.File(name); }

  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
  }

  TempDir dir_;
};

TEST_F(SelvDbfFormat, NativeFieldTypesOnlyOnRequest) {
  WriteText("in.csv", "K,V\n1,\n");
  const struct {
    const char* fields;
    const char* field;  // the one refused
  } cases[] = {{"K:N:5,V:I", "V"}, {"K:N:5,V:+", "V"}, {"K:N:5,V:O", "V"}, {"K:N:5,V:@", "V"},
               {"K:I,V:C:5", "K"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    ToolResult refused = RunTool({"import", File("t.dbf"), "--from", File("in.csv"), "--fields", c.fields});
    // A refusal is exit code 2 with exactly one stderr line that names the field, the reason and
    // the flag that allows it, and no table file is created.
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_TRUE(Contains(refused.Err, std::string("field ") + c.field + " has type")) << refused.Err;
    EXPECT_TRUE(Contains(refused.Err, "other dBase programs")) << refused.Err;
    EXPECT_TRUE(Contains(refused.Err, "--allow-native-types")) << refused.Err;
    EXPECT_EQ(Lines(refused.Err), 1u) << refused.Err;
    EXPECT_FALSE(std::filesystem::exists(File("t.dbf")));

    ToolResult allowed = RunTool({"import", File("t.dbf"), "--from", File("in.csv"), "--fields", c.fields,
                                  "--allow-native-types", "--force"});
    EXPECT_EQ(allowed.ExitCode, 0) << allowed.Err;
    // Removing the table lets the next case check again that a refused import creates no file.
    std::filesystem::remove(File("t.dbf"));
  }
}

// The byte is written for the code page import converts to, info names it,
// and dump reads the text in it unless told otherwise.
TEST_F(SelvDbfFormat, ImportRecordsTheCodePageInTheLanguageDriverByte) {
  // Numeric and named spellings of one code page map to the same byte, and UTF-8 records 0x00,
  // which info reports as read as 874.
  const struct {
    const char* encoding;
    uint8_t driver;
    const char* info;
  } cases[] = {
      {"874", 0x7C, "Code page:    874 (language driver byte 0x7C)"},
      {"TIS-620", 0x7C, "Code page:    874 (language driver byte 0x7C)"},
      {"cp1252", 0x03, "Code page:    1252 (language driver byte 0x03)"},
      {"437", 0x01, "Code page:    437 (language driver byte 0x01)"},
      {"850", 0x02, "Code page:    850 (language driver byte 0x02)"},
      {"866", 0x65, "Code page:    866 (language driver byte 0x65)"},
      {"1250", 0xC8, "Code page:    1250 (language driver byte 0xC8)"},
      {"WINDOWS-1251", 0xC9, "Code page:    1251 (language driver byte 0xC9)"},
      {"1253", 0xCB, "Code page:    1253 (language driver byte 0xCB)"},
      {"1254", 0xCA, "Code page:    1254 (language driver byte 0xCA)"},
      {"1255", 0x7D, "Code page:    1255 (language driver byte 0x7D)"},
      {"1256", 0x7E, "Code page:    1256 (language driver byte 0x7E)"},
      {"1257", 0xCC, "Code page:    1257 (language driver byte 0xCC)"},
      {"UTF-8", 0x00, "Code page:    not recorded, read as 874 (language driver byte 0x00)"},
  };
  WriteText("in.csv", "T\nabc\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    // Every case writes the same t.dbf, so --force lets it replace the previous case's table.
    ToolResult r = RunTool({"import", File("t.dbf"), "--from", File("in.csv"), "--fields", "T:C:5", "--encoding",
                            c.encoding, "--force"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Offset 29 of the header is the language-driver byte.
    EXPECT_EQ(ReadBytes(File("t.dbf"))[29], c.driver);
    ToolResult info = RunTool({"info", File("t.dbf")});
    EXPECT_TRUE(Contains(info.Out, c.info)) << info.Out;
  }
}

TEST_F(SelvDbfFormat, DumpReadsTheCodePageTheHeaderRecords) {
  // One byte, three readings: 0xE9 is "é" in 1252, "é" in 1250, "้" in 874.
  const struct {
    uint8_t driver;
    const char* expected;
  } cases[] = {
      {0x00, "\xE0\xB9\x89"},  // not recorded: 874
      {0x7C, "\xE0\xB9\x89"},
      {0x03, "\xC3\xA9"},
      {0xC8, "\xC3\xA9"},
      {0xC9, "\xD0\xB9"},  // 1251: "й"
      {0xEE, "\xE0\xB9\x89"},  // unknown: 874
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.driver));
    // The record is the deletion-flag space and the 3 bytes of T; the middle byte 0xE9 is the one
    // whose reading depends on the code page.
    Bytes table = MakeDbf(0x03, {{"T", 'C', 3}}, {std::string(" a\xE9" "b")});
    // Only the driver byte changes, so the cases differ in nothing else.
    table[29] = c.driver;
    WriteBytes(File("t.dbf"), table);
    ToolResult r = RunTool({"dump", File("t.dbf")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // Both 0x00 and the unknown 0xEE fall back to 874.
    EXPECT_EQ(r.Out, std::string("{\"T\":\"a") + c.expected + "b\"}\n");
    // --encoding still decides.
    ToolResult given = RunTool({"dump", File("t.dbf"), "--encoding", "1252"});
    // The expectation is the same in every case: the explicit 1252 overrides whatever the header
    // byte says.
    EXPECT_EQ(given.Out, "{\"T\":\"a\xC3\xA9" "b\"}\n");
  }
}

// FoxPro keeps 32-byte descriptors under the version bytes that mean a
// 68-byte header to the engine, and Visual FoxPro puts 263 bytes after the
// terminator.  info, dump, index and check accept the same tables and refuse
// the others with the same one message.
TEST_F(SelvDbfFormat, CommandsAgreeOnVersionBytesAndNameForeignFormats) {
  // Each record is 16 bytes: the deletion flag, NAME 10 and QTY 5.
  const std::vector<FieldSpec> fields = {{"NAME", 'C', 10}, {"QTY", 'N', 5}};
  const std::vector<std::string> records = {" first     12345"};
  // Takes the bytes by value and changes only the version byte, keeping the 32-byte descriptor
  // layout MakeDbf built for 0x03.
  const auto withVersion = [&](Bytes b, uint8_t version) {
    b[0] = version;
    return b;
  };
  Bytes visual = withVersion(MakeDbf(0x03, fields, records), 0x30);
  // 97 is the end of the 0x03 header (32 + two 32-byte descriptors + terminator). The 263 zero
  // bytes go after the terminator, and offset 8 gets the new header length 360 so the record still
  // lies where the header says.
  visual.insert(visual.begin() + 97, 263, 0);
  PutLE16(visual, 8, 97 + 263);
  // The two 0xF5 cases differ only in layout. MakeDbf(0xF5) builds the 68-byte header with 48-byte
  // fields, which is read. A 0x03 table relabelled 0xF5 keeps 32-byte descriptors and is refused
  // as FoxPro.
  const struct {
    const char* what;
    Bytes bytes;
    const char* refusal;  // empty when the table is read
    const char* format;   // info's words when read
  } cases[] = {
      {"dBase III", MakeDbf(0x03, fields, records), "", "level 3 (version byte 0x03), dBase III"},
      {"dBase 7", MakeDbf(0x04, fields, records), "", "level 5 (version byte 0x04), dBase 7"},
      {"68-byte layout under 0xF5", MakeDbf(0xF5, fields, records), "",
       "level 6 (version byte 0xF5), 68-byte header and 48-byte fields"},
      {"unknown version byte", withVersion(MakeDbf(0x03, fields, records), 0x84),
       "not a dBase table: unknown version byte 0x84", ""},
      {"FoxPro 2", withVersion(MakeDbf(0x03, fields, records), 0xF5),
       "a FoxPro table (version byte 0xF5): selvdbf reads dBase tables only", ""},
      {"Visual FoxPro", visual, "a Visual FoxPro table (version byte 0x30): selvdbf reads dBase tables only", ""},
      {"FoxBASE", withVersion(MakeDbf(0x03, fields, records), 0xFB), "a FoxBASE table (version byte 0xFB)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(File("t.dbf"), c.bytes);
    ToolResult info = RunTool({"info", File("t.dbf")});
    ToolResult dump = RunTool({"dump", File("t.dbf")});
    ToolResult index = RunTool({"index", File("t.dbf"), File("q.ndx"), "--field", "QTY"});
    ToolResult check = RunTool({"check", File("t.dbf")});
    // An empty refusal string means all four commands must read the table.
    if (*c.refusal == 0) {
      EXPECT_EQ(info.ExitCode, 0) << info.Err;
      EXPECT_TRUE(Contains(info.Out, c.format)) << info.Out;
      EXPECT_EQ(dump.ExitCode, 0) << dump.Err;
      EXPECT_EQ(dump.Out, "{\"NAME\":\"first\",\"QTY\":12345}\n");
      EXPECT_EQ(index.ExitCode, 0) << index.Err;
      EXPECT_EQ(check.ExitCode, 0) << check.Out;
      continue;
    }
    // info, dump and index each put the refusal on a single stderr line and write nothing to
    // stdout.
    for (const ToolResult* r : {&info, &dump, &index}) {
      EXPECT_EQ(r->ExitCode, 1) << r->Err;
      EXPECT_TRUE(Contains(r->Err, c.refusal)) << r->Err;
      EXPECT_EQ(Lines(r->Err), 1u) << r->Err;
      EXPECT_EQ(r->Out, "");
    }
    // check reports the refusal on stdout instead, as its only line.
    EXPECT_EQ(check.ExitCode, 1);
    EXPECT_TRUE(Contains(check.Out, c.refusal)) << check.Out;
    EXPECT_EQ(Lines(check.Out), 1u) << check.Out;
  }
}

// Only the terminator missing: the table is read, and check names just that.
TEST_F(SelvDbfFormat, TableWithoutItsTerminatorIsRead) {
  // With no records, the file is just the 97-byte header, with the terminator at offset 96.
  Bytes bytes = MakeDbf(0x03, {{"NAME", 'C', 10}, {"QTY", 'N', 5}});
  // Dropping byte 96 removes only the terminator.
  bytes.resize(96);
  WriteBytes(File("t.dbf"), bytes);
  ToolResult dump = RunTool({"dump", File("t.dbf")});
  EXPECT_EQ(dump.ExitCode, 0) << dump.Err;
  EXPECT_EQ(dump.Out, "");
  EXPECT_EQ(RunTool({"info", File("t.dbf")}).ExitCode, 0);
  ToolResult check = RunTool({"check", File("t.dbf")});
  EXPECT_EQ(check.Out, File("t.dbf") + ": no terminator (0x0D) after the field descriptors\n");
  // At 95 bytes the second descriptor is cut too, which check reports as reaching past the end and
  // dump as a file cut short.
  bytes.resize(95);
  WriteBytes(File("t.dbf"), bytes);
  EXPECT_TRUE(Contains(RunTool({"check", File("t.dbf")}).Out, "beyond the end of the file"));
  EXPECT_TRUE(Contains(RunTool({"dump", File("t.dbf")}).Err, "cut short"));
}

TEST_F(SelvDbfFormat, NoIndexOnMemoFields) {
  // One JSONL record with values for K, M and B; G gets none.
  WriteText("in.jsonl", "{\"K\":1,\"M\":\"text\",\"B\":\"AAE=\"}\n");
  ToolResult r = RunTool({"import", File("t.dbf"), "--from", File("in.jsonl"), "--fields", "K:N:5,M:M,B:B,G:G"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  for (const char* field : {"M", "B", "G"}) {
    SCOPED_TRACE(field);
    ToolResult index = RunTool({"index", File("t.dbf"), File("m.ndx"), "--field", field});
    // For each of M, B and G the index is refused with exit 1, the message names the field and
    // memo block numbers, and no index file remains.
    EXPECT_EQ(index.ExitCode, 1);
    EXPECT_TRUE(Contains(index.Err, std::string("field ") + field)) << index.Err;
    EXPECT_TRUE(Contains(index.Err, "memo block number")) << index.Err;
    EXPECT_FALSE(std::filesystem::exists(File("m.ndx")));
  }
  // The numeric field K of the same table still indexes, so the refusal follows the field type.
  EXPECT_EQ(RunTool({"index", File("t.dbf"), File("k.ndx"), "--field", "K"}).ExitCode, 0);
}

}  // namespace
