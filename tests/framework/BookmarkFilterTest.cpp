/*
 * Checks bookmarks and record filtering on the in-memory test dataset from NumberedRows, whose
 * rows carry IDs 1 to n. Bookmark tests take a mark with GetBookmark, then move away and either
 * come back or compare, watching the scroll events and the link's window. Filter tests hang an
 * OnFilterRecord handler on the dataset and switch SetFiltered to see which rows navigation
 * visits.
 */
#include <gtest/gtest.h>

#include "TRecordingLink.h"
#include "TestTables.h"
#include "framework/EDatabaseError.h"
#include "framework/TDataSource.h"

namespace {

TEST(Bookmarks, LeadBackToTheirRecord) {
  auto ds = NumberedRows(50);
  TDataSource source(ds.get());
  TRecordingLink grid(10);
  grid.SetDataSource(&source);
  ds->Open();
  // From ID 1, moving 30 lands on ID 31.
  ds->MoveBy(30);
  const TBookmarkBytes mark = ds->GetBookmark();
  ASSERT_EQ(mark.size(), 4u);
  ds->First();
  std::vector<std::string> scrolls;
  ds->BeforeScroll = [&](TDataSet&) { scrolls.push_back("before"); };
  ds->AfterScroll = [&](TDataSet&) { scrolls.push_back("after"); };
  grid.Take();
  ds->GotoBookmark(mark);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 31);
  EXPECT_EQ(scrolls, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(grid.Take(), std::vector<std::string>{"changed"});
  // The record comes to the middle of the window.
  EXPECT_EQ(grid.ActiveRecord(), 4);
  // With the record on row 4 of ten, the window starts at 31 - 4 = 27.
  EXPECT_EQ(grid.Window("ID").front(), "27");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 32);
  ds->MoveBy(-2);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 30);
}

TEST(Bookmarks, CompareAndValidate) {
  auto ds = NumberedRows(5);
  ds->Open();
  const TBookmarkBytes first = ds->GetBookmark();
  ds->Last();
  const TBookmarkBytes last = ds->GetBookmark();
  EXPECT_LT(ds->CompareBookmarks(first, last), 0);
  EXPECT_GT(ds->CompareBookmarks(last, first), 0);
  EXPECT_EQ(ds->CompareBookmarks(last, last), 0);
  // An empty bookmark sorts after any real one and equals another empty one.
  EXPECT_EQ(ds->CompareBookmarks({}, {}), 0);
  EXPECT_EQ(ds->CompareBookmarks(first, {}), -1);
  EXPECT_EQ(ds->CompareBookmarks({}, first), 1);
  EXPECT_TRUE(ds->BookmarkValid(first));
  EXPECT_FALSE(ds->BookmarkValid({}));
  // A two-byte value does not have the four-byte size of a real bookmark.
  EXPECT_FALSE(ds->BookmarkValid({1, 2}));
  ds->MarkDeleted(0);
  EXPECT_FALSE(ds->BookmarkValid(first));
  // Validating moved nothing the user sees, and navigation still works.
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);
  ds->Prior();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 4);
}

TEST(Bookmarks, GoingToAVanishedOrMalformedBookmarkRaises) {
  auto ds = NumberedRows(5);
  ds->Open();
  ds->Next();
  const TBookmarkBytes second = ds->GetBookmark();
  ds->First();
  ds->MarkDeleted(1);
  // The bookmark keeps its bytes but its row is deleted, so going there throws.
  EXPECT_THROW(ds->GotoBookmark(second), EDatabaseError);
  try {
    ds->GotoBookmark({1, 2, 3});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "Invalid bookmark");
  }
  ds->GotoBookmark({});  // none: nothing happens
}

TEST(Bookmarks, NoneWhileInsertingOrClosed) {
  auto ds = NumberedRows(2);
  EXPECT_TRUE(ds->GetBookmark().empty());
  ds->Open();
  ds->Insert();
  EXPECT_TRUE(ds->GetBookmark().empty());
  ds->Cancel();
  EXPECT_FALSE(ds->GetBookmark().empty());
}

class Filtering : public ::testing::Test {
 protected:
  void SetUp() override {
    ds = NumberedRows(10);
    // Records the state seen by each call, so the test can check that filtering runs in dsFilter.
    ds->OnFilterRecord = [this](TDataSet& d, bool& accept) {
      states.push_back(d.State());
      accept = d.FieldByName("ID").AsInteger() % 3 == 0;  // 3, 6, 9
    };
  }
  std::unique_ptr<TTestDataSet> ds;
  std::vector<TDataSetState> states;
};

TEST_F(Filtering, OnlyAppliesWhileFiltered) {
  ds->Open();
  EXPECT_EQ(WalkForward(*ds).size(), 10u);
  // Unfiltered, the handler is never called.
  EXPECT_TRUE(states.empty());
  ds->SetFiltered(true);
  EXPECT_EQ(WalkForward(*ds), (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(WalkBackward(*ds), (std::vector<int>{9, 6, 3}));
  for (TDataSetState s : states) EXPECT_EQ(s, dsFilter);
  // The dataset returns to browse after the filter calls.
  EXPECT_EQ(ds->State(), dsBrowse);
  ds->SetFiltered(false);
  EXPECT_EQ(WalkForward(*ds).size(), 10u);
}

TEST_F(Filtering, SwitchingItOnKeepsOrAdvancesTheCurrentRecord) {
  ds->Open();
  ds->MoveBy(5);  // 6 passes
  // ID 6 passes, so it stays current.
  ds->SetFiltered(true);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 6);
  ds->SetFiltered(false);
  ds->MoveBy(-2);  // 4 does not
  // ID 4 fails and the dataset moves forward to 6, not back to 3.
  ds->SetFiltered(true);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 6);
}

TEST_F(Filtering, SetWhileClosedTakesEffectAtOpen) {
  ds->SetFiltered(true);
  EXPECT_TRUE(ds->Filtered());
  ds->Open();
  // The record opened on is the first accepted one, ID 3.
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
}

TEST_F(Filtering, RejectingEverythingGivesAnEmptyDataset) {
  ds->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  ds->SetFiltered(true);
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  // Last on an all-rejected dataset finds nothing either.
  ds->Last();
  EXPECT_TRUE(ds->IsEmpty());
}

TEST_F(Filtering, AFailingFilterPropagates) {
  ds->Open();
  ds->OnFilterRecord = [](TDataSet&, bool&) { throw Exception("bad filter"); };
  // The handler's exception leaves SetFiltered, and the state is back to browse, not stuck in
  // dsFilter.
  EXPECT_THROW(ds->SetFiltered(true), Exception);
  EXPECT_EQ(ds->State(), dsBrowse);
}

}  // namespace
