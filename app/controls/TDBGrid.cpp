/*
 * Draws a read-only grid of records from a data link's buffers and turns user input into dataset
 * moves. Columns come from persistent_ or from the dataset's visible fields: BindColumns puts them
 * into columns_ and the matching fields_, and UpdateLayout then derives the row and title heights,
 * sizes both scroll bars and resizes the link's buffers to the rows that fit. Painting and
 * CellText make each row's buffer the active record in turn under TActiveRecordGuard, so the
 * current record is back in place before they return. Keys, the wheel, clicks and the vertical bar
 * all go through UserMove, and the link's notifications bring the picture up to date afterwards.
 */
#include "app/controls/TDBGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

#include "app/controls/TGridDataLink.h"
#include "app/controls/TTableText.h"
#include "framework/TDataSet.h"
#include "framework/TDataSource.h"
#include "framework/TField.h"

namespace {

constexpr int kCellPadding = 2;     // text inset from the cell's left edge
constexpr int kRowExtra = 3;        // row height beyond the font's height
constexpr int kTitleExtra = 4;      // title height beyond its font's height
constexpr int kResizeZone = 3;      // pixels either side of a title edge
constexpr int kMinColumnWidth = 8;  // a column dragged narrower stops here
// Width of a column that has no field and no width of its own.
constexpr int kDefaultColumnWidth = 64;
constexpr int kWheelStep = 120;     // angle delta of one notch

// Makes each buffer of a data link the active one in turn and puts the
// current record back however the drawing ends.
class TActiveRecordGuard {
 public:
  // Remembers the link's active record at construction; the destructor restores it even when the
  // code in between returns early or throws.
  explicit TActiveRecordGuard(TDataLink& link) : link_(link), saved_(link.ActiveRecord()) {}
  ~TActiveRecordGuard() { link_.SetActiveRecord(saved_); }
  TActiveRecordGuard(const TActiveRecordGuard&) = delete;
  TActiveRecordGuard& operator=(const TActiveRecordGuard&) = delete;
  // The current record's buffer index as it was before any row was made active; PaintRows compares
  // each row with it to find the selected one.
  int Saved() const { return saved_; }

 private:
  TDataLink& link_;
  int saved_;
};

// A colour's perceived lightness, 0 to 255.
int Lightness(const QColor& color) {
  // Weighted as in BT.601 luma and divided by 1000: white (255,255,255) gives 255, and pure blue
  // (0,0,255) gives 29.
  return (color.red() * 299 + color.green() * 587 + color.blue() * 114) / 1000;
}

}  // namespace

TDBGrid::TDBGrid(QWidget* parent)
    : QAbstractScrollArea(parent), link_(std::make_unique<TGridDataLink>(*this)), titleFont_(font()) {
  // Strong focus lets a click or Tab take the arrow and page keys; input methods are off because
  // nothing is typed into the grid.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Tracking reports moves with no button held, so the split cursor can appear over title edges.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The signal is actionTriggered, not valueChanged: the bar's movement is read as a request for a
  // dataset move, and VerticalAction then sets the bar from where the dataset went.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { VerticalAction(action); });
  // Heights and scroll bars are set before the first paint, even though no dataset is bound yet.
  UpdateLayout();
}

TDBGrid::~TDBGrid() {
  // Detach first: the link must not call back into a grid being destroyed.
  link_->SetDataSource(nullptr);
}

TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

void TDBGrid::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  // The link reports activity changes only; a source that is already open
  // or already closed still needs the picture rebuilt.
  LinkActiveChanged();
}

void TDBGrid::SetColumns(std::vector<TColumn> columns) {
  // Persistent columns replace the automatic ones even when the dataset lacks some of their
  // fields; those columns bind to null and stay empty.
  persistent_ = std::move(columns);
  BindColumns();
  UpdateLayout();
}

void TDBGrid::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  // A drag past the column's left edge gives a negative width, which stops at kMinColumnWidth.
  width = std::max(width, kMinColumnWidth);
  columns_[static_cast<size_t>(column)].Width = width;
  // persistent_ is non-empty only when columns_ was copied from it, so both have the same size and
  // the width survives the next BindColumns; automatic columns lose a dragged width when they are
  // rebuilt.
  if (!persistent_.empty()) persistent_[static_cast<size_t>(column)].Width = width;
  UpdateHorizontalScrollBar();
  viewport()->update();
}

int TDBGrid::ColumnWidth(int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return 0;
  const TColumn& c = columns_[static_cast<size_t>(column)];
  // An explicit width wins; otherwise the width is the field's display width in average characters
  // plus padding, e.g. 10 characters at 7 pixels gives 10*7+4 = 74.
  if (c.Width > 0) return c.Width;
  const TField* field = fields_[static_cast<size_t>(column)];
  if (field == nullptr) return kDefaultColumnWidth;
  const QFontMetrics metrics(font());
  return std::max(kMinColumnWidth, field->DisplayWidth() * metrics.averageCharWidth() + 2 * kCellPadding);
}

void TDBGrid::SetTitleFont(const QFont& font) {
  titleFont_ = font;
  UpdateLayout();
}

int TDBGrid::VisibleRowCount() const {
  // Takes off the title row, then counts whole rows only: a 200-pixel viewport with a 20-pixel
  // title and 18-pixel rows gives 180/18 = 10. The result is at least 1, even when the viewport is
  // shorter than the title.
  const int rows = (viewport()->height() - titleHeight_) / std::max(rowHeight_, 1);
  return std::max(rows, 1);
}

int TDBGrid::RowCount() const {
  if (!HasRecords()) return 0;
  // Fewer than the visible rows when the link holds fewer records than it has buffers.
  return std::min(link_->RecordCount(), VisibleRowCount());
}

int TDBGrid::SelectedRow() const {
  if (!HasRecords()) return -1;
  // The link's active record is the buffer index of the current record, which is also its row on
  // screen.
  return link_->ActiveRecord();
}

int TDBGrid::RowAt(int y) const {
  if (y < titleHeight_) return -1;
  // A y below the last record's row gives -1, so clicks in the empty area select nothing.
  const int row = (y - titleHeight_) / std::max(rowHeight_, 1);
  return row < RowCount() ? row : -1;
}

QRect TDBGrid::CellRect(int row, int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size()) ||
      !columns_[static_cast<size_t>(column)].Visible)
    return {};
  // Content x minus the horizontal scroll offset; the vertical bar never shifts rows, because the
  // rows are the buffer window itself.
  const int x = ColumnLeft(column) - horizontalScrollBar()->value();
  if (row < 0) return {x, 0, ColumnWidth(column), titleHeight_};
  return {x, titleHeight_ + row * rowHeight_, ColumnWidth(column), rowHeight_};
}

QString TDBGrid::CellText(int row, int column) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
  // Makes the row's buffer the active record just long enough to read the field; the guard puts
  // the current record back on return.
  TActiveRecordGuard guard(*link_);
  link_->SetActiveRecord(row);
  return FieldText(fields_[static_cast<size_t>(column)]);
}

QSize TDBGrid::sizeHint() const {
  const int frame = 2 * frameWidth();
  // Wide enough for every visible column and tall enough for ten rows.
  return {ContentWidth() + frame, titleHeight_ + 10 * rowHeight_ + frame};
}

// --- the data link's notifications ---------------------------------------

void TDBGrid::LinkActiveChanged() {
  // A partial wheel turn made against the old dataset must not add to moves in the new one.
  wheelRemainder_ = 0;
  // Columns are rebound first because UpdateLayout reads their title fonts.
  BindColumns();
  UpdateLayout();
}

void TDBGrid::LinkDataChanged() {
  // Moves and edits change neither the columns nor the heights, so only the bar's position and the
  // drawn rows follow.
  UpdateVerticalScrollBar();
  viewport()->update();
}

void TDBGrid::LinkLayoutChanged() {
  BindColumns();
  UpdateLayout();
}

// A closed link yields null, so callers treat a closed source and an unbound one alike.
TDataSet* TDBGrid::LinkedDataSet() const { return link_->Active() ? link_->DataSet() : nullptr; }

bool TDBGrid::HasRecords() const {
  const TDataSet* dataSet = LinkedDataSet();
  // The dataset and the link's buffers must both report records.
  return dataSet != nullptr && !dataSet->IsEmpty() && link_->RecordCount() > 0;
}

void TDBGrid::BindColumns() {
  TDataSet* dataSet = LinkedDataSet();
  // Automatic columns are rebuilt from the fields each time, one per visible field in field order,
  // each with width 0 so that ColumnWidth derives it.
  if (!persistent_.empty()) {
    columns_ = persistent_;
  } else {
    columns_.clear();
    if (dataSet != nullptr) {
      TFields& fields = dataSet->Fields();
      for (int i = 0; i < fields.Count(); ++i) {
        TField* field = fields[i];
        if (field->Visible()) columns_.push_back(TColumn{field->FieldName(), {}, 0, true, {}});
      }
    }
  }
  // fields_ always has the same size as columns_, so the index lookups in ColumnWidth, ColumnTitle
  // and the painters stay in range; every entry is null while no dataset is open.
  fields_.assign(columns_.size(), nullptr);
  if (dataSet == nullptr) return;
  // A name the dataset lacks leaves null here, and that column draws as empty cells.
  for (size_t i = 0; i < columns_.size(); ++i) fields_[i] = dataSet->FindField(columns_[i].FieldName);
}

void TDBGrid::UpdateLayout() {
  // Row height follows the grid's font; the title height follows the tallest title font among
  // visible columns, so one larger column font raises the whole title row.
  rowHeight_ = QFontMetrics(font()).height() + kRowExtra;
  int titleText = QFontMetrics(titleFont_).height();
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].Visible)
      titleText = std::max(titleText, QFontMetrics(ColumnTitleFont(static_cast<int>(i))).height());
  titleHeight_ = titleText + kTitleExtra;
  // Heights come first because VisibleRowCount and the bars' steps read them, and the buffers are
  // resized before the vertical bar compares the link's record count with the dataset's.
  UpdateHorizontalScrollBar();
  UpdateBufferCount();
  UpdateVerticalScrollBar();
  updateGeometry();
  viewport()->update();
}

void TDBGrid::UpdateBufferCount() {
  const int rows = VisibleRowCount();
  // Skipped when the count is unchanged, so a resize within one row's height does not touch the
  // link.
  if (link_->BufferCount() == rows) return;
  try {
    link_->SetBufferCount(rows);
  } catch (const std::exception& e) {
    // A resize or font change reports the error instead of throwing it out of a Qt handler.
    emit DataError(QString::fromStdString(e.what()));
  }
}

void TDBGrid::UpdateVerticalScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  TDataSet* dataSet = LinkedDataSet();
  // With no open dataset or no records, an empty range hides the bar under ScrollBarAsNeeded.
  if (dataSet == nullptr || !HasRecords()) {
    bar->setRange(0, 0);
    return;
  }
  // Example: 8 records, 10 visible rows and 8 filled buffers give no bar. With record numbers, 500
  // records at record 37 give a range of 1 to 500, a page step of the visible rows and a value of
  // 37. Otherwise three positions stand for start, middle and end.
  const int count = dataSet->RecordCount();
  const int recNo = dataSet->RecNo();
  if (count > 0 && count <= VisibleRowCount() && link_->RecordCount() == count) {
    // Every record is on screen: nothing to scroll to.
    bar->setRange(0, 0);
  } else if (count > 0 && recNo > 0) {
    bar->setRange(1, count);
    bar->setPageStep(VisibleRowCount());
    bar->setSingleStep(1);
    bar->setValue(recNo);
  } else {
    bar->setRange(0, 2);
    bar->setPageStep(1);
    bar->setSingleStep(1);
    // Bof is tested first, so a dataset that is both Bof and Eof shows at the start.
    bar->setValue(dataSet->Bof() ? 0 : dataSet->Eof() ? 2 : 1);
  }
}

void TDBGrid::UpdateHorizontalScrollBar() {
  QScrollBar* bar = horizontalScrollBar();
  const int width = viewport()->width();
  // The bar scrolls pixels: content 150 pixels wider than the viewport gives a range of 0 to 150.
  bar->setRange(0, std::max(0, ContentWidth() - width));
  bar->setPageStep(std::max(width, 1));
  // One arrow step moves the columns by one row height, and so do the Left and Right keys.
  bar->setSingleStep(std::max(rowHeight_, 1));
}

template <typename Move>
void TDBGrid::UserMove(Move move) {
  TDataSet* dataSet = LinkedDataSet();
  // Without an open dataset the move is dropped silently.
  if (dataSet == nullptr) return;
  try {
    move(*dataSet);
  } catch (const std::exception& e) {
    emit DataError(QString::fromStdString(e.what()));
  }
}

void TDBGrid::VerticalAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  const int rows = VisibleRowCount();
  // When actionTriggered fires, Qt has already moved the slider position for the action but not
  // yet the value, so this is where the user wants to go.
  const int wanted = bar->sliderPosition();
  // A minimum of 1 means record-number mode; the three-position mode starts at 0.
  const bool numbered = bar->minimum() == 1;
  UserMove([&](TDataSet& dataSet) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: dataSet.Next(); break;
      case QAbstractSlider::SliderSingleStepSub: dataSet.Prior(); break;
      case QAbstractSlider::SliderPageStepAdd: dataSet.MoveBy(rows); break;
      case QAbstractSlider::SliderPageStepSub: dataSet.MoveBy(-rows); break;
      case QAbstractSlider::SliderToMinimum: dataSet.First(); break;
      case QAbstractSlider::SliderToMaximum: dataSet.Last(); break;
      case QAbstractSlider::SliderMove:
        // In three-position mode only the two ends move the dataset, so a drag to the middle does
        // nothing; in numbered mode a drag to 37 calls SetRecNo(37) unless the dataset is already
        // there.
        if (wanted <= bar->minimum())
          dataSet.First();
        else if (wanted >= bar->maximum())
          dataSet.Last();
        else if (numbered && wanted != dataSet.RecNo())
          dataSet.SetRecNo(wanted);
        break;
      default: break;
    }
  });
  // The scroll bar shows where the dataset went, not where it was pushed.
  UpdateVerticalScrollBar();
  // Qt applies the slider position after this handler returns; resetting it to the value just
  // taken from the dataset keeps Qt from overwriting that value with the dragged position.
  bar->setSliderPosition(bar->value());
}

// --- columns -----------------------------------------------------------------

QFont TDBGrid::ColumnTitleFont(int column) const {
  const TColumn& c = columns_[static_cast<size_t>(column)];
  // Expects a column in range; callers loop over columns_.
  return c.TitleFont ? *c.TitleFont : titleFont_;
}

QString TDBGrid::ColumnTitle(int column) const {
  const TColumn& c = columns_[static_cast<size_t>(column)];
  if (!c.Title.isEmpty()) return c.Title;
  const TField* field = fields_[static_cast<size_t>(column)];
  // Uses the field's display label or, with no field, the bare field name; either one is converted
  // from the table's code page.
  return TTableText::ToUnicode(field != nullptr ? field->DisplayLabel() : c.FieldName);
}

int TDBGrid::ColumnLeft(int column) const {
  int x = 0;
  // Hidden columns take no space, which is why ColumnLeft of the column count is the content
  // width.
  for (int i = 0; i < column; ++i)
    if (columns_[static_cast<size_t>(i)].Visible) x += ColumnWidth(i);
  return x;
}

int TDBGrid::ContentWidth() const { return ColumnLeft(static_cast<int>(columns_.size())); }

int TDBGrid::ColumnEdgeAt(const QPoint& point) const {
  // Only the title row offers resize edges.
  if (point.y() < 0 || point.y() >= titleHeight_) return -1;
  // The last edge within reach wins, so that a column dragged down to its
  // minimum width can still be widened again.
  int found = -1;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const QRect cell = CellRect(-1, i);
    if (cell.isEmpty()) continue;
    // Reaches kResizeZone pixels either side of the right edge: an edge at x=100 answers for 97 to
    // 103.
    if (std::abs(point.x() - (cell.left() + cell.width())) <= kResizeZone) found = i;
  }
  return found;
}

QString TDBGrid::FieldText(TField* field) const {
  // A column without a field shows nothing.
  if (field == nullptr) return {};
  try {
    return TTableText::ToUnicode(field->DisplayText());
  } catch (const std::exception&) {
    // A value that cannot be read shows as an empty cell; drawing goes on.
    return {};
  }
}

// --- painting ---------------------------------------------------------------

void TDBGrid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  // The viewport does not fill itself, so the background is painted here before anything else.
  painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
  PaintTitleRow(painter);
  PaintRows(painter);
}

void TDBGrid::PaintTitleRow(QPainter& painter) {
  const int count = static_cast<int>(columns_.size());
  for (int i = 0; i < count; ++i) {
    const QRect cell = CellRect(-1, i);
    // Hidden columns give an empty rect and are skipped, both here and in PaintRows.
    if (cell.isEmpty()) continue;
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = cell;
    option.section = i;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
    // The style draws the section frame only; the text is drawn separately so that each column can
    // use its own title font.
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    painter.setFont(ColumnTitleFont(i));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     ColumnTitle(i));
  }
}

void TDBGrid::PaintRows(QPainter& painter) {
  const int rows = RowCount();
  // Nothing to draw without records; the background is already filled.
  if (rows == 0) return;
  const bool focused = hasFocus();
  const QColor base = palette().color(QPalette::Base);
  QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
  QColor highlightText = palette().color(QPalette::Active, QPalette::HighlightedText);
  // Without focus, the style's inactive highlight is used only if it differs from the active one
  // and lies at least 48 lightness steps from the background.
  if (!focused) {
    const QColor inactive = palette().color(QPalette::Inactive, QPalette::Highlight);
    if (inactive != highlight && std::abs(Lightness(inactive) - Lightness(base)) >= 48) {
      highlight = inactive;
      highlightText = palette().color(QPalette::Inactive, QPalette::HighlightedText);
    } else {
      // The style has no inactive selection colour of its own, or one that
      // all but vanishes into the background: a paler selection keeps the
      // current record plain to see while telling that the grid is not
      // where the keys go.
      highlight = QColor((highlight.red() + base.red()) / 2, (highlight.green() + base.green()) / 2,
                         (highlight.blue() + base.blue()) / 2);
      // The colour halfway between highlight and base, e.g. (0,120,215) on white giving
      // (127,187,235), is pale enough for the ordinary text colour to read on it.
      highlightText = palette().color(QPalette::Text);
    }
  }

  painter.setFont(font());
  // The guard saves the current record, which marks the selected row; each row is then made active
  // in turn so FieldText reads its buffer.
  TActiveRecordGuard guard(*link_);
  const int count = static_cast<int>(columns_.size());
  for (int row = 0; row < rows; ++row) {
    link_->SetActiveRecord(row);
    const bool selected = row == guard.Saved();
    QRect rowRect;
    for (int i = 0; i < count; ++i) {
      const QRect cell = CellRect(row, i);
      if (cell.isEmpty()) continue;
      // The union of the row's visible cells is where the focus frame goes.
      rowRect = rowRect.united(cell);
      if (selected) painter.fillRect(cell, highlight);
      painter.setPen(selected ? highlightText : palette().color(QPalette::Text));
      painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       FieldText(fields_[static_cast<size_t>(i)]));
    }
    // The focus frame marks the current row only while the grid has focus.
    if (selected && focused && !rowRect.isEmpty()) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.rect = rowRect;
      option.backgroundColor = highlight;
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
  }
}

// --- events ------------------------------------------------------------------

void TDBGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A resize changes how many rows fit, so the buffers and both bars follow; the vertical bar
  // comes last because it compares the buffers with the record count.
  UpdateHorizontalScrollBar();
  UpdateBufferCount();
  UpdateVerticalScrollBar();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
  // Page moves go by whole visible rows: with 10 rows, PageDown is MoveBy(10).
  const int rows = VisibleRowCount();
  switch (event->key()) {
    case Qt::Key_Up: UserMove([](TDataSet& d) { d.Prior(); }); break;
    case Qt::Key_Down: UserMove([](TDataSet& d) { d.Next(); }); break;
    case Qt::Key_PageUp: UserMove([rows](TDataSet& d) { d.MoveBy(-rows); }); break;
    case Qt::Key_PageDown: UserMove([rows](TDataSet& d) { d.MoveBy(rows); }); break;
    case Qt::Key_Home: UserMove([](TDataSet& d) { d.First(); }); break;
    case Qt::Key_End: UserMove([](TDataSet& d) { d.Last(); }); break;
    case Qt::Key_Left:
      // Left and Right scroll the columns instead of moving between cells; there is no cell
      // cursor.
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    default:
      // Read-only: keys that would edit, insert or delete do nothing here.
      event->ignore();
      return;
  }
  event->accept();
}

void TDBGrid::wheelEvent(QWheelEvent* event) {
  // Horizontal wheel turns go to the base class, which scrolls the horizontal bar.
  if (event->angleDelta().y() == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // Deltas add up so that finer wheels still move once per 120: three events of 40 make one notch
  // and leave 0.
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / kWheelStep;
  wheelRemainder_ -= notches * kWheelStep;
  if (notches != 0) {
    const int rows = notches * QApplication::wheelScrollLines();
    // A positive delta (wheel up) moves back, so one notch with three scroll lines is MoveBy(-3).
    UserMove([rows](TDataSet& d) { d.MoveBy(-rows); });
  }
  event->accept();
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored so that they go on to the parent.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint point = event->position().toPoint();
  const int edge = ColumnEdgeAt(point);
  // A press on an edge starts a resize and selects nothing.
  if (edge >= 0) {
    resizingColumn_ = edge;
    const QRect cell = CellRect(-1, edge);
    // Keeps the pointer's offset from the edge so the edge does not jump to the pointer: a press
    // at 102 on an edge at 100 keeps 2.
    resizeGrip_ = point.x() - (cell.left() + cell.width());
    return;
  }
  const int row = RowAt(point.y());
  // A press on the title away from an edge, or below the last record, does nothing.
  if (row < 0) return;
  selecting_ = true;
  SelectRow(row);
}

void TDBGrid::SelectRow(int row) {
  // Rows are buffer indexes, so the distance from the current record's buffer is the number of
  // records to move: with the current record in row 3, a click on row 5 gives MoveBy(2).
  const int distance = row - link_->ActiveRecord();
  if (distance != 0) UserMove([distance](TDataSet& d) { d.MoveBy(distance); });
}

void TDBGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (resizingColumn_ >= 0) {
    const QRect cell = CellRect(-1, resizingColumn_);
    // Continuing the example: the pointer at 152 and the column's left at 20 give a width of
    // 152-2-20 = 130.
    SetColumnWidth(resizingColumn_, point.x() - resizeGrip_ - cell.left());
    return;
  }
  if (selecting_) {
    // Dragging over the rows selects the one under the pointer, as a press there would.
    const int row = RowAt(point.y());
    if (row >= 0) SelectRow(row);
    return;
  }
  // With no drag under way, the cursor shows whether a press here would start a resize.
  if (ColumnEdgeAt(point) >= 0)
    viewport()->setCursor(Qt::SplitHCursor);
  else
    viewport()->unsetCursor();
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing the left button ends both a drag selection and a resize.
  if (event->button() == Qt::LeftButton) selecting_ = false;
  if (event->button() == Qt::LeftButton && resizingColumn_ >= 0) {
    resizingColumn_ = -1;
    // The split cursor stays while the pointer is still over an edge.
    if (ColumnEdgeAt(event->position().toPoint()) < 0) viewport()->unsetCursor();
  }
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click selects like a click; there is no cell editor to open.
  mousePressEvent(event);
}

void TDBGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The selected row's colours and focus frame depend on focus, so the rows are redrawn.
  viewport()->update();
}

void TDBGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Redrawn for the same reason as on focus in: the selection switches to its unfocused colours.
  viewport()->update();
}

void TDBGrid::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Both events can change font metrics or how the header is drawn, so heights and widths are
  // worked out again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateLayout();
}

void TDBGrid::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // The vertical bar stands for the dataset's position, not for pixels; the
  // rows come from the dataset's buffers whatever its value.
  viewport()->update();
}
