/*
 * Passes a dataset's data events on to the attached links and to OnDataChange. SetDataSet and
 * SetEnabled end in deUpdateState, which derives the state the links see and notifies only on a
 * change; other events are dropped while that state is dsInactive. Adding or removing a link makes
 * the dataset recount its buffers.
 */
#include "framework/TDataSource.h"

#include <algorithm>

#include "framework/TDataLink.h"
#include "framework/TDataSet.h"

TDataSource::~TDataSource() {
  while (!dataLinks_.empty()) dataLinks_.back()->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) dataSet_->AddDataSource(this);
  DataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  DataEvent(deUpdateState, 0);
}

void TDataSource::AddDataLink(TDataLink* link) {
  dataLinks_.push_back(link);
  if (dataSet_ != nullptr) dataSet_->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  dataLinks_.erase(std::remove(dataLinks_.begin(), dataLinks_.end(), link), dataLinks_.end());
  if (dataSet_ != nullptr) dataSet_->UpdateBufferCount();
}

int TDataSource::MaxBufferCount() const {
  int count = 0;
  // Zero without links; links asking for 1 and 10 give 10.
  for (const TDataLink* link : dataLinks_) count = std::max(count, link->BufferCount());
  return count;
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info) {
  // By index: a link may detach itself (or another) while being told.
  for (size_t i = 0; i < dataLinks_.size(); ++i) dataLinks_[i]->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    // A disabled or unbound source reads as dsInactive, whatever the dataset's own state.
    const TDataSetState state = enabled_ && dataSet_ != nullptr ? dataSet_->State() : dsInactive;
    if (state == state_) return;
    state_ = state;
    NotifyLinks(deUpdateState, 0);
    if (OnStateChange) OnStateChange(*this);
    return;
  }
  if (state_ == dsInactive) return;
  NotifyLinks(event, info);
  switch (event) {
    case deFieldChange:
      // For this event |info| carries the changed field's pointer.
      if (OnDataChange) OnDataChange(*this, reinterpret_cast<TField*>(info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    default: break;
  }
}
