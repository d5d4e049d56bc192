/*
 * TDBGrid is exercised here against a generated dataset of up to a million records. GridFixture
 * places the grid in a window below a line edit and binds it through a TDataSource to two columns.
 * It then gives the grid a fixed size and the focus, and usually opens the dataset. The tests
 * drive keys, the wheel, the scroll bar, the mouse and dataset moves. They check the current
 * record, the selected row and the scroll bar, and they use the dataset's GetRecord call count to
 * show that only about a screenful of records is fetched. ExpectShowsCurrentRecord is the shared
 * check that the rows show consecutive generated titles around the current record.
 */
#include "app/controls/TDBGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ControlsTestSupport.h"
#include "TGeneratedDataSet.h"
#include "framework/TDataSource.h"

namespace {

// Large enough that fetching the whole table would break every GetRecord call limit these tests
// set.
constexpr int kMillion = 1000000;

// The main window's term list: KEY hidden, TTITLE under its Thai title, in a
// window beside a line edit that can take the focus away from the grid.
class GridFixture {
 public:
  // Passing open as false lets a test reset counters or turn off record numbering before the
  // dataset opens.
  explicit GridFixture(int recordCount, bool open = true) : dataSet(recordCount), source(&dataSet) {
    auto* layout = new QVBoxLayout(&window);
    other = new QLineEdit(&window);
    grid = new TDBGrid(&window);
    layout->addWidget(other);
    layout->addWidget(grid);
    grid->setFont(ThaiFont(16));
    grid->SetTitleFont(ThaiFont(11));
    // KEY is bound but hidden. TTITLE is 356 pixels wide and carries its own 16-pixel title font.
    // ColumnsShowAsConfigured and the resize test rely on these numbers.
    grid->SetColumns({TColumn{"KEY", {}, 0, false, {}},
                      TColumn{"TTITLE", U("คำศัพย์"), 356, true, ThaiFont(16)}});
    grid->SetDataSource(&source);
    // The fixed height sets how many rows fit. ResizingChangesTheWindowOfRecords later raises it
    // from 190 to 400.
    grid->setFixedSize(393, 190);
    window.show();
    window.activateWindow();
    // Key clicks reach the grid only once the window is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    if (open) dataSet.Open();
    grid->setFocus();
    // Lets pending layout, resize and focus events run, so the grid's row count is final before a
    // test acts.
    QApplication::processEvents();
  }

  // The number of rows that fit in the viewport. RowCount is the number that hold records, which
  // is fewer on a short table.
  int Rows() const { return grid->VisibleRowCount(); }
  int RecNo() { return dataSet.RecNo(); }
  // Grabbing paints the viewport. Calls after ResetCounts therefore show whether drawing itself
  // fetches records.
  QImage Picture() const { return grid->viewport()->grab().toImage(); }
  QString SelectedTitle() { return grid->CellText(grid->SelectedRow(), 1); }

  // The angle is in eighths of a degree, as Qt's angleDelta uses: 120 is one notch, and a positive
  // value scrolls up. The event goes to the viewport at the centre of the second row's title cell.
  void Wheel(int angle) {
    const QPointF at = grid->CellRect(1, 1).center();
    QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &event);
  }

  // Holding the slider down around the move imitates a thumb drag. The grid then sees a slider
  // move and a release, not only a plain value change.
  void DragThumb(int position) {
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
  }

  // Members are built in this order and destroyed in reverse. The window, and with it the grid,
  // therefore goes before the source and dataset the grid points to.
  TGeneratedDataSet dataSet;
  TDataSource source;
  QWidget window;
  // Both widgets are children of window, which deletes them.
  QLineEdit* other;
  TDBGrid* grid;
};

// The selection shows the current record, the scroll bar its place in the
// table, and the picture is drawn from the buffers without more fetching.
void ExpectShowsCurrentRecord(GridFixture& f) {
  // A selection outside the rows would make the title comparison meaningless, so it stops the
  // check here.
  const int selected = f.grid->SelectedRow();
  ASSERT_GE(selected, 0);
  ASSERT_LT(selected, f.Rows());
  EXPECT_EQ(f.SelectedTitle(), FromCp874(TGeneratedDataSet::Title(f.RecNo())));
  // The scroll bar runs 1 to the record count, so its value is the record number itself.
  EXPECT_EQ(f.grid->verticalScrollBar()->value(), f.RecNo());
  // Neighbouring rows are the neighbouring records.
  for (int row = 0; row < f.grid->RowCount(); ++row)
    EXPECT_EQ(f.grid->CellText(row, 1),
              FromCp874(TGeneratedDataSet::Title(f.RecNo() + row - selected)));
}

TEST(TDBGrid, OpeningAMillionRecordsFetchesOneWindow) {
  GridFixture f(kMillion, false);
  // Resetting before Open makes the count cover only opening and the first paint.
  f.dataSet.ResetCounts();
  f.dataSet.Open();
  f.Picture();
  const int rows = f.Rows();
  EXPECT_GE(rows, 5);
  // With 8 visible rows this allows at most 20 GetRecord calls for a million-record table.
  EXPECT_LE(f.dataSet.GetRecordCalls(), 2 * rows + 4);
  EXPECT_EQ(f.grid->RowCount(), rows);
  EXPECT_EQ(f.grid->SelectedRow(), 0);
  ExpectShowsCurrentRecord(f);
  EXPECT_EQ(f.grid->verticalScrollBar()->minimum(), 1);
  EXPECT_EQ(f.grid->verticalScrollBar()->maximum(), kMillion);

  // Drawing again reads the buffers, not the table.
  f.dataSet.ResetCounts();
  // repaint paints at once, so the grab that follows sees a fresh drawing.
  f.grid->viewport()->repaint();
  f.Picture();
  EXPECT_EQ(f.dataSet.GetRecordCalls(), 0);
}

struct NavigationCase {
  const char* name;
  std::function<void(GridFixture&)> before;  // where the dataset stands first
  std::function<void(GridFixture&)> action;
  std::function<int(int rows)> recNo;
  // When row is null, only ExpectShowsCurrentRecord's range check applies.
  std::function<int(int rows)> row;  // the selected row; null: anywhere visible
};

TEST(TDBGrid, NavigationLandsOnTheRightRecordAndFetchesLittle) {
  // The platform's lines per wheel notch. One notch is expected to move that many records.
  const int wheelRows = QApplication::wheelScrollLines();
  auto key = [](Qt::Key k) { return [k](GridFixture& f) { QTest::keyClick(f.grid, k); }; };
  auto atStart = [](GridFixture&) {};
  auto atEnd = [](GridFixture& f) { f.dataSet.Last(); };
  // After the last record is reached, the selection sits in the bottom row.
  auto bottomRow = [](int rows) { return rows - 1; };
  // Worked example with 8 visible rows: Page Down from record 1 in row 0 lands on record 9 in row
  // 7. Page Up from the last record lands on 999992 in row 0. Page Down from 999998 stops at the
  // last record. Two half notches of -60 add up to one notch.
  const std::vector<NavigationCase> cases = {
      {"End", atStart, key(Qt::Key_End), [](int) { return kMillion; }, bottomRow},
      {"Home", atEnd, key(Qt::Key_Home), [](int) { return 1; }, [](int) { return 0; }},
      {"Down", atStart, key(Qt::Key_Down), [](int) { return 2; }, [](int) { return 1; }},
      {"Up", atEnd, key(Qt::Key_Up), [](int) { return kMillion - 1; }, [](int rows) { return rows - 2; }},
      {"Up at the first record", atStart, key(Qt::Key_Up), [](int) { return 1; }, [](int) { return 0; }},
      {"Down at the last record", atEnd, key(Qt::Key_Down), [](int) { return kMillion; }, bottomRow},
      {"Page Down", atStart, key(Qt::Key_PageDown), [](int rows) { return 1 + rows; }, bottomRow},
      {"Page Up", atEnd, key(Qt::Key_PageUp), [](int rows) { return kMillion - rows; },
       [](int) { return 0; }},
      {"Page Down near the end", [](GridFixture& f) { f.dataSet.SetRecNo(kMillion - 2); },
       key(Qt::Key_PageDown), [](int) { return kMillion; }, bottomRow},
      {"Ctrl+End", atStart, [](GridFixture& f) { QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier); },
       [](int) { return kMillion; }, bottomRow},
      {"wheel down one notch", atStart, [](GridFixture& f) { f.Wheel(-120); },
       [wheelRows](int) { return 1 + wheelRows; }, nullptr},
      {"wheel up one notch", atEnd, [](GridFixture& f) { f.Wheel(120); },
       [wheelRows](int) { return kMillion - wheelRows; }, nullptr},
      {"wheel in half notches", atStart, [](GridFixture& f) { f.Wheel(-60); f.Wheel(-60); },
       [wheelRows](int) { return 1 + wheelRows; }, nullptr},
      {"thumb to the middle", atStart, [](GridFixture& f) { f.DragThumb(kMillion / 2); },
       [](int) { return kMillion / 2; }, nullptr},
      {"thumb to the bottom", atStart, [](GridFixture& f) { f.DragThumb(kMillion); },
       [](int) { return kMillion; }, bottomRow},
      {"thumb to the top", atEnd, [](GridFixture& f) { f.DragThumb(1); }, [](int) { return 1; },
       [](int) { return 0; }},
      {"scroll bar arrow down", atStart,
       [](GridFixture& f) { f.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
       [](int) { return 2; }, [](int) { return 1; }},
      {"scroll bar page up", atEnd,
       [](GridFixture& f) { f.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); },
       [](int rows) { return kMillion - rows; }, [](int) { return 0; }},
  };
  for (const NavigationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps each case's start independent of the previous case's moves.
    GridFixture f(kMillion);
    c.before(f);
    // Read before the action so the expectations use the row count the move was made with.
    const int rows = f.Rows();
    f.dataSet.ResetCounts();
    c.action(f);
    f.Picture();
    EXPECT_EQ(f.RecNo(), c.recNo(rows));
    if (c.row) {
      EXPECT_EQ(f.grid->SelectedRow(), c.row(rows));
    }
    ExpectShowsCurrentRecord(f);
    // Allows refetching a whole window after a jump. With 8 rows this is at most 30 calls.
    EXPECT_LE(f.dataSet.GetRecordCalls(), 3 * rows + 6);
  }
}

TEST(TDBGrid, DatasetMovesBringTheSelectionIntoView) {
  struct Case {
    const char* name;
    std::function<void(TGeneratedDataSet&)> move;
    int recNo;
  };
  const std::vector<Case> cases = {
      {"bookmark far away",
       [](TGeneratedDataSet& d) {
         d.SetRecNo(654321);
         // Going to First between taking and using the bookmark makes GotoBookmark a real jump
         // across the table.
         const TBookmarkBytes bookmark = d.GetBookmark();
         d.First();
         d.GotoBookmark(bookmark);
       },
       654321},
      {"MoveBy forwards", [](TGeneratedDataSet& d) { d.MoveBy(5000); }, 5001},
      {"MoveBy backwards from the end",
       [](TGeneratedDataSet& d) {
         d.Last();
         d.MoveBy(-40);
       },
       kMillion - 40},
      {"record number", [](TGeneratedDataSet& d) { d.SetRecNo(kMillion - 3); }, kMillion - 3},
      {"Locate", [](TGeneratedDataSet& d) { d.Locate("TTITLE", TVariant(TGeneratedDataSet::Title(7777)), 0); },
       7777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridFixture f(kMillion);
    c.move(f.dataSet);
    EXPECT_EQ(f.RecNo(), c.recNo);
    ExpectShowsCurrentRecord(f);
    const QImage picture = f.Picture();
    const QRect cell = f.grid->CellRect(f.grid->SelectedRow(), 1);
    // The probe near the cell's right edge is clear of the short title text. It must show the
    // active highlight because the grid holds the focus.
    EXPECT_EQ(picture.pixelColor(cell.right() - 2, cell.center().y()),
              f.grid->palette().color(QPalette::Active, QPalette::Highlight));
  }
}

// With numbering off, GetRecNo returns -1 and SetRecNo does nothing. The grid falls back to a bar
// with three places: 0 at the first record, 2 at the last and 1 in between.
TEST(TDBGrid, WithoutRecordNumbersTheScrollBarHasThreePlaces) {
  GridFixture f(kMillion, false);
  f.dataSet.SetNumbered(false);
  f.dataSet.Open();
  QScrollBar* bar = f.grid->verticalScrollBar();
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 2);
  struct Case {
    const char* name;
    std::function<void(GridFixture&)> action;
    int value;  // where the bar stands afterwards
    int key;    // the current record's KEY
  };
  // The cases run in order on one fixture, each starting where the previous one left off. After
  // the thumb reaches the bottom, dragging it to 1 leaves the bar at 2 and the last record
  // current.
  const std::vector<Case> cases = {
      {"key Down", [](GridFixture& f) { QTest::keyClick(f.grid, Qt::Key_Down); }, 1, 2},
      {"thumb to the bottom", [](GridFixture& f) { f.DragThumb(2); }, 2, kMillion},
      {"thumb to the middle stays", [](GridFixture& f) { f.DragThumb(1); }, 2, kMillion},
      {"key Up", [](GridFixture& f) { QTest::keyClick(f.grid, Qt::Key_Up); }, 1, kMillion - 1},
      {"thumb to the top", [](GridFixture& f) { f.DragThumb(0); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.dataSet.ResetCounts();
    c.action(f);
    EXPECT_EQ(bar->value(), c.value);
    // Column 0 is the hidden KEY, which equals the record number, so the record can be read
    // without RecNo.
    EXPECT_EQ(f.grid->CellText(f.grid->SelectedRow(), 0), QString::number(c.key));
    EXPECT_LE(f.dataSet.GetRecordCalls(), 3 * f.Rows() + 6);
  }
}

TEST(TDBGrid, ClickingARowMakesItsRecordCurrent) {
  GridFixture f(kMillion);
  f.dataSet.SetRecNo(500000);
  const int selected = f.grid->SelectedRow();
  // The target must differ from the selected row so that the click really moves. If the selection
  // is in row 3, row 1 is used instead.
  int target = selected == 3 ? 1 : 3;
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(target, 1).center());
  // For example, with record 500000 in row 0, clicking row 3 makes record 500003 current.
  EXPECT_EQ(f.RecNo(), 500000 + target - selected);
  EXPECT_EQ(f.grid->SelectedRow(), target);
  ExpectShowsCurrentRecord(f);

  // Dragging with the button held selects the row under the pointer.
  QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(0, 1).center());
  const QPointF to = f.grid->CellRect(2, 1).center();
  // The move carries the held left button, as a drag does, and is sent directly so no button state
  // is synthesised.
  QMouseEvent drag(QEvent::MouseMove, to, f.grid->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(f.grid->viewport(), &drag);
  QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, to.toPoint());
  EXPECT_EQ(f.grid->SelectedRow(), 2);
  EXPECT_EQ(f.SelectedTitle(), FromCp874(TGeneratedDataSet::Title(f.RecNo())));
  // The drag left row 2 selected, and the click on the title must keep it there.
  target = 2;

  // The title row and the empty space beside the column select nothing.
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, QPoint(20, f.grid->TitleHeight() / 2));
  EXPECT_EQ(f.grid->SelectedRow(), target);
}

TEST(TDBGrid, ClickBelowTheLastRecordOfAShortTable) {
  GridFixture f(3);
  ASSERT_EQ(f.grid->RowCount(), 3);
  // Row 5 lies below the three records. Clicking there leaves the current record where it was.
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(5, 1).center());
  EXPECT_EQ(f.RecNo(), 1);
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(2, 1).center());
  EXPECT_EQ(f.RecNo(), 3);
}

TEST(TDBGrid, ClosedOrEmptyShowsOnlyTheTitleRow) {
  struct Case {
    const char* name;
    int records;
    bool open;
    int rows;
  };
  const std::vector<Case> cases = {
      {"closed", 10, false, 0},
      {"empty", 0, true, 0},
      {"three records", 3, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridFixture f(c.records, c.open);
    EXPECT_EQ(f.grid->RowCount(), c.rows);
    // With no rows, SelectedRow is -1.
    EXPECT_EQ(f.grid->SelectedRow(), c.rows > 0 ? 0 : -1);
    // All of it fits: no scroll bar.
    EXPECT_EQ(f.grid->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(f.grid->verticalScrollBar()->isVisible());
    const QImage picture = f.Picture();
    const QColor base = f.grid->palette().color(QPalette::Base);
    // Everything below the last record's row must be plain background.
    const int below = f.grid->TitleHeight() + c.rows * f.grid->RowHeight();
    EXPECT_TRUE(AllPixels(picture, QRect(0, below, picture.width(), picture.height() - below), base));
    // The title row is drawn even so.
    EXPECT_FALSE(AllPixels(picture, QRect(0, 0, picture.width(), f.grid->TitleHeight()), base));
    // Keys find nothing to move.
    QTest::keyClick(f.grid, Qt::Key_End);
    QTest::keyClick(f.grid, Qt::Key_PageDown);
  }
}

TEST(TDBGrid, ClosingTheDatasetEmptiesTheGrid) {
  GridFixture f(100);
  ASSERT_GT(f.grid->RowCount(), 0);
  f.dataSet.Close();
  EXPECT_EQ(f.grid->RowCount(), 0);
  EXPECT_EQ(f.grid->verticalScrollBar()->maximum(), 0);
  f.dataSet.Open();
  // Reopening refills every visible row.
  EXPECT_EQ(f.grid->RowCount(), f.Rows());
}

TEST(TDBGrid, KeysThatWouldEditDoNothing) {
  const std::vector<Qt::Key> keys = {Qt::Key_A,     Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2,
                                     Qt::Key_Return, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Escape};
  GridFixture f(50);
  // From record 1 this makes record 5 current, which every key below must leave unchanged.
  f.dataSet.MoveBy(4);
  for (Qt::Key k : keys) {
    SCOPED_TRACE(k);
    QTest::keyClick(f.grid, k);
    EXPECT_EQ(f.dataSet.State(), dsBrowse);
    EXPECT_EQ(f.RecNo(), 5);
    EXPECT_EQ(f.dataSet.RecordCount(), 50);
  }
  // Ctrl+Shift+Down and a double-click must not start editing either.
  QTest::keyClick(f.grid, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->CellRect(1, 1).center());
  EXPECT_EQ(f.dataSet.State(), dsBrowse);
}

TEST(TDBGrid, ColumnsShowAsConfigured) {
  GridFixture f(10);
  // KEY is hidden: no cell, and the title column starts at the left edge.
  EXPECT_TRUE(f.grid->CellRect(-1, 0).isEmpty());
  // With KEY hidden, the TTITLE title cell starts at x 0 and keeps its configured 356 pixels.
  EXPECT_EQ(f.grid->CellRect(-1, 1), QRect(0, 0, 356, f.grid->TitleHeight()));
  // The title row is as high as the 16-pixel title of TTITLE needs, not the
  // 11-pixel title font; data rows follow the grid's 16-pixel font.
  EXPECT_GE(f.grid->TitleHeight(), QFontMetrics(ThaiFont(16)).height());
  EXPECT_GE(f.grid->RowHeight(), QFontMetrics(ThaiFont(16)).height());
  // Only whole rows count. For example, a viewport 186 pixels high with a 20-pixel title and
  // 20-pixel rows gives 8 rows.
  EXPECT_EQ(f.grid->VisibleRowCount(),
            (f.grid->viewport()->height() - f.grid->TitleHeight()) / f.grid->RowHeight());
  EXPECT_EQ(f.grid->CellText(0, 1), U("คำที่ 1"));
  // The hidden column still reads KEY through its field.
  EXPECT_EQ(f.grid->CellText(0, 0), U("1"));  // hidden, but still bound
}

TEST(TDBGrid, WithoutColumnsShowsEveryVisibleField) {
  GridFixture f(10);
  // An empty column list makes the grid show one column per visible field. Here that is KEY,
  // TTITLE and TDETAIL.
  f.grid->SetColumns({});
  ASSERT_EQ(f.grid->Columns().size(), 3u);
  EXPECT_EQ(f.grid->Columns()[0].FieldName, "KEY");
  EXPECT_EQ(f.grid->CellText(1, 0), U("2"));
  EXPECT_EQ(f.grid->CellText(1, 1), U("คำที่ 2"));
  f.dataSet.Close();
  // Those default columns go with the fields when the dataset closes.
  EXPECT_TRUE(f.grid->Columns().empty());
}

TEST(TDBGrid, DraggingATitleEdgeResizesTheColumn) {
  GridFixture f(10);
  f.grid->SetColumnWidth(1, 200);
  const int y = f.grid->TitleHeight() / 2;
  struct Case {
    int to;
    int width;
  };
  // The drags run in sequence from the column's current right edge. The drag to -30 stops at the
  // 8-pixel minimum width.
  for (const Case& c : {Case{240, 240}, Case{150, 150}, Case{-30, 8}}) {
    SCOPED_TRACE(c.to);
    const QRect title = f.grid->CellRect(-1, 1);
    // One pixel past title.right(), where the column's edge is grabbed.
    const QPoint edge(title.left() + title.width(), y);
    QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, edge);
    QMouseEvent move(QEvent::MouseMove, QPointF(c.to, y), f.grid->viewport()->mapToGlobal(QPointF(c.to, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.grid->viewport(), &move);
    QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, QPoint(c.to, y));
    EXPECT_EQ(f.grid->ColumnWidth(1), c.width);
    EXPECT_EQ(f.RecNo(), 1);  // resizing is not a click on a row
  }
}

TEST(TDBGrid, SelectionStaysVisibleWithoutFocus) {
  GridFixture f(10);
  f.dataSet.MoveBy(2);
  const QRect cell = f.grid->CellRect(2, 1);
  const QPoint probe(cell.right() - 2, cell.center().y());
  const QColor base = f.grid->palette().color(QPalette::Base);
  ASSERT_TRUE(f.grid->hasFocus());
  // Sampled while the grid has the focus, to compare with the unfocused colour below.
  const QColor focused = f.Picture().pixelColor(probe);

  f.other->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(f.grid->hasFocus());
  const QColor unfocused = f.Picture().pixelColor(probe);
  EXPECT_NE(unfocused, base);
  // Lightness and hue together must differ from the background by at least 30, so the unfocused
  // selection stays easy to see.
  EXPECT_GE(std::abs(unfocused.lightness() - base.lightness()) +
                std::abs(unfocused.hue() - base.hue()),
            30);
  // Other rows stay plain.
  const QRect other = f.grid->CellRect(4, 1);
  EXPECT_EQ(f.Picture().pixelColor(other.right() - 2, other.center().y()), base);
  EXPECT_NE(focused, base);
  EXPECT_NE(unfocused, focused);  // it tells where the keys go
}

TEST(TDBGrid, UserMoveErrorsAreReportedNotThrown) {
  GridFixture f(10);
  QSignalSpy errors(f.grid, &TDBGrid::DataError);
  f.dataSet.Close();
  f.dataSet.Open();
  // A dataset that refuses to move (here: an edit that cannot be posted)
  // gives its error to the signal; the grid keeps working.
  f.dataSet.BeforeScroll = [](TDataSet&) { throw Exception("no scrolling now"); };
  QTest::keyClick(f.grid, Qt::Key_Down);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), U("no scrolling now"));
  EXPECT_EQ(f.RecNo(), 1);
  f.dataSet.BeforeScroll = nullptr;
  QTest::keyClick(f.grid, Qt::Key_Down);
  EXPECT_EQ(f.RecNo(), 2);
}

TEST(TDBGrid, ResizingChangesTheWindowOfRecords) {
  GridFixture f(kMillion);
  f.dataSet.SetRecNo(1000);
  const int before = f.Rows();
  f.dataSet.ResetCounts();
  // Growing from 190 to 400 pixels adds rows. The grid must fetch about one new window and keep
  // record 1000 current.
  f.grid->setFixedSize(393, 400);
  QApplication::processEvents();
  EXPECT_GT(f.Rows(), before);
  EXPECT_EQ(f.grid->RowCount(), f.Rows());
  EXPECT_LE(f.dataSet.GetRecordCalls(), 2 * f.Rows() + 4);
  EXPECT_EQ(f.RecNo(), 1000);
  ExpectShowsCurrentRecord(f);
  // The page step equals the visible rows, so page moves go one screenful.
  EXPECT_EQ(f.grid->verticalScrollBar()->pageStep(), f.Rows());
}

// Writes the picture for a person to look at (Thai shaping, highlight).
TEST(TDBGrid, RendersThaiTitlesToAPicture) {
  GridFixture f(kMillion);
  f.dataSet.SetRecNo(1234);
  const QImage picture = f.grid->grab().toImage();
  // The picture is saved relative to the working directory.
  EXPECT_TRUE(picture.save("controls_grid.png"));
  f.other->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(f.grid->grab().toImage().save("controls_grid_unfocused.png"));
}

}  // namespace
