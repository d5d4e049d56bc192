// The connection between one dataset and the data-aware controls showing it.
//
// Controls attach TDataLinks to a data source; the data source passes the
// dataset's data events on to them.  Neither side owns the other: each
// detaches itself when destroyed.
#pragma once

#include <functional>
#include <vector>

#include "framework/DbTypes.h"

class TDataLink;
class TDataSet;
class TField;

class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // A disabled source tells its links that the dataset is inactive.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Whether controls may put the dataset into edit mode by themselves.
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool value) { autoEdit_ = value; }
  // The dataset's state, or dsInactive without a dataset or when disabled.
  TDataSetState State() const { return state_; }

  // Raised for record changes and scrolls (field: the changed field or
  // null), and for every state change.
  std::function<void(TDataSource& source, TField* field)> OnDataChange;
  std::function<void(TDataSource& source)> OnStateChange;

  const std::vector<TDataLink*>& DataLinks() const { return dataLinks_; }

 private:
  friend class TDataSet;
  friend class TDataLink;

  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);
  void DataEvent(TDataEvent event, intptr_t info);
  void NotifyLinks(TDataEvent event, intptr_t info);
  // The largest buffer count the active links ask for.
  int MaxBufferCount() const;

  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> dataLinks_;
  bool enabled_ = true;
  bool autoEdit_ = true;
  TDataSetState state_ = dsInactive;
};
