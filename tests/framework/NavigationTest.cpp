/*
 * Tests record navigation on NumberedRows tables, whose rows carry IDs from 1 upward with names
 * such as r1. It covers walking with Next and Prior, the distance MoveBy returns, Bof and Eof at
 * the ends, and empty and single-row tables. It also covers hidden rows, RecNo, Resync and Refresh
 * after rows change underneath, the order of scroll and open/close events, and the closed-dataset
 * error. WalkForward and WalkBackward collect the IDs they pass.
 */
#include <gtest/gtest.h>

#include "TestTables.h"
#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"

namespace {

TEST(Navigation, WalksForwardsAndBackwardsWithEofAndBofAtTheEnds) {
  auto ds = NumberedRows(5);
  ds->Open();
  // Open leaves the first record current with Bof set.
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(WalkForward(*ds), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(ds->Eof());
  // At the end the last record stays current.
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);
  EXPECT_EQ(WalkBackward(*ds), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
}

TEST(Navigation, MoveByAnswersTheDistanceActuallyMoved) {
  auto ds = NumberedRows(10);
  ds->Open();
  struct Step {
    int distance;
    int moved;
    int id;
    bool eof;
    bool bof;
  };
  // Starting at ID 1 of 10: +3 gives 4; 0 stays; -2 gives 2; +20 moves only 8, to ID 10, and sets
  // Eof; +5 moves 0; -9 reaches ID 1 without setting Bof; only the next -1 sets it, moving 0; +9
  // returns to 10 without Eof.
  const Step steps[] = {
      {3, 3, 4, false, false},   {0, 0, 4, false, false},  {-2, -2, 2, false, false},
      {20, 8, 10, true, false},  {5, 0, 10, true, false},  {-9, -9, 1, false, false},
      {-1, 0, 1, false, true},   {-4, 0, 1, false, true},  {9, 9, 10, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.distance);
    EXPECT_EQ(ds->MoveBy(s.distance), s.moved);
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), s.id);
    EXPECT_EQ(ds->Eof(), s.eof);
    EXPECT_EQ(ds->Bof(), s.bof);
  }
}

TEST(Navigation, EmptyDatasetIsAtBothEnds) {
  // With no rows both ends are set at once, moves report 0, fields read null or empty, and the
  // bookmark is empty.
  auto ds = NumberedRows(0);
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->MoveBy(1), 0);
  EXPECT_EQ(ds->MoveBy(-1), 0);
  ds->Last();
  EXPECT_TRUE(ds->Eof() && ds->Bof());
  EXPECT_TRUE(ds->FieldByName("ID").IsNull());
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "");
  EXPECT_TRUE(ds->GetBookmark().empty());
  EXPECT_EQ(WalkForward(*ds), std::vector<int>{});
}

TEST(Navigation, SingleRecordIsFirstAndLast) {
  auto ds = NumberedRows(1);
  ds->Open();
  EXPECT_FALSE(ds->IsEmpty());
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  ds->Prior();
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
}

TEST(Navigation, HiddenRowsAreSkippedInBothDirections) {
  auto ds = NumberedRows(8);
  // Rows 0, 3, 4 and 7 hold IDs 1, 4, 5 and 8, so only 2, 3, 6 and 7 remain, and RecordCount
  // counts only those.
  for (int row : {0, 3, 4, 7}) ds->MarkDeleted(row);
  ds->Open();
  EXPECT_EQ(WalkForward(*ds), (std::vector<int>{2, 3, 6, 7}));
  EXPECT_EQ(WalkBackward(*ds), (std::vector<int>{7, 6, 3, 2}));
  EXPECT_EQ(ds->RecordCount(), 4);
}

TEST(Navigation, AllRowsHiddenGivesAnEmptyDataset) {
  auto ds = NumberedRows(3);
  for (int row = 0; row < 3; ++row) ds->MarkDeleted(row);
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  ds->Last();
  EXPECT_TRUE(ds->IsEmpty());
}

TEST(Navigation, RecNoAndRecordCountFollowTheCurrentRecord) {
  auto ds = NumberedRows(6);
  // Hiding ID 2 makes RecNo count visible records only: ID 4 is the third, and record 5 is ID 6.
  ds->MarkDeleted(1);
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_EQ(ds->RecNo(), 1);
  ds->MoveBy(2);  // ID 4: the second row is hidden
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 4);
  EXPECT_EQ(ds->RecNo(), 3);
  ds->SetRecNo(5);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 6);
  EXPECT_EQ(ds->RecNo(), 5);
}

TEST(Navigation, ResyncShowsRowsChangedUnderneath) {
  auto ds = NumberedRows(5);
  ds->Open();
  ds->MoveBy(2);  // ID 3
  // Hides the current row, ID 3, while it is on show.
  ds->MarkDeleted(2);
  // The buffer still shows the old record until the window is rebuilt.
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
  ds->Resync(0);
  // Gone: the next record takes its place.
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 4);
  ds->AddRow({6, "r6"});
  // Refresh rereads the table, so the row added after Open shows up.
  ds->Refresh();
  EXPECT_EQ(WalkForward(*ds), (std::vector<int>{1, 2, 4, 5, 6}));
}

TEST(Navigation, ResyncExactRaisesWhenTheRecordIsGone) {
  auto ds = NumberedRows(3);
  ds->Open();
  ds->Next();
  ds->MarkDeleted(1);
  try {
    // rmExact refuses to move to a neighbour when the current record, ID 2, has gone.
    ds->Resync(rmExact);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), DbMessages::RecordNotFound());
  }
}

TEST(Navigation, ResyncOfAnEmptiedDatasetEmptiesTheWindow) {
  auto ds = NumberedRows(2);
  ds->Open();
  ds->MarkDeleted(0);
  ds->MarkDeleted(1);
  // With every row hidden, Resync leaves no record in the window.
  ds->Resync(0);
  EXPECT_TRUE(ds->IsEmpty());
}

TEST(Navigation, ScrollEventsSurroundEveryMove) {
  std::vector<std::string> log;
  auto ds = NumberedRows(3);
  ds->BeforeScroll = [&](TDataSet&) { log.push_back("before"); };
  ds->AfterScroll = [&](TDataSet&) { log.push_back("after"); };
  ds->Open();
  // Open raises only the after-scroll; each later move raises a before-and-after pair.
  EXPECT_EQ(log, (std::vector<std::string>{"after"}));
  log.clear();
  ds->Next();
  ds->Last();
  ds->First();
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after", "before", "after", "before", "after"}));
}

TEST(Navigation, OpenCloseAndReopenRunTheEventsAndFreeTheBuffers) {
  std::vector<std::string> log;  // outlives the dataset, whose destructor closes it
  auto ds = NumberedRows(3);
  ds->BeforeOpen = [&](TDataSet& d) { log.push_back(d.Active() ? "before-open:active" : "before-open"); };
  ds->AfterOpen = [&](TDataSet& d) { log.push_back(d.Active() ? "after-open" : "after-open:inactive"); };
  ds->BeforeClose = [&](TDataSet& d) { log.push_back(d.Active() ? "before-close" : "before-close:inactive"); };
  ds->AfterClose = [&](TDataSet& d) { log.push_back(d.Active() ? "after-close:active" : "after-close"); };
  ds->Open();
  ds->Open();  // no-op
  EXPECT_EQ(ds->State(), dsBrowse);
  // Close returns to dsInactive, frees every record buffer and drops the default fields, which the
  // next Open builds again.
  ds->Close();
  EXPECT_EQ(ds->State(), dsInactive);
  EXPECT_EQ(ds->LiveBuffers(), 0);
  EXPECT_EQ(ds->FieldCount(), 0);  // default fields go with the close
  ds->Open();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r1");
  // Before-open runs while inactive and after-open once active, and the close pair mirrors this;
  // the second Open adds nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"before-open", "after-open", "before-close", "after-close",
                                           "before-open", "after-open"}));
}

TEST(Navigation, ClosedDatasetRefusesNavigationWithTheClosedText) {
  auto ds = NumberedRows(3);
  // Each call must fail with the same text on a dataset that was never opened.
  const std::function<void()> calls[] = {
      [&] { ds->First(); }, [&] { ds->Next(); },   [&] { ds->Last(); },
      [&] { ds->MoveBy(2); }, [&] { ds->Edit(); }, [&] { ds->Post(); },
      [&] { ds->Delete(); }, [&] { ds->Resync(0); }, [&] { ds->Insert(); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), "Cannot perform this operation on a closed dataset");
    }
  }
  // Once named, the dataset puts its name and a colon before the message.
  ds->SetName("Dbf1");
  try {
    ds->First();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "Dbf1: Cannot perform this operation on a closed dataset");
  }
}

}  // namespace
