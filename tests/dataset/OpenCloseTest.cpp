// Opening and closing: the registry keeps the table file and its indexes
// between opens, a missing table, creating one, the header rewrite, and
// what a read-only file never gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "dataset/DataSetFixture.h"
#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"
#include "platform/Paths.h"

namespace {

// The fixture writes glossary.dbf with two records and keeps its path for registry lookups and
// byte checks.
class OpenCloseTest : public DataSetFixture {
 protected:
  void SetUp() override {
    path = Make("glossary.dbf", GlossaryColumns(),
                {{' ', {"1", "alpha", "a"}}, {' ', {"2", "beta", ""}}});
  }
  // Looks the table up in the database's registry by file name; the registry stores names
  // upper-cased, hence the comparison against the upper-cased path. It returns null when the table
  // is not registered.
  TDbfFile* Registered() {
    for (TDbfFile* t : DbfDatabase().Tables())
      if (t->FileName() == UpperCaseAscii(path)) return t;
    return nullptr;
  }
  std::string path;
};

TEST_F(OpenCloseTest, RegistryKeepsTheTableAcrossCloseAndReopen) {
  auto ds = NewDataSet("glossary.dbf");
  ds->Open();
  TDbfFile* first = ds->DbfFile();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->UseCount, 1);
  ds->Close();
  // Close drops the dataset's links to the file and cursor, but the file object stays registered.
  EXPECT_EQ(ds->DbfFile(), nullptr);
  EXPECT_EQ(ds->Cursor(), nullptr);
  EXPECT_EQ(Registered(), first);
  ds->Open();
  EXPECT_EQ(ds->DbfFile(), first);
  // The second Open reuses the same file object, and UseCount reaches 2 although the first use was
  // closed, so closing does not lower it.
  EXPECT_EQ(first->UseCount, 2);
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "alpha");
}

TEST_F(OpenCloseTest, TwoDataSetsShareOneTableFile) {
  auto a = NewDataSet("glossary.dbf");
  // An upper-case name without an extension resolves to the same file object as "glossary.dbf".
  auto b = NewDataSet("GLOSSARY");
  a->Open();
  b->Open();
  EXPECT_EQ(a->DbfFile(), b->DbfFile());
  // The two datasets share one file but keep their own positions: moving b leaves a on record 1.
  b->Next();
  EXPECT_EQ(a->FieldByName("KEY").AsInteger(), 1);
  EXPECT_EQ(b->FieldByName("KEY").AsInteger(), 2);
}

TEST_F(OpenCloseTest, MissingTableInNormalModeStaysClosed) {
  auto ds = NewDataSet("nothere.dbf");
  // omNormal only opens an existing table. The error names the full path upper-cased, and the test
  // then checks that no file was created.
  ds->SetOpenMode(omNormal);
  try {
    ds->Open();
    FAIL() << "opened a missing table";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(),
              "Open: Table file not found : " + UpperCaseAscii(dir.File("nothere.dbf")));
  }
  EXPECT_FALSE(ds->Active());
  EXPECT_FALSE(std::filesystem::exists(dir.File("nothere.dbf")));
}

TEST_F(OpenCloseTest, DestroyingAnOpenComponentClosesAndReleasesTheTable) {
  {
    auto ds = NewDataSet("glossary.dbf");
    ds->Open();
    EXPECT_NE(Registered(), nullptr);
    ds->Append();
    ds->FieldByName("TTITLE").SetAsString("gamma");
    ds->Post();
  }
  // Unlike a plain Close, destroying the open component also removes the table from the registry.
  EXPECT_EQ(Registered(), nullptr);
  // The header's record count was brought up to date on the way out.
  EXPECT_EQ(GetLE32(ReadBytes(path), 4), 3u);
}

TEST_F(OpenCloseTest, FieldDefinitionsOfAClosedDataSetBorrowTheTableOnlyForTheCall) {
  auto ds = NewDataSet("glossary.dbf");
  ds->InitFieldDefs();
  EXPECT_EQ(ds->FieldDefs().Count(), 3);
  // The table was opened only to read its three field definitions and is not left registered.
  EXPECT_EQ(Registered(), nullptr);
  auto missing = NewDataSet("nothere.dbf");
  EXPECT_THROW(missing->InitFieldDefs(), Exception);
}

TEST_F(OpenCloseTest, WritableCloseRewritesTheHeaderReadOnlyCloseWritesNothing) {
  // An old last-update date in the file: a rewrite replaces it.
  Bytes bytes = ReadBytes(path);
  // Bytes 1 to 3 hold the header's last-update date; the test sets an old one here.
  bytes[1] = 80;
  bytes[2] = 1;
  bytes[3] = 1;
  WriteBytes(path, bytes);
  {
    auto ro = NewDataSet("glossary.dbf");
    ro->SetReadOnly(true);
    ro->Open();
    ro->Close();
    // A read-only open and close leaves every byte of the file unchanged.
    EXPECT_EQ(ReadBytes(path), bytes);
    // A second dataset that asks for writing shares the read-only file: it
    // cannot modify and its close writes nothing either.
    auto rw = NewDataSet("glossary.dbf");
    rw->Open();
    EXPECT_TRUE(rw->DbfFile()->ReadOnly());
    EXPECT_FALSE(rw->CanModify());
    EXPECT_THROW(rw->Edit(), EDatabaseError);
    EXPECT_NO_THROW(rw->Close());
    EXPECT_EQ(ReadBytes(path), bytes);
  }
  // Clearing the registry makes the next Open create a writable file object rather than reuse the
  // read-only one.
  ForgetTables();
  auto ds = NewDataSet("glossary.dbf");
  ds->Open();
  ds->Close();
  // The writable close rewrote the header, so the old date byte is gone.
  EXPECT_NE(ReadBytes(path)[1], 80);
}

TEST_F(OpenCloseTest, IndexesAreAttachedOnceAndStayWithTheTable) {
  auto ds = NewDataSet("glossary.dbf");
  TDbfIndexDef* def = ds->Indexes().Add();
  def->SetIndexFile("byTitle");
  def->SetSortField("TTITLE");
  // The index file name is stored upper-cased.
  EXPECT_EQ(def->IndexFile(), "BYTITLE");
  // The index name is matched regardless of letter case.
  ds->SetIndexName("bytitle");
  ds->Open();
  EXPECT_TRUE(std::filesystem::exists(dir.File("BYTITLE.NDX")));
  EXPECT_EQ(ds->DbfFile()->IndexFiles().size(), 1u);
  ds->Close();
  // Close empties the dataset's index collection, but the index stays attached to the shared file
  // object.
  EXPECT_EQ(ds->Indexes().Count(), 0);
  ds->Open();  // nothing to attach; the index is still there
  EXPECT_EQ(ds->DbfFile()->IndexFiles().size(), 1u);
  ds->Last();
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "beta");
}

TEST_F(OpenCloseTest, IndexWithoutFileNameTakesTheSortField) {
  auto ds = NewDataSet("glossary.dbf");
  // With no file name, the index file is named after the sort field exactly as given ("Ttitle"),
  // not upper-cased, plus .NDX.
  ds->Indexes().Add()->SetSortField("Ttitle");
  ds->Open();
  EXPECT_TRUE(std::filesystem::exists(dir.File("Ttitle.NDX")));
}

TEST_F(OpenCloseTest, IndexOnAMissingFieldFailsTheOpen) {
  auto ds = NewDataSet("glossary.dbf");
  ds->Indexes().Add()->SetSortField("NOSUCH");
  EXPECT_THROW(ds->Open(), Exception);
  EXPECT_FALSE(ds->Active());
  // A failed open leaves the dataset inactive but the table registered.
  EXPECT_NE(Registered(), nullptr);  // as after a close
}

TEST_F(OpenCloseTest, IndexCollectionAssignCopiesItems) {
  auto a = NewDataSet("glossary.dbf");
  auto b = NewDataSet("glossary.dbf");
  a->Indexes().Add()->SetSortField("TTITLE");
  b->Indexes().Add();
  // Assign replaces b's own item rather than adding to it, and the copy belongs to b's collection,
  // whose owner is b.
  b->SetIndexes(a->Indexes());
  ASSERT_EQ(b->Indexes().Count(), 1);
  EXPECT_EQ(b->Indexes().Items(0)->SortField(), "TTITLE");
  EXPECT_EQ(b->Indexes().Items(0)->Collection(), &b->Indexes());
  EXPECT_EQ(b->Indexes().Owner(), b.get());
  // Items(1) is out of range for a one-item collection and throws.
  EXPECT_THROW(b->Indexes().Items(1), EDatabaseError);
}

}  // namespace
