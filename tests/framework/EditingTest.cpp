/*
 * Checks editing on the test dataset: Edit, Insert, Append, Post, Cancel and Delete, with their
 * before and after events, error handlers and the window of a three-row link. The Editing fixture
 * points every notify event at one handler that logs the event's name and the state at that
 * moment, so tests can compare the exact order of events. EditingInAFullWindow opens six rows with
 * the current record at the bottom of a full window. It shows how rows shift as records are added
 * or removed.
 */
#include <gtest/gtest.h>

#include "TRecordingLink.h"
#include "TestTables.h"
#include "framework/EAbort.h"
#include "framework/EDatabaseError.h"
#include "framework/TDataSource.h"

namespace {

class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    ds = NumberedRows(5);
    for (auto* event : {&ds->BeforeEdit, &ds->AfterEdit, &ds->BeforeInsert, &ds->AfterInsert, &ds->BeforePost,
                        &ds->AfterPost, &ds->BeforeCancel, &ds->AfterCancel, &ds->BeforeDelete, &ds->AfterDelete,
                        &ds->BeforeScroll, &ds->AfterScroll, &ds->OnNewRecord}) {
      // Each handler captures its own name, looked up by the address of the event member it was
      // stored in.
      const std::string name = NameOf(event);
      *event = [this, name](TDataSet& d) { log.push_back(name + ":" + std::to_string(d.State())); };
    }
    source.SetDataSet(ds.get());
    grid.SetDataSource(&source);
    ds->Open();
    // Opening fired events too; they are cleared so each test starts from an empty log.
    log.clear();
    grid.Take();
  }
  std::string NameOf(TDataSet::TDataSetNotifyEvent* event) {
    const std::pair<TDataSet::TDataSetNotifyEvent*, const char*> names[] = {
        {&ds->BeforeEdit, "BeforeEdit"},     {&ds->AfterEdit, "AfterEdit"},     {&ds->BeforeInsert, "BeforeInsert"},
        {&ds->AfterInsert, "AfterInsert"},   {&ds->BeforePost, "BeforePost"},   {&ds->AfterPost, "AfterPost"},
        {&ds->BeforeCancel, "BeforeCancel"}, {&ds->AfterCancel, "AfterCancel"}, {&ds->BeforeDelete, "BeforeDelete"},
        {&ds->AfterDelete, "AfterDelete"},   {&ds->BeforeScroll, "BeforeScroll"}, {&ds->AfterScroll, "AfterScroll"},
        {&ds->OnNewRecord, "OnNewRecord"}};
    // Matches by the member's address; an unknown one gives a question mark.
    for (const auto& [e, n] : names)
      if (e == event) return n;
    return "?";
  }
  // Runs the call and returns the message of any Exception it throws, or "no error" when it
  // returns normally.
  std::string Error(const std::function<void()>& call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.message();
    }
    return "no error";
  }
  std::string Name() { return ds->FieldByName("NAME").AsString(); }

  std::vector<std::string> log;  // before the dataset: its handlers write here until it is gone
  std::unique_ptr<TTestDataSet> ds;
  TDataSource source;
  TRecordingLink grid{3};
};

// States in the log: 1 browse, 2 edit, 3 insert.
TEST_F(Editing, EditAndPostWriteTheRecordWithTheirEvents) {
  ds->Next();
  log.clear();
  grid.Take();
  ds->Edit();
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Edit();  // already editing: nothing
  ds->FieldByName("NAME").SetAsString("two");
  ds->Post();
  EXPECT_EQ(ds->State(), dsBrowse);
  // RowText reads the stored table by 0-based row and column, so row 1, column 1 is the second
  // row's NAME.
  EXPECT_EQ(ds->RowText(1, 1), "two");
  EXPECT_EQ(Name(), "two");
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit:1", "AfterEdit:2", "BeforePost:2", "AfterPost:1"}));
  // The link hears the state change, the record and field changes, an update, then the return to
  // browse.
  EXPECT_EQ(grid.Take(), (std::vector<std::string>{"editing", "record", "field NAME", "update", "browsing",
                                                   "changed"}));
  EXPECT_EQ(grid.Window("NAME"), (std::vector<std::string>{"r1", "two", "r3"}));
}

TEST_F(Editing, CancelRestoresTheStoredValues) {
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("gone");
  EXPECT_TRUE(ds->Modified());
  ds->Cancel();
  EXPECT_EQ(Name(), "r1");
  EXPECT_EQ(ds->RowText(0, 1), "r1");
  // Cancel puts the stored value back in the buffer and clears Modified.
  EXPECT_FALSE(ds->Modified());
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit:1", "AfterEdit:2", "BeforeCancel:2", "AfterCancel:1"}));
}

TEST_F(Editing, InsertAddsARowThatPostAppendsAndCancelDrops) {
  ds->MoveBy(2);  // r3
  log.clear();
  ds->Insert();
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_TRUE(ds->FieldByName("ID").IsNull());
  // The new row stands where the current one was, the others move down.
  EXPECT_EQ(grid.Window("NAME")[static_cast<size_t>(grid.ActiveRecord())], "");
  ds->Cancel();
  EXPECT_EQ(Name(), "r3");
  EXPECT_EQ(ds->RowCount(), 5);
  // Insert counts as a scroll, and OnNewRecord and AfterInsert already see state 3; Cancel scrolls
  // back, with AfterCancel and AfterScroll in browse.
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert:1", "BeforeScroll:1", "OnNewRecord:3", "AfterInsert:3",
                                           "AfterScroll:3", "BeforeCancel:3", "BeforeScroll:3", "AfterCancel:1",
                                           "AfterScroll:1"}));
  ds->Insert();
  ds->FieldByName("ID").SetAsInteger(6);
  ds->FieldByName("NAME").SetAsString("new");
  ds->Post();
  EXPECT_EQ(ds->RowCount(), 6);
  EXPECT_EQ(Name(), "new");
  // The record inserted at r3 is stored after r5, so walking the table finds it last.
  EXPECT_EQ(WalkForward(*ds), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Editing, AppendGoesToTheEnd) {
  ds->Append();
  EXPECT_EQ(ds->State(), dsInsert);
  ds->FieldByName("ID").SetAsInteger(9);
  ds->Post();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 9);
  EXPECT_EQ(WalkBackward(*ds).front(), 9);
  // The window shows the rows before the new one.
  ds->Last();
  EXPECT_EQ(grid.Window("ID"), (std::vector<std::string>{"4", "5", "9"}));
}

TEST_F(Editing, AnEmptyDatasetEditsByInserting) {
  auto empty = NumberedRows(0);
  empty->Open();
  empty->Edit();
  // Edit on an empty dataset starts an insert, and the record being inserted makes the dataset
  // non-empty.
  EXPECT_EQ(empty->State(), dsInsert);
  EXPECT_FALSE(empty->IsEmpty());
  empty->FieldByName("ID").SetAsInteger(1);
  empty->Post();
  EXPECT_EQ(WalkForward(*empty), std::vector<int>{1});
  empty->Append();
  // Cancelling an untouched append keeps the posted row, and on an empty dataset it leaves the
  // dataset empty again.
  empty->Cancel();
  EXPECT_EQ(empty->RowCount(), 1);
  auto other = NumberedRows(0);
  other->Open();
  other->Append();
  other->Cancel();
  EXPECT_TRUE(other->IsEmpty());
}

TEST_F(Editing, DeleteHidesTheRecordAndMovesToTheNext) {
  ds->Next();
  log.clear();
  ds->Delete();
  // The row stays in the table marked deleted, and the current record moves to r3.
  EXPECT_TRUE(ds->RowDeleted(1));
  EXPECT_EQ(Name(), "r3");
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete:1", "BeforeScroll:1", "AfterDelete:1", "AfterScroll:1"}));
  ds->Last();
  ds->Delete();
  EXPECT_EQ(Name(), "r4");  // no next: the one before
  EXPECT_EQ(WalkForward(*ds), (std::vector<int>{1, 3, 4}));
  // Deleting while inserting throws the new record away instead.
  ds->Insert();
  ds->Delete();
  EXPECT_EQ(ds->State(), dsBrowse);
  // RowCount still includes the two deleted rows, so the discarded insert leaves it at 5.
  EXPECT_EQ(ds->RowCount(), 5);
}

TEST_F(Editing, DeletingEverythingLeavesAnEmptyDataset) {
  while (!ds->IsEmpty()) ds->Delete();
  // With nothing left, both ends are reached at once, and a further Delete fails.
  EXPECT_TRUE(ds->Eof() && ds->Bof());
  EXPECT_EQ(Error([&] { ds->Delete(); }), "Cannot perform this operation on an empty dataset");
}

TEST_F(Editing, MovingPostsAModifiedRecordAndCancelsAnUntouchedOne) {
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("kept");
  ds->Next();
  EXPECT_EQ(ds->RowText(0, 1), "kept");
  ds->Append();
  ds->First();
  EXPECT_EQ(ds->RowCount(), 5);  // the untouched new record was dropped
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(Editing, ReadOnlyDatasetRefusesEveryChange) {
  ds->SetReadOnly(true);
  EXPECT_FALSE(ds->CanModify());
  // Each of the four changes fails with the same message, before any state change or deletion.
  for (const auto& call : std::vector<std::function<void()>>{[&] { ds->Edit(); }, [&] { ds->Insert(); },
                                                             [&] { ds->Append(); }, [&] { ds->Delete(); }})
    EXPECT_EQ(Error(call), "Cannot modify a read-only dataset");
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_FALSE(ds->RowDeleted(0));
  EXPECT_FALSE(ds->FieldByName("NAME").CanModify());
}

TEST_F(Editing, PostAndCancelOutsideEditing) {
  EXPECT_EQ(Error([&] { ds->Post(); }), "Dataset not in edit or insert mode");
  ds->Cancel();  // nothing to cancel: nothing happens
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(Editing, RequiredFieldsMustHaveAValue) {
  ds->FieldByName("ID").SetRequired(true);
  ds->Append();
  ds->FieldByName("NAME").SetAsString("x");
  // Post checks required fields and stays in insert when one is null.
  EXPECT_EQ(Error([&] { ds->Post(); }), "Field 'ID' must have a value");
  EXPECT_EQ(ds->State(), dsInsert);
  ds->Cancel();
}

TEST_F(Editing, PostErrorsGoThroughOnPostError) {
  std::vector<std::string> seen;
  TDataAction answer = daFail;
  ds->OnPostError = [&](TDataSet&, const Exception& e, TDataAction& action) {
    seen.push_back(e.message());
    // Whatever the test sets in answer decides what Post does with the failure.
    action = answer;
  };
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("x");
  ds->FailPosts(1);
  EXPECT_EQ(Error([&] { ds->Post(); }), "Disk full");
  // A failed post stays in edit mode with the user's values.
  EXPECT_EQ(ds->State(), dsEdit);
  EXPECT_EQ(Name(), "x");
  answer = daRetry;
  ds->FailPosts(2);
  // With daRetry the post is tried again: two failures and then a success, adding two more entries
  // to seen.
  ds->Post();
  EXPECT_EQ(ds->RowText(0, 1), "x");
  EXPECT_EQ(seen, (std::vector<std::string>{"Disk full", "Disk full", "Disk full"}));
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("y");
  answer = daAbort;
  ds->FailPosts(1);
  // daAbort turns the failure into EAbort and still leaves the record in edit.
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Cancel();
  // Cancel goes back to the last posted value, x, not the unposted y.
  EXPECT_EQ(Name(), "x");
}

TEST_F(Editing, DeleteErrorsGoThroughOnDeleteError) {
  int calls = 0;
  ds->OnDeleteError = [&](TDataSet&, const Exception&, TDataAction&) { ++calls; };
  // The handler leaves the action as it was passed, and the error still reaches the caller.
  ds->FailDeletes(1, "Write refused");
  EXPECT_EQ(Error([&] { ds->Delete(); }), "Write refused");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ds->RowDeleted(0));
  EXPECT_EQ(Name(), "r1");
}

TEST_F(Editing, ABeforeEventCanAbortTheOperation) {
  // Abort throws EAbort from inside BeforePost, so the record is not written.
  ds->BeforePost = [](TDataSet&) { Abort(); };
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("x");
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(ds->State(), dsEdit);
  ds->BeforePost = nullptr;
  ds->Post();
  // The same works in BeforeDelete, and the row is not marked.
  ds->BeforeDelete = [](TDataSet&) { Abort(); };
  EXPECT_THROW(ds->Delete(), EAbort);
  EXPECT_FALSE(ds->RowDeleted(0));
}

TEST_F(Editing, NewRecordDefaultsDoNotCountAsChanges) {
  ds->OnNewRecord = [](TDataSet& d) { d.FieldByName("NAME").SetAsString("default"); };
  ds->Append();
  EXPECT_EQ(Name(), "default");
  // A value set in OnNewRecord leaves Modified false, so leaving the record cancels it.
  EXPECT_FALSE(ds->Modified());
  ds->First();  // leaves the untouched record: cancelled
  EXPECT_EQ(ds->RowCount(), 5);
}

TEST_F(Editing, TheLinkCanStartEditingUnlessReadOnly) {
  // Edit on the link puts the dataset into edit and reports success.
  EXPECT_TRUE(grid.Edit());
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Cancel();
  grid.SetReadOnly(true);
  EXPECT_FALSE(grid.Edit());
  EXPECT_EQ(ds->State(), dsBrowse);
  // With AutoEdit off on the source, the link refuses even when it is not read-only.
  source.SetAutoEdit(false);
  grid.SetReadOnly(false);
  EXPECT_FALSE(grid.Edit());
}

}  // namespace

namespace {

// The window of a three-row grid over a full ring while records come and go.
class EditingInAFullWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ds = NumberedRows(6);
    source.SetDataSet(ds.get());
    grid.SetDataSource(&source);
    ds->Open();
    ds->MoveBy(4);  // r5, bottom row of r3..r5
  }
  std::vector<std::string> Window() { return grid.Window("NAME"); }
  // The grid's entry on its active row, which is the record it shows as current.
  std::string Current() { return Window()[static_cast<size_t>(grid.ActiveRecord())]; }

  std::unique_ptr<TTestDataSet> ds;
  TDataSource source;
  TRecordingLink grid{3};
};

TEST_F(EditingInAFullWindow, InsertPushesTheLastRowOutAndCancelBringsItBack) {
  EXPECT_EQ(Window(), (std::vector<std::string>{"r3", "r4", "r5"}));
  ds->Insert();
  // The new blank record takes the active bottom row, and r5 drops out of the window.
  EXPECT_EQ(Window(), (std::vector<std::string>{"r3", "r4", ""}));
  EXPECT_EQ(grid.ActiveRecord(), 2);
  ds->Cancel();
  EXPECT_EQ(Window(), (std::vector<std::string>{"r3", "r4", "r5"}));
  EXPECT_EQ(Current(), "r5");
  ds->Next();
  EXPECT_EQ(Current(), "r6");
}

TEST_F(EditingInAFullWindow, PostedInsertShowsTheNewRecordAtTheEnd) {
  ds->Prior();  // r4, middle row
  ds->Insert();
  ds->FieldByName("NAME").SetAsString("new");
  ds->Post();
  EXPECT_EQ(Current(), "new");
  // Though inserted at r4, the posted record is stored last, so the window shows it at the bottom
  // after r5 and r6.
  EXPECT_EQ(Window(), (std::vector<std::string>{"r5", "r6", "new"}));
  ds->First();
  ds->MoveBy(100);
  // Going to the end lands on it, which shows it is the last record.
  EXPECT_EQ(Current(), "new");
}

TEST_F(EditingInAFullWindow, AppendAndCancelReturnToTheLastRows) {
  ds->Append();
  // Append moves to the end, so the blank row follows r5 and r6 at the bottom.
  EXPECT_EQ(Window(), (std::vector<std::string>{"r5", "r6", ""}));
  ds->Cancel();
  EXPECT_EQ(Current(), "r6");
  // After Cancel, r6 is the last record and takes the bottom row.
  EXPECT_EQ(Window(), (std::vector<std::string>{"r4", "r5", "r6"}));
}

TEST_F(EditingInAFullWindow, DeletingTheLastRowsKeepsTheWindowFull) {
  ds->Last();
  ds->Delete();
  // Deleting r6 leaves no next record, so the one before becomes current.
  EXPECT_EQ(Current(), "r5");
  ds->Delete();
  EXPECT_EQ(Current(), "r4");
  // Rows from above fill the window, keeping it three rows full.
  EXPECT_EQ(Window(), (std::vector<std::string>{"r2", "r3", "r4"}));
  ds->First();
  ds->Delete();
  EXPECT_EQ(Window(), (std::vector<std::string>{"r2", "r3", "r4"}));
  // Deleting r1 moves to r2, now the first record, on row 0.
  EXPECT_EQ(grid.ActiveRecord(), 0);
}

TEST_F(EditingInAFullWindow, ResizingTheRingWhileEditingKeepsTheEditedBuffer) {
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("edited");
  grid.SetBufferCount(6);
  // Growing and shrinking the ring both keep the buffer being edited.
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "edited");
  grid.SetBufferCount(1);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "edited");
  ds->Post();
  EXPECT_EQ(ds->RowText(4, 1), "edited");
  grid.SetBufferCount(4);
  EXPECT_EQ(Current(), "edited");
  // Growing the ring again gives the grid four rows with the edited record current.
  EXPECT_EQ(grid.RecordCount(), 4);
}

}  // namespace
