// The base of every data-aware control's link to a data source.
//
// A link sees a window of BufferCount consecutive records of the dataset's
// buffer ring: row 0 .. RecordCount()-1, of which ActiveRecord() is the
// current record.  The window follows the current record with as little
// movement as possible: it moves only when the current record would leave
// it, and DataSetScrolled(distance) then says by how many rows it moved
// (positive: towards the end), so a grid can scroll its pixels instead of
// redrawing everything.  After a jump (First, Last, Locate, Resync ...) the
// window is rebuilt and DataSetChanged is called instead.
//
// To read row i (for example while drawing), a grid sets ActiveRecord(i),
// reads the fields and sets the old value back.  That only switches the
// buffer the fields read; the dataset's cursor does not move.
#pragma once

#include <cstdint>

#include "framework/DbTypes.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  // The source is enabled and its dataset open.
  bool Active() const { return active_; }
  // The dataset is in edit or insert mode (and the link is active).
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);

  // Rows the control shows; the dataset's ring grows to the largest count.
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);
  // The current record's row in the window.
  int ActiveRecord() const;
  // Switches the buffer the fields read to row |row| (see above).
  void SetActiveRecord(int row);
  // Rows of the window that hold records.
  int RecordCount() const;
  // Moves the dataset's current record; answers the distance moved.
  int MoveBy(int distance);
  // Puts the dataset into edit mode if it is not already (when the source
  // allows it); answers whether it is editing now.
  bool Edit();
  // Calls UpdateData if the control has a pending value.
  void UpdateRecord();

 protected:
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  virtual void RecordChanged(TField* /*field*/) {}
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  // The control writes its pending value into the field now.
  virtual void UpdateData() {}
  // |*field| should take the focus; the control that shows it sets it null.
  virtual void FocusControl(TField** /*field*/) {}
  // The dataset is about to leave edit mode: close in-place editors.
  virtual void CheckBrowseMode() {}

 private:
  friend class TDataSource;
  friend class TDataSet;

  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  void SetActive(bool value);
  void SetEditing(bool value);
  // Follows a shift of the ring by |shift| buffers and keeps the current
  // record inside the window; answers how far the window moved in rows.
  int UpdateRange(int shift);

  TDataSource* dataSource_ = nullptr;
  int bufferCount_ = 1;
  int firstRecord_ = 0;  // the dataset buffer shown in row 0
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
};
