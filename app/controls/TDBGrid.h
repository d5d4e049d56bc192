// The data-aware grid: a read-only list of records from a data source, one row
// per record, with a title row above.
//
// The grid never walks the table.  It asks its data link for as many record
// buffers as it has whole rows and draws the dataset's buffer window around
// the current record, row i from buffer i, by making each buffer the active
// one in turn while it reads the column fields.  Navigation (keys, wheel,
// clicks, the scroll bar) is turned into dataset moves (Next, Prior, MoveBy,
// First, Last, RecNo), and the dataset's notifications bring the picture up
// to date, so a search or any other move of the dataset shows here too.
//
// The vertical scroll bar stands for the current record's position in the
// table (RecNo of RecordCount).  A dataset without record numbers gets three
// positions: at the start, somewhere in between, at the end.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>

#include <memory>
#include <vector>

#include "app/controls/TColumn.h"

class TDataSet;
class TDataSource;
class TField;
class TGridDataLink;

class TDBGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TDBGrid(QWidget* parent = nullptr);
  ~TDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);

  // The columns shown.  Without persistent columns the grid shows one column
  // per visible field while the dataset is open.
  const std::vector<TColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<TColumn> columns);
  void SetColumnWidth(int column, int width);
  int ColumnWidth(int column) const;

  // The title row's font; a column may have its own.
  const QFont& TitleFont() const { return titleFont_; }
  void SetTitleFont(const QFont& font);

  int RowHeight() const { return rowHeight_; }
  int TitleHeight() const { return titleHeight_; }
  // Data rows that fit whole below the title row (at least one).
  int VisibleRowCount() const;
  // Rows that show a record now.
  int RowCount() const;
  // The row of the current record; -1 without records.
  int SelectedRow() const;
  // The data row at a viewport y; -1 for the title row or below the records.
  int RowAt(int y) const;
  // A cell in viewport coordinates; row -1 is the title row.  Empty for a
  // hidden column.
  QRect CellRect(int row, int column) const;
  // The text a cell shows; empty where no record is.
  QString CellText(int row, int column);

  QSize sizeHint() const override;

 signals:
  // A dataset error raised by a move the user asked for (a key, the wheel, a
  // click, the scroll bar).  The move is given up.  Errors do not leave the
  // Qt event handlers as exceptions.
  void DataError(const QString& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  friend class TGridDataLink;

  void LinkActiveChanged();
  void LinkDataChanged();
  void LinkLayoutChanged();

  TDataSet* LinkedDataSet() const;
  bool HasRecords() const;
  void BindColumns();
  void UpdateLayout();
  void UpdateBufferCount();
  void UpdateVerticalScrollBar();
  void UpdateHorizontalScrollBar();
  void VerticalAction(int action);
  // Makes the record shown in |row| the current one.
  void SelectRow(int row);
  // Runs a dataset move asked for by the user; its errors become DataError.
  template <typename Move>
  void UserMove(Move move);

  QFont ColumnTitleFont(int column) const;
  QString ColumnTitle(int column) const;
  int ColumnLeft(int column) const;  // content coordinates
  int ContentWidth() const;
  int ColumnEdgeAt(const QPoint& point) const;
  QString FieldText(TField* field) const;
  void PaintTitleRow(QPainter& painter);
  void PaintRows(QPainter& painter);

  std::unique_ptr<TGridDataLink> link_;
  std::vector<TColumn> persistent_;  // as set by the owner
  std::vector<TColumn> columns_;     // shown now
  std::vector<TField*> fields_;      // of columns_, null where missing
  QFont titleFont_;
  int rowHeight_ = 0;
  int titleHeight_ = 0;
  int wheelRemainder_ = 0;
  int resizingColumn_ = -1;
  int resizeGrip_ = 0;  // pointer x minus the column's right edge at the press
  bool selecting_ = false;  // the left button went down on a row and is held
};
