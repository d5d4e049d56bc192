/*
 * Checks the table file: reading the main header and field descriptors in short and long form, the
 * format level taken from the version byte, and the record count taken from the file size. It also
 * covers creating tables, blank records and auto-increment values, record reads and writes, and
 * the refusal of cut, oversized or damaged files with EDbfFileError. Each test runs with the local
 * date pinned, so the date bytes a header write stores are fixed, and clears the pin afterwards.
 * Open builds a TDbfFile on the fixture path; OpenError returns the message of a failed read-only
 * open, or "(opened)".
 */
#include "dbf/TDbfFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "dbf/EDbfFile.h"
#include "dbf/TDBTFile.h"
#include "platform/LocalDate.h"
#include "platform/Paths.h"
#include "support/DbfBytes.h"

namespace {

class TDbfFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLocalDateOverride(TLocalDate{2024, 3, 15}); }
  void TearDown() override { SetLocalDateOverride(std::nullopt); }

  std::unique_ptr<TDbfFile> Open(bool readOnly = false) {
    return std::make_unique<TDbfFile>(path, false, false, readOnly);
  }
  std::string OpenError() {
    try {
      Open(true);
    } catch (const EDbfFileError& e) {
      return e.message();
    }
    return "(opened)";
  }

  TempDir dir;
  std::string path = dir.File("table.dbf");
};

TEST_F(TDbfFileTest, FormatLevelFromVersionByte) {
  // 0x7B, 0x8E and 0xFF read as level 3 like 0x03; descriptors and records are read the same way
  // in every row.
  const std::pair<uint8_t, int> cases[] = {{0x03, 3}, {0x04, 5}, {0x30, 7}, {0x7B, 3}, {0x83, 2},
                                           {0x8B, 3}, {0x8C, 5}, {0x8E, 3}, {0xF5, 6}, {0xFF, 3}};
  for (const auto& [version, level] : cases) {
    // Each record is 15 bytes: the deletion flag, NAME's 10 and ID's 4, which puts ID at offset
    // 11.
    WriteBytes(path, MakeDbf(version, {{"NAME", 'C', 10}, {"ID", 'I', 4}}, {std::string(15, ' ')}));
    auto table = Open(true);
    EXPECT_EQ(table->FormatLevel(), level) << int(version);
    ASSERT_EQ(table->DbfFieldDefs().Count(), 2) << int(version);
    EXPECT_EQ(table->DbfFieldDefs().Items(1)->FieldName(), "ID");
    EXPECT_EQ(table->DbfFieldDefs().Items(1)->Offset, 11);
    EXPECT_EQ(table->RecordSize(), 15);
    EXPECT_EQ(table->GetRecordCount(), 1);
  }
}

TEST_F(TDbfFileTest, LongDescriptorsCarryNamesUpTo32AndAutoIncValues) {
  const std::string longName = "a_rather_long_field_name_of_32ch";
  WriteBytes(path, MakeDbf(0x8C, {{longName, 'C', 5}, {"id", '+', 4, 0, 41}}));
  auto table = Open(true);
  // Long-form header: 68 bytes, then 48 per descriptor, then the terminator, so 68 + 96 + 1 = 165.
  EXPECT_EQ(table->HeaderSize(), 68 + 2 * 48 + 1);
  // Names are upper-cased, and the long form keeps all 32 characters.
  EXPECT_EQ(table->DbfFieldDefs().Items(0)->FieldName(), UpperCaseAscii(longName));
  EXPECT_EQ(table->DbfFieldDefs().Items(1)->FieldName(), "ID");
  // The long descriptor carries the next auto-increment value, here 41.
  EXPECT_EQ(table->DbfFieldDefs().Items(1)->NextAutoInc, 41);
}

TEST_F(TDbfFileTest, TablesWithoutStructure) {
  Bytes noRecordLength = MakeDbf(0x03, {{"A", 'C', 10}, {"B", 'C', 5}});
  // Zeroes the record-length word at offset 10; like an empty file, such a table opens with no
  // structure rather than failing.
  PutLE16(noRecordLength, 10, 0);
  const Bytes cases[] = {Bytes{}, noRecordLength};
  for (const Bytes& bytes : cases) {
    WriteBytes(path, bytes);
    auto table = Open(true);
    EXPECT_EQ(table->HeaderSize(), 0);
    EXPECT_EQ(table->RecordSize(), 0);
    EXPECT_EQ(table->GetRecordCount(), 0);
    EXPECT_EQ(table->DbfFieldDefs().Count(), 0);
  }
}

TEST_F(TDbfFileTest, RecordLengthFollowsTheDescriptors) {
  Bytes bytes = MakeDbf(0x03, {{"A", 'C', 10}, {"B", 'C', 5}});
  // The word claims 20, but the descriptors give 1 + 10 + 5 = 16; open uses 16 and writes it back
  // into the header bytes it holds.
  PutLE16(bytes, 10, 20);
  WriteBytes(path, bytes);
  auto table = Open(true);
  EXPECT_EQ(table->RecordSize(), 16);
  EXPECT_EQ(table->Header()[10], 16);
  EXPECT_EQ(table->Header()[11], 0);
}

TEST_F(TDbfFileTest, RecordCountComesFromTheFileSize) {
  std::vector<std::string> records(12, std::string(" abcd"));
  // The count is derived from the file size: a 65-byte header followed by twelve 5-byte records.
  WriteBytes(path, MakeDbf(0x03, {{"A", 'C', 4}}, records, 10));
  {
    auto table = Open();
    EXPECT_EQ(table->GetRecordCount(), 12);
    // WriteHeader stores the count, 12, at offset 4 and the pinned date in bytes 1 to 3 as year
    // less 1900, month and day, and keeps the 0x1A end mark after the last record.
    table->WriteHeader();
  }
  Bytes disk = ReadBytes(path);
  EXPECT_EQ(GetLE32(disk, 4), 12u);
  EXPECT_EQ(disk[1], 124);
  EXPECT_EQ(disk[2], 3);
  EXPECT_EQ(disk[3], 15);
  EXPECT_EQ(disk.back(), 0x1A);
  EXPECT_EQ(disk.size(), 65u + 12 * 5 + 1);
}

TEST_F(TDbfFileTest, CreateTableWritesHeaderDescriptorsAndEndMark) {
  TDbfFieldDefs defs;
  TDbfFieldDef* name = defs.Add();
  name->SetFieldName("NAME");
  name->SetFieldType(ftString);
  name->SetSize(20);
  TDbfFieldDef* total = defs.Add();
  total->SetFieldName("TOTAL");
  total->SetNativeFieldType('N');
  total->SetSize(10);
  total->SetPrec(2);
  TDbfFieldDef* longName = defs.Add();
  longName->SetFieldName("TWELVE_CHARS");
  longName->SetNativeFieldType('L');
  {
    TDbfFile table(path, false, true, false);
    // Opened for creation on a path with no file yet, the table has no header until CreateTable.
    ASSERT_EQ(table.HeaderSize(), 0);
    table.CreateTable(defs);
    // Offsets add up widths after the flag byte: 1 + 20 = 21, then 21 + 10 = 31; the 'L' field is
    // forced to width 1, so records are 32 bytes.
    EXPECT_EQ(table.DbfFieldDefs().Items(1)->Offset, 21);
    EXPECT_EQ(table.DbfFieldDefs().Items(2)->Offset, 31);
    EXPECT_EQ(table.DbfFieldDefs().Items(2)->FieldName(), "TWELVE_CHARS");
    // TOTAL reads as ftFloat even though its letter was set before its size and decimals.
    EXPECT_EQ(table.DbfFieldDefs().Items(1)->FieldType(), ftFloat);
    EXPECT_EQ(table.GetRecordCount(), 0);
    EXPECT_EQ(table.MemoFile(), nullptr);
  }
  Bytes disk = ReadBytes(path);
  // A 32-byte main header, three 32-byte descriptors, the 0x0D terminator at 128 and the 0x1A end
  // mark at 129; 129 is also the stored header length.
  ASSERT_EQ(disk.size(), 32u + 3 * 32 + 1 + 1);
  EXPECT_EQ(disk[0], 0x03);
  EXPECT_EQ(Bytes(disk.begin() + 1, disk.begin() + 4), (Bytes{124, 3, 15}));
  EXPECT_EQ(GetLE16(disk, 8), 129);
  EXPECT_EQ(GetLE16(disk, 10), 32);
  // Short descriptors hold 11 name bytes, so the 12-character name is cut to 10 plus a NUL; only
  // the reopened table sees the cut name.
  EXPECT_EQ(std::string(disk.begin() + 96, disk.begin() + 107), std::string("TWELVE_CHA\0", 11));
  EXPECT_EQ(disk[32 + 11], 'C');
  EXPECT_EQ(disk[32 + 16], 20);
  EXPECT_EQ(disk[64 + 16], 10);
  EXPECT_EQ(disk[64 + 17], 2);
  EXPECT_EQ(disk[128], 0x0D);
  EXPECT_EQ(disk[129], 0x1A);

  auto reopened = Open(true);
  EXPECT_EQ(reopened->DbfFieldDefs().Items(2)->FieldName(), "TWELVE_CHA");
  EXPECT_EQ(reopened->RecordSize(), 32);
}

// A table with memo fields says so in its version byte (dBase IV memo
// blocks), which other programs need to find its memos; both read as level 3.
TEST_F(TDbfFileTest, CreateTableVersionByteSaysWhetherThereAreMemos) {
  // Memo-type letters give version 0x8B and a memo file on reopen; the other letters give 0x03 and
  // no memo file.
  const struct {
    char letter;
    int width;
    uint8_t version;
  } cases[] = {{'C', 10, 0x03}, {'N', 5, 0x03}, {'M', 10, 0x8B}, {'B', 10, 0x8B}, {'G', 10, 0x8B}};
  for (const auto& c : cases) {
    // Empties the file so that every round creates a new table at the same path.
    WriteBytes(path, {});
    TDbfFieldDefs defs;
    TDbfFieldDef* key = defs.Add();
    key->SetFieldName("KEY");
    key->SetNativeFieldType('C');
    key->SetSize(4);
    TDbfFieldDef* other = defs.Add();
    other->SetFieldName("OTHER");
    other->SetNativeFieldType(c.letter);
    other->SetSize(c.width);
    {
      TDbfFile table(path, false, true, false);
      table.CreateTable(defs);
      EXPECT_EQ(table.FormatLevel(), 3) << c.letter;
    }
    EXPECT_EQ(ReadBytes(path)[0], c.version) << c.letter;
    auto reopened = Open(true);
    EXPECT_EQ(reopened->FormatLevel(), 3) << c.letter;
    EXPECT_EQ(reopened->MemoFile() != nullptr, c.version == 0x8B) << c.letter;
  }
}

TEST_F(TDbfFileTest, CreateTableRefusesStructuresThatDoNotFitAndWritesNothing) {
  auto defsOf = [](int count, int width) {
    TDbfFieldDefs defs;
    for (int i = 0; i < count; ++i) {
      TDbfFieldDef* d = defs.Add();
      d->SetFieldName("F" + std::to_string(i));
      d->SetNativeFieldType('C');
      d->SetSize(width);
    }
    return defs;
  };
  // 258 fields of 254 plus the flag byte make 65533, which fits; one more field makes 65787, which
  // does not.
  const struct {
    int count, width;
    const char* fragment;
  } cases[] = {
      {2047, 1, "2047 fields"},
      {258, 254, "record length 65533"},  // fits
      {259, 254, "record length 65787"},
      {0, 1, "Invalid field count : 0"},
  };
  for (const auto& c : cases) {
    WriteBytes(path, {});
    TDbfFile table(path, false, true, false);
    TDbfFieldDefs defs = defsOf(c.count, c.width);
    if (c.count == 258) {
      EXPECT_NO_THROW(table.CreateTable(defs));
      continue;
    }
    try {
      table.CreateTable(defs);
      ADD_FAILURE() << "accepted " << c.count << " fields";
    } catch (const EDbfFileError& e) {
      EXPECT_NE(e.message().find(c.fragment), std::string::npos) << e.message();
    }
    // A refused structure leaves the file empty.
    EXPECT_EQ(ReadBytes(path).size(), 0u);
  }
}

TEST_F(TDbfFileTest, MemoFileOpensBesideTheTable) {
  WriteBytes(path, MakeDbf(0x03, {{"KEY", 'N', 10}, {"TDETAIL", 'M', 10}}));
  try {
    Open(true);
    FAIL() << "opened without its memo file";
  } catch (const Exception& e) {
    // The error names the memo file by the upper-cased table path with .dbt.
    EXPECT_EQ(e.message(), "Open: Table file not found : " + UpperCaseAscii(dir.File("table.dbt")));
  }
  Bytes memoHeader(512, 0);
  PutLE32(memoHeader, 0, 1);
  PutLE16(memoHeader, 20, 512);
  // A 512-byte memo header is enough for the second open to succeed and attach a memo file.
  WriteBytes(dir.File("TABLE.DBT"), memoHeader);
  auto table = Open(true);
  ASSERT_NE(table->MemoFile(), nullptr);
  EXPECT_EQ(table->MemoFile()->FileName(), UpperCaseAscii(dir.File("table.dbt")));
}

TEST_F(TDbfFileTest, BlankRecordsAndAutoIncrement) {
  WriteBytes(path, MakeDbf(0x04, {{"ID", '+', 4, 0, 1}, {"NAME", 'C', 10}}));
  {
    auto table = Open();
    Bytes image(15);
    table->InitRecord(image.data());
    // A blank record is the 0x20 flag, then the auto-increment field holding the next value, 1, as
    // 0x80 0 0 1, then spaces for NAME.
    Bytes expected{0x20, 0x80, 0x00, 0x00, 0x01};
    expected.resize(15, 0x20);
    EXPECT_EQ(image, expected);
    table->AppendRecord(image.data());
    table->InitRecord(image.data());
    // After one blank record and one append, the next blank record carries 2.
    EXPECT_EQ(Bytes(image.begin() + 1, image.begin() + 5), (Bytes{0x80, 0, 0, 2}));
    table->WriteHeader();
  }
  Bytes disk = ReadBytes(path);
  // Version 0x04 is level 5: the first 48-byte descriptor starts at 68 and keeps the next value at
  // byte 42 within it.
  EXPECT_EQ(GetLE32(disk, 68 + 42), 2u) << "level 5 keeps the next value in its descriptor";
  EXPECT_EQ(disk.size(), 68u + 2 * 48 + 1 + 15 + 1);

  // Level 3 has nowhere to keep it: every open starts from 0.
  WriteBytes(path, MakeDbf(0x03, {{"ID", '+', 4}, {"NAME", 'C', 10}}));
  auto table = Open();
  Bytes image(15);
  table->InitRecord(image.data());
  EXPECT_EQ(Bytes(image.begin() + 1, image.begin() + 5), (Bytes{0x80, 0, 0, 0}));
}

TEST_F(TDbfFileTest, BlankFormsByLetter) {
  WriteBytes(path, MakeDbf(0x03, {{"I", 'I', 4}, {"T", '@', 8}, {"O", 'O', 8}, {"D", 'D', 8}, {"N", 'N', 5}}));
  auto table = Open();
  Bytes image(table->RecordSize(), 0x55);
  // Prefilling with 0x55 shows that every byte is rewritten: 'I', '@' and 'O' blank to zeros, and
  // 'D' and 'N' to spaces.
  table->InitRecord(image.data());
  Bytes expected{0x20};
  expected.resize(1 + 4 + 8 + 8, 0x00);
  expected.resize(1 + 4 + 8 + 8 + 8 + 5, 0x20);
  EXPECT_EQ(image, expected);
}

TEST_F(TDbfFileTest, AppendUpdateAndDeleteKeepRecordNumbers) {
  WriteBytes(path, MakeDbf(0x03, {{"A", 'C', 3}}));
  auto table = Open();
  ASSERT_EQ(table->GetRecordCount(), 0);
  for (const char* text : {" aaa", " bbb", " ccc", " ddd"}) table->AppendRecord(reinterpret_cast<const uint8_t*>(text));
  EXPECT_EQ(table->GetRecordCount(), 4);
  Bytes disk = ReadBytes(path);
  // The header is 32 + 32 + 1 = 65 bytes, so record 1 starts at offset 65.
  EXPECT_EQ(std::string(disk.begin() + 65, disk.begin() + 69), " aaa") << "record 1 at the header length";

  table->UpdateRecord(2, reinterpret_cast<const uint8_t*>(" BBB"));
  // WriteRecord stores the image as given, including the '*' deletion flag; neither call changes
  // the count.
  table->WriteRecord(3, reinterpret_cast<const uint8_t*>("*ccc"));
  EXPECT_EQ(table->GetRecordCount(), 4);
  uint8_t buffer[4];
  const std::pair<int, std::string> want[] = {{2, " BBB"}, {3, "*ccc"}, {4, " ddd"}};
  for (const auto& [n, text] : want) {
    table->ReadRecord(n, buffer);
    EXPECT_EQ(std::string(buffer, buffer + 4), text);
  }
}

// The terminator after the descriptors is never read, so a file that ends
// right after the last whole descriptor opens; one byte fewer cuts a
// descriptor and is refused.
TEST_F(TDbfFileTest, OnlyWholeDescriptorsAreNeeded) {
  const Bytes full = MakeDbf(0x03, {{"A", 'C', 10}, {"B", 'C', 5}});
  ASSERT_EQ(full.size(), 98u);  // header length 97 and the end mark
  // The long form needs 68 bytes plus 48 per descriptor, so 116 bytes hold its one descriptor and
  // 115 cut it.
  const Bytes longForm = MakeDbf(0x8C, {{"A", 'C', 10}});
  const struct {
    const char* what;
    Bytes bytes;
    size_t size;
    bool opens;
  } cases[] = {
      {"no end mark", full, 97, true},
      {"no terminator", full, 96, true},
      {"last descriptor cut", full, 95, false},
      {"long form without terminator", longForm, 68 + 48, true},
      {"long form descriptor cut", longForm, 68 + 47, false},
  };
  for (const auto& c : cases) {
    Bytes bytes = c.bytes;
    bytes.resize(c.size);
    WriteBytes(path, bytes);
    const std::string message = OpenError();
    if (c.opens) {
      EXPECT_EQ(message, "(opened)") << c.what;
      // A header with no records after it opens as an empty table.
      EXPECT_EQ(Open(true)->GetRecordCount(), 0) << c.what;
    } else {
      EXPECT_NE(message.find("cut short"), std::string::npos) << c.what << ": " << message;
    }
  }
}

// Unit offsets are signed 32-bit.  A table whose records reach beyond them is
// refused at open, and one that has just room left refuses the record that
// would cross the limit; no record number or offset may overflow on the way.
// The files are sparse: their size costs no disk space.
TEST_F(TDbfFileTest, TablesAtTheTwoGibibyteLimit) {
  const int64_t limit = 2147483647;
  const Bytes header = MakeDbf(0x03, {{"A", 'C', 1}});  // 66-byte header, 2-byte records
  // Records start at the 65-byte header length; the 66th byte is the end mark.
  const int64_t headerLength = 65;
  // 65 + ((2147483647 − 65) / 2) × 2 = 2147483647, so the last record ends on the limit and the
  // count is 1073741791; 2 × 2147483647 + 2 is exactly 2^32 bytes.
  const struct {
    const char* what;
    int64_t size;
    std::string fragment;  // of the error at open, empty if it opens
  } cases[] = {
      {"records end at the limit", headerLength + (limit - headerLength) / 2 * 2, ""},
      {"records end past the limit", limit + 1 + 2, "too large"},
      {"4 GiB", 2 * limit + 2, "too large"},
  };
  for (const auto& c : cases) {
    WriteBytes(path, header);
    // Resizing extends the file with zero bytes after the header.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
    const std::string message = OpenError();
    if (!c.fragment.empty()) {
      EXPECT_NE(message.find(c.fragment), std::string::npos) << c.what << ": " << message;
      continue;
    }
    ASSERT_EQ(message, "(opened)") << c.what;
    auto table = Open();
    const int32_t count = table->GetRecordCount();
    EXPECT_EQ(count, (limit - headerLength) / 2) << c.what;
    std::vector<uint8_t> record(2, ' ');
    try {
      // One more 2-byte record would end past the limit, so the append throws and leaves the count
      // unchanged.
      table->AppendRecord(record.data());
      ADD_FAILURE() << c.what << ": appended past the limit";
    } catch (const EDbfFileError& e) {
      EXPECT_NE(e.message().find("is full"), std::string::npos) << c.what << ": " << e.message();
    }
    EXPECT_EQ(table->GetRecordCount(), count) << c.what;
    EXPECT_NO_THROW(table->WriteHeader()) << c.what;
  }
}

// Random damage to a valid table: opening either works or raises one of the
// engine's exceptions; the sanitizer build checks that nothing reads out of
// bounds on the way.
TEST_F(TDbfFileTest, RandomlyDamagedTablesNeverCrash) {
  const Bytes good = MakeDbf(0x8C, {{"KEY", 'N', 10}, {"ID", '+', 4}, {"T", 'C', 20}},
                             {std::string(35, ' '), std::string(35, ' ')});
  // A fixed seed makes the 300 rounds the same on every run.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = good;
    const int flips = 1 + int(rng() % 6);
    // The damage stays within the 32-byte main header.
    for (int i = 0; i < flips; ++i) bytes[rng() % 32] = static_cast<uint8_t>(rng());
    // The version byte is then forced to alternate between the short form, 0x03, and the long
    // form, 0x8C.
    bytes[0] = (round % 2) ? 0x03 : 0x8C;
    // Every fifth round also cuts the file to a random shorter length.
    if (round % 5 == 0) bytes.resize(rng() % bytes.size());
    WriteBytes(path, bytes);
    try {
      auto table = Open(true);
      // Records are read and a blank one is built only when a record length survived.
      if (table->RecordSize() > 0) {
        Bytes image(table->RecordSize());
        for (int n = 1; n <= table->GetRecordCount(); ++n) table->ReadRecord(n, image.data());
        table->InitRecord(image.data());
      }
    } catch (const Exception&) {
    }
  }
}

}  // namespace
