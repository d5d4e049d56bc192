/*
 * Checks how a dataset keeps a ring of record buffers for the links attached through a
 * TDataSource, and what each link sees. The fixture opens ten rows under a four-row
 * TRecordingLink. Its Window lists one column over its rows, ActiveRecord gives the current row
 * inside it, and Take returns and clears the events it has heard. Each link keeps its own first
 * row inside the shared ring, and moves, jumps, edits, disabling and closing show up as those
 * events.
 */
#include <gtest/gtest.h>

#include "TRecordingLink.h"
#include "TestTables.h"
#include "framework/TDataSource.h"
#include "framework/TFieldDataLink.h"

namespace {

using Rows = std::vector<std::string>;
using Events = std::vector<std::string>;

class BufferWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ds = NumberedRows(10);
    source.SetDataSet(ds.get());
    grid.SetDataSource(&source);
    ds->Open();
    grid.Take();
  }
  std::unique_ptr<TTestDataSet> ds;
  TDataSource source;
  TRecordingLink grid{4};
};

TEST_F(BufferWindow, OpensWithTheFirstRowsOfTheWindow) {
  EXPECT_EQ(grid.Window("NAME"), (Rows{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(grid.ActiveRecord(), 0);
  EXPECT_EQ(grid.RecordCount(), 4);
  // The ring holds what the largest link asks for, plus the spare.
  EXPECT_EQ(ds->LiveBuffers(), 5);
}

TEST_F(BufferWindow, ScrollsReportTheDistanceTheWindowMoved) {
  struct Step {
    int distance;
    Rows window;
    int active;
    std::string event;
  };
  // Each step starts where the last one ended, and the event gives how far the window's first row
  // moved. For example, from r8 on row 3, moving -5 reaches r2, above the window r5..r8, so r2
  // becomes the top and the window moves -3.
  const Step steps[] = {
      {3, {"r1", "r2", "r3", "r4"}, 3, "scrolled 0"},   // inside the window
      {1, {"r2", "r3", "r4", "r5"}, 3, "scrolled 1"},   // one past the bottom
      {3, {"r5", "r6", "r7", "r8"}, 3, "scrolled 3"},
      {-1, {"r5", "r6", "r7", "r8"}, 2, "scrolled 0"},
      {-5, {"r2", "r3", "r4", "r5"}, 0, "scrolled -3"},  // past the top
      {-1, {"r1", "r2", "r3", "r4"}, 0, "scrolled -1"},
      {100, {"r7", "r8", "r9", "r10"}, 3, "scrolled 6"},  // to the end
      {-100, {"r1", "r2", "r3", "r4"}, 0, "scrolled -6"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.distance);
    ds->MoveBy(s.distance);
    EXPECT_EQ(grid.Window("NAME"), s.window);
    EXPECT_EQ(grid.ActiveRecord(), s.active);
    EXPECT_EQ(grid.Take(), Events{s.event});
  }
}

TEST_F(BufferWindow, JumpsRebuildTheWindow) {
  // Last and First report a plain change rather than a scroll distance.
  ds->Last();
  EXPECT_EQ(grid.Window("NAME"), (Rows{"r7", "r8", "r9", "r10"}));
  EXPECT_EQ(grid.ActiveRecord(), 3);
  EXPECT_EQ(grid.Take(), Events{"changed"});
  ds->First();
  EXPECT_EQ(grid.Window("NAME"), (Rows{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(grid.Take(), Events{"changed"});
  ds->SetRecNo(7);
  EXPECT_EQ(grid.Window("NAME")[static_cast<size_t>(grid.ActiveRecord())], "r7");
  // A resync keeps the current record on the row it was shown on.
  ds->MoveBy(-1);
  const int row = grid.ActiveRecord();
  ds->Resync(0);
  EXPECT_EQ(grid.ActiveRecord(), row);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r6");
}

TEST_F(BufferWindow, ReadingRowsLikeAGridMovesNothing) {
  ds->MoveBy(5);
  const int fetches = ds->Fetches();
  for (int i = 0; i < 3; ++i) grid.Window("NAME");
  // Listing the window reads buffers already filled, so no fetch is counted and the current record
  // stays r6.
  EXPECT_EQ(ds->Fetches(), fetches);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r6");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r7");
  ds->Prior();
  ds->Prior();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r5");
}

TEST_F(BufferWindow, ShortDatasetFillsPartOfTheWindow) {
  auto small = NumberedRows(2);
  TDataSource smallSource(small.get());
  TRecordingLink link(5);
  link.SetDataSource(&smallSource);
  small->Open();
  EXPECT_EQ(link.RecordCount(), 2);
  EXPECT_EQ(link.Window("NAME"), (Rows{"r1", "r2"}));
  small->Next();
  EXPECT_EQ(link.ActiveRecord(), 1);
  small->Next();
  // Next on the last row sets Eof without moving the active row.
  EXPECT_TRUE(small->Eof());
  EXPECT_EQ(link.ActiveRecord(), 1);
}

TEST_F(BufferWindow, SmallerLinksFollowInsideTheBiggerRing) {
  TRecordingLink viewer(1);
  TRecordingLink pair(2);
  viewer.SetDataSource(&source);
  pair.SetDataSource(&source);
  EXPECT_EQ(viewer.Window("NAME"), (Rows{"r1"}));
  EXPECT_EQ(pair.Window("NAME"), (Rows{"r1", "r2"}));
  viewer.Take();
  pair.Take();
  // Moving from r1 to r3: the grid still shows r1..r4 and does not move, the pair slides from
  // r1,r2 to r2,r3, and the viewer's single row moves 2.
  ds->MoveBy(2);
  EXPECT_EQ(viewer.Window("NAME"), (Rows{"r3"}));
  EXPECT_EQ(pair.Window("NAME"), (Rows{"r2", "r3"}));
  EXPECT_EQ(pair.Take(), Events{"scrolled 1"});
  EXPECT_EQ(viewer.Take(), Events{"scrolled 2"});
  EXPECT_EQ(grid.Take(), Events{"scrolled 0"});
}

TEST_F(BufferWindow, TheRingFollowsTheLargestBufferCount) {
  ds->MoveBy(5);  // r6
  grid.SetBufferCount(8);
  EXPECT_EQ(ds->LiveBuffers(), 9);
  EXPECT_EQ(grid.RecordCount(), 8);
  Rows window = grid.Window("NAME");
  EXPECT_EQ(window[static_cast<size_t>(grid.ActiveRecord())], "r6");
  EXPECT_EQ(window.front(), "r" + std::to_string(6 - grid.ActiveRecord()));
  grid.SetBufferCount(2);
  // Shrinking to 2 leaves 3 buffers but keeps r6 current and in view.
  EXPECT_EQ(ds->LiveBuffers(), 3);
  window = grid.Window("NAME");
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[static_cast<size_t>(grid.ActiveRecord())], "r6");
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r6");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r7");
  // Without links the dataset keeps one buffer.
  grid.SetDataSource(nullptr);
  EXPECT_EQ(ds->LiveBuffers(), 2);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "r7");
}

TEST_F(BufferWindow, DisabledControlsHearOneChangeWhenEnabledAgain) {
  ds->DisableControls();
  // Disabling nests, so it takes as many EnableControls calls to turn the controls back on.
  ds->DisableControls();
  EXPECT_TRUE(ds->ControlsDisabled());
  ds->Next();
  ds->Last();
  ds->MoveBy(-3);
  ds->EnableControls();
  // One call is still owed, so the link has heard nothing of the three moves.
  EXPECT_TRUE(ds->ControlsDisabled());
  EXPECT_EQ(grid.Take(), Events{});
  ds->EnableControls();
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_EQ(grid.Take(), Events{"changed"});
  // Next, Last and MoveBy(-3) end on r7, which the single change shows.
  EXPECT_EQ(grid.Window("NAME")[static_cast<size_t>(grid.ActiveRecord())], "r7");
  // An unmatched EnableControls does nothing.
  ds->EnableControls();
  EXPECT_EQ(grid.Take(), Events{});
}

TEST_F(BufferWindow, StateChangedWhileDisabledIsReportedAtTheEnd) {
  ds->DisableControls();
  ds->Edit();
  EXPECT_EQ(grid.Take(), Events{});
  ds->EnableControls();
  EXPECT_EQ(grid.Take(), (Events{"editing", "changed"}));
  ds->Cancel();
  EXPECT_EQ(grid.Take(), (Events{"browsing", "changed"}));
}

TEST_F(BufferWindow, AScanWithDisabledControlsCostsOneFetchPerRecordAndNoBuffers) {
  auto big = NumberedRows(5000);
  TDataSource bigSource(big.get());
  TRecordingLink link(20);
  link.SetDataSource(&bigSource);
  big->Open();
  const int allocated = big->BuffersAllocated();
  link.Take();
  // Counts from here, so the fetches made by Open are left out.
  big->ResetCounters();
  TField& id = big->FieldByName("ID");
  int64_t sum = 0;
  big->DisableControls();
  big->First();
  while (!big->Eof()) {
    sum += id.AsInteger();
    big->Next();
  }
  big->EnableControls();
  EXPECT_EQ(sum, 5000LL * 5001 / 2);
  // First fills the window (20), every Next past it fetches one more.
  EXPECT_EQ(big->Fetches(), 5000);
  // The scan reuses the ring it already had and allocates no new buffers.
  EXPECT_EQ(big->BuffersAllocated(), allocated);
  EXPECT_EQ(link.Take(), Events{"changed"});
}

TEST_F(BufferWindow, CloseAndDisabledSourceMakeLinksInactive) {
  ds->Close();
  EXPECT_EQ(grid.Take(), Events{"inactive"});
  EXPECT_EQ(grid.RecordCount(), 0);
  ds->Open();
  EXPECT_EQ(grid.Take(), Events{"active"});
  // Disabling the source makes the link inactive and the source report dsInactive while the
  // dataset stays open.
  source.SetEnabled(false);
  EXPECT_FALSE(grid.Active());
  EXPECT_EQ(source.State(), dsInactive);
  source.SetEnabled(true);
  EXPECT_TRUE(grid.Active());
  EXPECT_EQ(grid.Window("NAME").front(), "r1");
}

TEST_F(BufferWindow, DataSourceReportsDataAndStateChanges) {
  std::vector<std::string> log;
  source.OnDataChange = [&](TDataSource&, TField* field) { log.push_back(field ? "data " + field->FieldName() : "data"); };
  source.OnStateChange = [&](TDataSource& s) { log.push_back("state " + std::to_string(s.State())); };
  ds->Next();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("x");
  ds->Post();
  // Next gives a data change; Edit gives a state change to 2 and a refresh; setting NAME gives a
  // data change naming the field; Post gives a state change to 1 and a refresh.
  EXPECT_EQ(log, (std::vector<std::string>{"data", "state 2", "data", "data NAME", "state 1", "data"}));
  // The handlers refer to the local log, so they are cleared before it is destroyed.
  source.OnDataChange = nullptr;
  source.OnStateChange = nullptr;
}

TEST_F(BufferWindow, LinksAndSourcesMayGoFirst) {
  {
    TRecordingLink temporary(30);
    temporary.SetDataSource(&source);
    // A 30-row link grows the ring to 31; once it is destroyed the ring falls back to 5 for the
    // grid.
    EXPECT_EQ(ds->LiveBuffers(), 31);
  }
  EXPECT_EQ(ds->LiveBuffers(), 5);
  {
    TDataSource other(ds.get());
    TRecordingLink link(2);
    link.SetDataSource(&other);
  }
  auto doomed = NumberedRows(2);
  TDataSource orphan(doomed.get());
  TRecordingLink link(3);
  link.SetDataSource(&orphan);
  doomed->Open();
  // Destroying the dataset first detaches the source from it and leaves the link inactive.
  doomed.reset();
  EXPECT_EQ(orphan.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
}

TEST(FieldDataLink, FollowsItsFieldOnly) {
  auto ds = NumberedRows(3);
  TDataSource source(ds.get());
  TFieldDataLink link;
  std::vector<std::string> log;
  link.OnDataChange = [&] { log.push_back(link.Field() ? link.Field()->AsString() : "none"); };
  link.OnActiveChange = [&] { log.push_back(link.Active() ? "active" : "inactive"); };
  link.SetDataSource(&source);
  // The name is given in lower case and is matched to field NAME only when the dataset opens.
  link.SetFieldName("name");
  EXPECT_EQ(link.Field(), nullptr);
  ds->Open();
  ASSERT_NE(link.Field(), nullptr);
  EXPECT_EQ(link.Field()->FieldName(), "NAME");
  ds->Next();
  ds->Edit();
  ds->FieldByName("ID").SetAsInteger(7);     // not its field
  ds->FieldByName("NAME").SetAsString("x");  // its field
  EXPECT_TRUE(link.CanModify());
  ds->Close();
  EXPECT_EQ(link.Field(), nullptr);
  // The second r2 comes from Edit, the ID change adds nothing, and closing gives inactive then
  // none.
  EXPECT_EQ(log, (std::vector<std::string>{"active", "r1", "r2", "r2", "x", "inactive", "none"}));
}

}  // namespace
