/*
 * Links a control to a TDataSource and follows a window of at most bufferCount_ rows over the
 * dataset's buffer ring, starting at firstRecord_. The window is checked against the dataset's
 * activeRecord_ and recordCount_. DataEvent is the entry point: it keeps active_ and editing_ in
 * step with the source's state, moves the window, and passes changes on to the virtual hooks.
 */
#include "framework/TDataLink.h"

#include <algorithm>

#include "framework/TDataSet.h"
#include "framework/TDataSource.h"

TDataLink::~TDataLink() {
  // No notification: the control deriving from this is already gone.
  if (dataSource_ != nullptr) dataSource_->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (dataSource_ == source) return;
  if (dataSource_ != nullptr) dataSource_->RemoveDataLink(this);
  dataSource_ = source;
  if (dataSource_ != nullptr) dataSource_->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return dataSource_ != nullptr ? dataSource_->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool value) {
  if (readOnly_ == value) return;
  readOnly_ = value;
  UpdateState();
}

void TDataLink::SetBufferCount(int count) {
  // At least one row, because the window must always be able to hold the current record.
  count = std::max(count, 1);
  if (bufferCount_ == count) return;
  bufferCount_ = count;
  TDataSet* dataSet = DataSet();
  // The dataset grows or shrinks its ring and tells every link.
  if (dataSet != nullptr) dataSet->UpdateBufferCount();
  // The window is re-fitted only while active; an inactive link keeps firstRecord_ at 0.
  if (active_) UpdateRange(0);
}

int TDataLink::ActiveRecord() const {
  if (!active_) return 0;
  return DataSet()->activeRecord_ - firstRecord_;
}

void TDataLink::SetActiveRecord(int row) {
  if (!active_) return;
  // Only rows that hold a record (row 0 of an empty window is harmless: it
  // is where the dataset points anyway).
  if (row < 0 || row >= std::max(1, RecordCount())) return;
  DataSet()->activeRecord_ = firstRecord_ + row;
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  const int count = DataSet()->recordCount_ - firstRecord_;
  return std::clamp(count, 0, bufferCount_);
}

int TDataLink::MoveBy(int distance) {
  TDataSet* dataSet = DataSet();
  return dataSet != nullptr ? dataSet->MoveBy(distance) : 0;
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_ != nullptr && dataSource_->AutoEdit() && dataSource_->State() == dsBrowse)
    DataSet()->Edit();
  // Returns editing_ as it stands after the call, so a refused or read-only edit returns false.
  return editing_;
}

void TDataLink::UpdateRecord() {
  // While updating_ is set, the field and record change events that the control's own write causes
  // are not echoed back to it through RecordChanged.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::UpdateState() {
  const TDataSetState state = dataSource_ != nullptr ? dataSource_->State() : dsInactive;
  SetActive(state != dsInactive);
  SetEditing((state == dsEdit || state == dsInsert) && !readOnly_);
}

void TDataLink::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  // The window is set before ActiveChanged runs, so the hook sees a valid range.
  if (value)
    UpdateRange(0);
  else
    firstRecord_ = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
  if (editing_ == value) return;
  editing_ = value;
  EditingChanged();
}

// Returns how far the window had to move beyond |shift|. Example: bufferCount_ 5, recordCount_ 10,
// activeRecord_ 7, firstRecord_ 0, shift 0 gives lowest 3 and highest min(7, 5) = 5, so
// firstRecord_ becomes 3 and the result is 3.
int TDataLink::UpdateRange(int shift) {
  const TDataSet* dataSet = DataSet();
  const int followed = firstRecord_ + shift;
  const int active = dataSet->activeRecord_;
  // The current record must be in the window, and the window should not
  // hang past the last filled buffer while there are records before it.
  const int lowest = std::max(0, active - bufferCount_ + 1);
  const int highest = std::min(active, std::max(0, dataSet->recordCount_ - bufferCount_));
  firstRecord_ = std::clamp(followed, lowest, std::max(lowest, highest));
  return firstRecord_ - followed;
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  // Handled even while inactive, because this event is how the link becomes active.
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
      UpdateRange(0);
      DataSetChanged();
      break;
    case deDataSetScroll:
      // |info| is how far the ring moved; the hook gets the correction that UpdateRange adds on
      // top of it.
      DataSetScrolled(UpdateRange(static_cast<int>(info)));
      break;
    case deLayoutChange:
      UpdateRange(0);
      LayoutChanged();
      break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField**>(info)); break;
    default: break;
  }
}
