/*
 * Checks the registry that shares one TDbfFile per table. OpenTable turns the path into a key
 * through TableKey, returns the already open object for a known key and raises its UseCount.
 * CloseTable gives back one use and drops the table from Tables() when none is left. SetUp writes
 * names.dbf, a table with one five-wide character field, into a fresh temporary directory.
 */
#include "dbf/TDbfDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dbf/EDbfFile.h"
#include "platform/Paths.h"
#include "support/DbfBytes.h"

namespace {

class TDbfDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(dir.File("names.dbf"), MakeDbf(0x03, {{"N", 'C', 5}})); }
  TempDir dir;
  TDbfDatabase registry;
};

TEST_F(TDbfDatabaseTest, KeyReplacesTheExtensionAndUpperCases) {
  // Any extension is replaced by .DBF, a missing one is added, and the whole path is upper-cased;
  // a dot in a directory name is not taken for an extension.
  EXPECT_EQ(TDbfDatabase::TableKey("/data/names.txt"), "/DATA/NAMES.DBF");
  EXPECT_EQ(TDbfDatabase::TableKey("/data/names"), "/DATA/NAMES.DBF");
  EXPECT_EQ(TDbfDatabase::TableKey("/data.d/names"), "/DATA.D/NAMES.DBF");
}

TEST_F(TDbfDatabaseTest, SharesOneTableFilePerKey) {
  TDbfFile* first = registry.OpenTable(dir.File("names.dbf"), false, false, true);
  // Upper-cased, extensionless and differently extended spellings all reduce to the first
  // opening's key.
  TDbfFile* second = registry.OpenTable(UpperCaseAscii(dir.File("names")), false, false, false);
  TDbfFile* third = registry.OpenTable(dir.File("Names.TXT"), false, false, false);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, third);
  EXPECT_EQ(first->UseCount, 3);
  EXPECT_TRUE(second->ReadOnly()) << "the first opening's access mode is kept";
  EXPECT_EQ(first->FileName(), UpperCaseAscii(dir.File("names.dbf")));

  registry.CloseTable(second);
  // CloseTable clears the caller's pointer as well as giving back a use.
  EXPECT_EQ(second, nullptr);
  registry.CloseTable(third);
  EXPECT_EQ(first->UseCount, 1);
  EXPECT_EQ(registry.Tables().size(), 1u);
  registry.CloseTable(first);
  EXPECT_TRUE(registry.Tables().empty());
  registry.CloseTable(first);  // already none: nothing happens

  // A fresh open reads the header again.
  WriteBytes(dir.File("names.dbf"), MakeDbf(0x03, {{"N", 'C', 5}, {"M", 'C', 2}}));
  // The last close released the table, so this open reads the rewritten header and sees both
  // fields.
  TDbfFile* again = registry.OpenTable(dir.File("names.dbf"), false, false, true);
  EXPECT_EQ(again->DbfFieldDefs().Count(), 2);
  registry.CloseTable(again);
}

TEST_F(TDbfDatabaseTest, ForgetsTheTablesOfOneDirectoryOnly) {
  TempDir other;
  std::filesystem::create_directory(dir.File("sub"));
  for (const std::string& path : {dir.File("sub/names.dbf"), other.File("names.dbf")})
    WriteBytes(path, MakeDbf(0x03, {{"N", 'C', 5}}));
  registry.OpenTable(dir.File("names.dbf"), false, false, true);
  registry.OpenTable(dir.File("names.dbf"), false, false, true);  // a second use
  registry.OpenTable(dir.File("sub/names.dbf"), false, false, true);
  TDbfFile* kept = registry.OpenTable(other.File("names.dbf"), false, false, true);
  // A name matches as a whole directory, not as the start of a file name.
  registry.ForgetTablesIn(dir.File("names"));
  EXPECT_EQ(registry.Tables().size(), 3u);
  // Forgetting the directory drops both of its keys, including the one opened twice and the one in
  // its sub directory, and leaves only the other directory's table.
  registry.ForgetTablesIn(dir.Path().string());
  ASSERT_EQ(registry.Tables().size(), 1u);
  EXPECT_EQ(registry.Tables()[0], kept);
  registry.CloseTable(kept);
}

TEST_F(TDbfDatabaseTest, FailedOpenRegistersNothingAndIsRetried) {
  Bytes bad = MakeDbf(0x03, {{"N", 'C', 5}});
  // Overwrites the header-length word so that opening the table fails.
  PutLE16(bad, 8, 33);
  WriteBytes(dir.File("names.dbf"), bad);
  EXPECT_THROW(registry.OpenTable(dir.File("names.dbf"), false, false, true), EDbfFileError);
  EXPECT_TRUE(registry.Tables().empty());
  WriteBytes(dir.File("names.dbf"), MakeDbf(0x03, {{"N", 'C', 5}}));
  TDbfFile* table = registry.OpenTable(dir.File("names.dbf"), false, false, true);
  // The failed open left no entry behind, so the retry starts a fresh count at 1.
  EXPECT_EQ(table->UseCount, 1);
  registry.CloseTable(table);
}

TEST_F(TDbfDatabaseTest, NewTablesAreCreatedUnderTheCallersSpelling) {
  TDbfFile* table = registry.OpenTable(dir.File("Glossary"), false, true, false);
  // PathName keeps the caller's spelling and adds a lower-case .dbf, unlike the upper-cased key
  // that FileName returns.
  EXPECT_EQ(table->PathName(), dir.File("Glossary.dbf"));
  registry.CloseTable(table);
  EXPECT_TRUE(std::filesystem::exists(dir.File("Glossary.dbf")));
}

}  // namespace
