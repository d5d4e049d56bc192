/*
 * Exercises TPagedFile, which reads and writes a file as a header of SetHeaderSize bytes followed
 * by fixed units of SetRecordSize bytes, numbered from 1. Each test lays down raw bytes with
 * WriteBytes and opens the file with four flags. It then sets the sizes and checks the unit count,
 * the bytes read back with ReadBytes, or the exception thrown. The object caches the unit count,
 * so changes made to the file from outside do not alter it.
 */
#include "dbf/TPagedFile.h"

#include <gtest/gtest.h>

#include "dbf/EDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace {

class TPagedFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("units.bin");
};

// Over 100 bytes the count is (100 - header) / record rounded down: 68 / 10 gives 6, a header past
// the end or a zero record size gives 0, and 100 bytes hold one 100-byte unit but no 101-byte one.
TEST_F(TPagedFileTest, CountsWholeUnitsAfterTheHeader) {
  WriteBytes(path, Bytes(100, 'x'));
  const struct {
    int header, record, count;
  } cases[] = {{32, 10, 6}, {200, 10, 0}, {0, 0, 0}, {32, 0, 0}, {0, 100, 1}, {0, 101, 0}};
  for (const auto& c : cases) {
    TPagedFile file(path, false, false, true);
    EXPECT_EQ(file.GetRecordCount(), 0) << "no size set yet";
    file.SetHeaderSize(c.header);
    file.SetRecordSize(c.record);
    EXPECT_EQ(file.GetRecordCount(), c.count) << c.header << "/" << c.record;
  }
}

TEST_F(TPagedFileTest, HeaderIsLoadedZeroFilledAndKeptWhenSizeUnchanged) {
  WriteBytes(path, Bytes{1, 2, 3});
  TPagedFile file(path, false, false, false);
  // Three bytes can't fill a six-byte header, so the rest is zero-filled.
  file.SetHeaderSize(6);
  EXPECT_EQ(Bytes(file.Header(), file.Header() + 6), (Bytes{1, 2, 3, 0, 0, 0}));
  WriteBytes(path, Bytes{9, 9, 9, 9, 9, 9});  // changes behind the object's back
  file.SetHeaderSize(6);
  EXPECT_EQ(file.Header()[0], 1) << "same size must not re-read";
  file.FillHeader(7);
  file.WriteHeader();
  EXPECT_EQ(ReadBytes(path), Bytes(6, 7));
}

TEST_F(TPagedFileTest, ReadAndWriteUnits) {
  WriteBytes(path, Bytes(4 + 5 * 3, 0));
  TPagedFile file(path, false, false, false);
  file.SetHeaderSize(4);
  file.SetRecordSize(3);
  ASSERT_EQ(file.GetRecordCount(), 5);

  const uint8_t unit[3] = {'a', 'b', 'c'};
  // Unit 7 starts at 4 + 6 * 3 = 22, so writing it grows the 19-byte file to 25 bytes.
  file.WriteRecord(7, unit);
  EXPECT_EQ(file.GetRecordCount(), 7);
  Bytes disk = ReadBytes(path);
  ASSERT_EQ(disk.size(), 4u + 7 * 3);
  EXPECT_EQ(Bytes(disk.begin() + 4 + 6 * 3, disk.end()), (Bytes{'a', 'b', 'c'}));

  uint8_t buffer[3] = {1, 2, 3};
  file.ReadRecord(9, buffer);  // past the end: silent, untouched
  EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{1, 2, 3}));
  file.ReadRecord(7, buffer);
  EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{'a', 'b', 'c'}));

  // Unit 2 starts at byte 4 + 1 * 3 = 7.
  file.SeekToRecord(2);
  file.WriteByte(0x1A);
  EXPECT_EQ(ReadBytes(path)[4 + 3], 0x1A);
}

TEST_F(TPagedFileTest, SetRecordCountResizesOnlyOnChange) {
  WriteBytes(path, Bytes(50, 0));
  TPagedFile file(path, false, false, false);
  file.SetHeaderSize(10);
  file.SetRecordSize(4);
  ASSERT_EQ(file.GetRecordCount(), 10);
  WriteBytes(path, Bytes(70, 0));
  file.SetRecordCount(10);  // equal to the cached count: nothing happens
  EXPECT_EQ(ReadBytes(path).size(), 70u);
  // Header 10 plus 3 units of 4 is 22 bytes; 6 units is 34.
  file.SetRecordCount(3);
  EXPECT_EQ(ReadBytes(path).size(), 22u);
  file.SetRecordCount(6);
  EXPECT_EQ(ReadBytes(path).size(), 34u);
}

TEST_F(TPagedFileTest, MissingFileWithoutCreateFlagsNamesTheFile) {
  const std::string missing = dir.File("missing.dbt");
  // EDbfFile is caught first, so only a plain Exception lets the test pass.
  try {
    TPagedFile file(missing, false, false, false);
    FAIL() << "opened a missing file";
  } catch (const EDbfFile&) {
    FAIL() << "wrong class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Open: Table file not found : " + UpperCaseAscii(missing));
  }
}

TEST_F(TPagedFileTest, CreateFlags) {
  {
    // ReadOnly does not stop AutoCreate: the new file is open for writing.
    TPagedFile file(path, false, true, true);
    file.SetRecordSize(2);
    const uint8_t unit[2] = {'o', 'k'};
    file.WriteRecord(1, unit);
  }
  EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'k'}));

  // The first flag empties an existing file on open.
  WriteBytes(path, Bytes(10000, 1));
  { TPagedFile file(path, true, false, false); }
  EXPECT_EQ(ReadBytes(path).size(), 0u);
}

TEST_F(TPagedFileTest, FindsTheFileWithoutRegardToCaseAndKeepsTheNameUpperCased) {
  WriteBytes(dir.File("Names.Dbf"), Bytes(8, 'n'));
  // FileName is the upper-cased name asked for; PathName is the one found on disk.
  TPagedFile file(dir.File("NAMES.DBF"), false, false, true);
  EXPECT_EQ(file.FileName(), UpperCaseAscii(dir.File("NAMES.DBF")));
  EXPECT_EQ(file.PathName(), dir.File("Names.Dbf"));
  file.SetRecordSize(4);
  EXPECT_EQ(file.GetRecordCount(), 2);
}

TEST_F(TPagedFileTest, RefusedWritesAreReported) {
  WriteBytes(path, Bytes(8, 0));
  TPagedFile file(path, false, false, true);
  file.SetRecordSize(4);
  const uint8_t unit[4] = {};
  // The fourth flag makes writes throw EInOutError, leaving the 8 bytes as they were.
  EXPECT_THROW(file.WriteRecord(1, unit), EInOutError);
  EXPECT_THROW(file.SetRecordCount(5), EInOutError);
  EXPECT_EQ(ReadBytes(path).size(), 8u);
}

TEST_F(TPagedFileTest, UnitsBeyondSigned32BitOffsetsAreRefused) {
  WriteBytes(path, Bytes(8, 0));
  TPagedFile file(path, false, false, false);
  file.SetHeaderSize(512);
  file.SetRecordSize(512);
  uint8_t buffer[512] = {};
  // Unit 5000000 starts at 512 + 4999999 * 512 = 2,560,000,000, beyond 2,147,483,647; negative
  // units are refused as well, and nothing is written.
  EXPECT_THROW(file.ReadRecord(5000000, buffer), EDbfFileError);
  EXPECT_THROW(file.WriteRecord(5000000, buffer), EDbfFileError);
  EXPECT_THROW(file.ReadRecord(-3, buffer), EDbfFileError);
  EXPECT_EQ(ReadBytes(path).size(), 8u);
}

}  // namespace
