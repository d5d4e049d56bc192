// Walking the records: deleted and filtered records, calculated fields,
// bookmarks, record numbers and the record count.
#include <gtest/gtest.h>

#include "dataset/DataSetFixture.h"
#include "framework/EDatabaseError.h"
#include "framework/TIntegerField.h"
#include "framework/TLargeintField.h"
#include "framework/TStringField.h"

namespace {

using Texts = std::vector<std::string>;

// Every test gets a freshly written t.dbf and an unopened component, so handlers, filters and
// persistent fields can be set before the test calls Open.
class NavigationTest : public DataSetFixture {
 protected:
  // Five records; 2 is deleted, 4 carries a flag byte that is neither a
  // blank nor '*'.
  void SetUp() override {
    Make("t.dbf", GlossaryColumns(),
         {{' ', {"1", "a", ""}},
          {'*', {"2", "b", ""}},
          {' ', {"3", "c", ""}},
          {'X', {"4", "d", ""}},
          {' ', {"5", "e", ""}}});
    // The component only names the table here; each test calls Open itself, after any setup it
    // needs.
    ds = NewDataSet("t.dbf");
  }
  std::unique_ptr<TDbfDataSet> ds;
};

TEST_F(NavigationTest, DeletedRecordsAreHiddenBothWays) {
  ds->Open();
  // Record 4 is hidden as well as record 2, so any flag byte other than a blank hides a record,
  // not only '*'.
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"a", "c", "e"}));
  ds->Last();
  EXPECT_EQ(WalkBack(*ds, "TTITLE"), (Texts{"e", "c", "a"}));
  // Deleted records still count.
  EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(NavigationTest, ShowDeletedShowsEveryRecordFromTheNextFetch) {
  ds->Open();
  // The switch comes after Open, so it only takes effect once First fetches again; that walk then
  // shows both the '*' record and the 'X' record.
  ds->SetShowDeleted(true);
  ds->First();
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"a", "b", "c", "d", "e"}));
}

TEST_F(NavigationTest, FilterSkipsRejectedRecordsBothWays) {
  int calls = 0;
  // The handler counts its calls and checks that the dataset is in dsFilter while it runs; it
  // rejects only the record titled "c".
  ds->OnFilterRecord = [&](TDataSet& d, bool& accept) {
    ++calls;
    EXPECT_EQ(d.State(), dsFilter);
    accept = d.FieldByName("TTITLE").AsString() != "c";
  };
  ds->Open();
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"a", "c", "e"}));  // not filtered yet
  // With Filtered still false, the assigned handler is never consulted.
  EXPECT_EQ(calls, 0);
  ds->SetFiltered(true);
  ds->First();
  // Deleted records stay hidden under a filter: b and d drop out by their flags and c by the
  // handler, leaving a and e.
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"a", "e"}));
  ds->Last();
  EXPECT_EQ(WalkBack(*ds, "TTITLE"), (Texts{"e", "a"}));
  EXPECT_GT(calls, 0);
  // Once the handler has finished, the state is back to dsBrowse.
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(NavigationTest, FilteredSetWhileClosedIsForgotten) {
  ds->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  ds->SetFiltered(true);
  // Setting Filtered on a closed dataset does not stick, so the reject-all handler never runs and
  // Open shows every live record.
  EXPECT_FALSE(ds->Filtered());
  ds->Open();
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"a", "c", "e"}));
}

TEST_F(NavigationTest, AllRecordsRejectedLeavesAnEmptyDataSet) {
  ds->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  ds->Open();
  ds->SetFiltered(true);
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Eof());
  // With no current record, the field reports that it has no value.
  EXPECT_FALSE(ds->FieldByName("KEY").GetData(nullptr));
}

TEST_F(NavigationTest, CalculatedFieldsAreComputedPerRecord) {
  auto* twice = new TIntegerField(ds.get());
  twice->SetFieldName("TWICE");
  twice->SetCalculated(true);
  auto* key = new TLargeintField(ds.get());
  key->SetFieldName("KEY");
  auto* title = new TStringField(ds.get(), 50);
  title->SetFieldName("TTITLE");
  ds->OnCalcFields = [&](TDataSet& d) {
    EXPECT_EQ(d.State(), dsCalcFields);
    if (key->AsLargeInt() != 3) twice->SetAsInteger(static_cast<int32_t>(key->AsLargeInt() * 2));
  };
  ds->Open();
  // TWICE has no column in the table, and a calculated field gets a negative field number.
  EXPECT_LT(twice->FieldNo(), 0);
  std::vector<std::string> values;
  // Live keys are 1, 3 and 5: 1 gives 2, 3 is skipped by the handler, and 5 gives 10.
  for (; !ds->Eof(); ds->Next()) values.push_back(twice->IsNull() ? "null" : twice->AsString());
  // Record 3 is left uncomputed: its area was cleared, so it reads as null.
  EXPECT_EQ(values, (Texts{"2", "null", "10"}));
}

TEST_F(NavigationTest, BookmarksReturnAndCompareInPhysicalOrder) {
  ds->Open();
  const TBookmarkBytes first = ds->GetBookmark();
  ds->Next();
  // Next skipped the deleted record 2, so this bookmark is for record 3, "c".
  const TBookmarkBytes third = ds->GetBookmark();
  ASSERT_EQ(third.size(), 8u);
  ds->Last();
  ds->GotoBookmark(third);
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "c");
  EXPECT_LT(ds->CompareBookmarks(first, third), 0);
  EXPECT_GT(ds->CompareBookmarks(third, first), 0);
  EXPECT_EQ(ds->CompareBookmarks(third, third), 0);
  // Two empty bookmarks compare equal, and an empty one sorts after any non-empty one, in either
  // argument order.
  EXPECT_EQ(ds->CompareBookmarks({}, {}), 0);
  EXPECT_LT(ds->CompareBookmarks(first, {}), 0);
  EXPECT_GT(ds->CompareBookmarks({}, first), 0);
}

TEST_F(NavigationTest, RecordNumbersArePhysicalPositions) {
  ds->Open();
  EXPECT_EQ(ds->RecNo(), 1);
  ds->Next();
  // RecNo is the physical position, so one Next from record 1 lands on 3, because 2 is deleted.
  EXPECT_EQ(ds->RecNo(), 3);
  ds->SetRecNo(5);
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "e");
  EXPECT_EQ(ds->RecNo(), 5);
  // A hidden record cannot become current: the next shown one does.
  ds->SetRecNo(2);
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "c");
}

// This fixture writes no table of its own; each test makes one.
class EmptyTableTest : public DataSetFixture {};

TEST_F(EmptyTableTest, EveryFetchEndsAndFieldsReadAsNull) {
  Make("t.dbf", GlossaryColumns(), {});
  auto ds = NewDataSet("t.dbf");
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->Bof());
  // Last on an empty table finds nothing and leaves it empty.
  ds->Last();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), 0);
  for (int i = 0; i < ds->FieldCount(); ++i) EXPECT_TRUE(ds->Fields()[i]->IsNull());
  EXPECT_EQ(ds->FieldByName("TDETAIL").AsString(), "");
  // Even an empty partial key finds nothing when there are no records.
  EXPECT_FALSE(ds->Locate("TTITLE", TVariant(""), loPartialKey));
}

TEST_F(EmptyTableTest, AllDeletedRecordsAreSkipped) {
  Make("t.dbf", GlossaryColumns(), {{'*', {"1", "a", ""}}, {'*', {"2", "b", ""}}});
  auto ds = NewDataSet("t.dbf");
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  ds->Last();
  // Both records are deleted, so Last finds nothing to show and Bof stays true, while RecordCount
  // still gives both records.
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->RecordCount(), 2);
}

}  // namespace
