// The dataset: an ordered set of records seen one current record at a time,
// with states, a ring of record buffers, navigation, bookmarks, editing,
// filtering, calculated fields and notification of data-aware controls.
//
// A concrete dataset (the table component, the in-memory test dataset)
// supplies records through the protected virtuals below; the framework keeps
// the buffers, the position flags and the state.
//
// The buffer ring.  Buffers 0 .. RecordCount-1 hold consecutive records in
// dataset order; ActiveBuffer() is the current record.  There are
// BufferCount buffers plus one spare that fetches land in, so that scrolling
// one record only rotates pointers.  BufferCount is the largest count any
// data link asks for (at least 1): a grid asks for its visible rows, a
// single-field control for one.  It never depends on the table's size.
//
// Scrolling.  MoveBy reports deDataSetScroll with the number of buffers the
// existing rows moved inside the ring (-1 per record fetched at the end of
// a full ring, +1 per record fetched in front); each data link turns that
// into the distance its own window moved (TDataLink).
//
// Control notification.  Every change is announced to the data sources and
// their links as a TDataEvent.  Between DisableControls and the matching
// EnableControls nothing is announced; EnableControls sends one
// deDataSetChange (plus deUpdateState if the state differs), so a scan of a
// million records costs the controls nothing.
//
// Subclasses must call Close() in their own destructor: the base destructor
// runs after the subclass is gone and cannot reach InternalClose or
// FreeRecordBuffer any more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/DbTypes.h"
#include "framework/TFieldDefs.h"
#include "framework/TFields.h"
#include "framework/TVariant.h"
#include "platform/Exception.h"
#include "platform/TStream.h"

class TDataSource;
class TField;

// Raises EDatabaseError with |message|, prefixed "Name: " when |dataSet|
// has a name.
[[noreturn]] void DatabaseError(const std::string& message, const TDataSet* dataSet = nullptr);

class TDataSet {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet& dataSet)>;
  using TFilterRecordEvent = std::function<void(TDataSet& dataSet, bool& accept)>;
  // |error| is the exception that ended the operation; set |action| to
  // daRetry to run it again, daAbort to end it silently (EAbort), daFail
  // (the default) to let the error go on.
  using TDataSetErrorEvent =
      std::function<void(TDataSet& dataSet, const Exception& error, TDataAction& action)>;

  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // A name for messages: errors then read "Name: text".
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- Opening and state
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool value);
  TDataSetState State() const { return state_; }
  bool Modified() const { return modified_; }

  // ---- Navigation
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves |distance| records (negative: backwards); answers how many it
  // moved, which is less at either end (where Eof or Bof becomes true).
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return activeRecord_ >= recordCount_; }
  // 1-based position in the dataset's order, as the subclass counts it; -1
  // when it cannot tell.
  int RecNo() { return GetRecNo(); }
  virtual void SetRecNo(int value);
  // Records in the dataset, as the subclass counts them; -1 when unknown.
  int RecordCount() { return GetRecordCount(); }
  // Rebuilds the buffer window around the cursor's record (see TResyncMode).
  void Resync(TResyncMode mode);
  // Re-reads the window from the data, keeping the current record.
  void Refresh();

  // ---- Bookmarks (whole: BookmarkSize bytes; empty = none)
  TBookmarkBytes GetBookmark();
  void GotoBookmark(const TBookmarkBytes& bookmark);
  virtual bool BookmarkValid(const TBookmarkBytes& bookmark);
  // <0, 0, >0 like a comparison.  The framework's version: two absent
  // bookmarks are equal, a present one comes before an absent one, and two
  // present ones compare equal (it knows no order; subclasses do).
  virtual int CompareBookmarks(const TBookmarkBytes& bookmark1, const TBookmarkBytes& bookmark2);
  int BookmarkSize() const { return bookmarkSize_; }

  // ---- Editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit or insert that was modified, cancels one that was
  // not; raises the closed-dataset error when closed.
  void CheckBrowseMode();
  bool CanModify() { return GetCanModify(); }
  // Asks the data links to write their pending control values (deUpdateRecord).
  void UpdateRecord();

  // ---- Control notification
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ != 0; }

  // ---- Filtering
  bool Filtered() const { return filtered_; }
  // While open: posts or cancels a pending change, stores the flag and
  // resyncs (the current record stays if it passes, else the next one
  // that does); subclasses need not resync again.  While closed: stores it.
  virtual void SetFiltered(bool value);

  // ---- Fields
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  TFields& Fields() { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  // By name, ignoring ASCII case.  FieldByName raises "Field 'X' not found".
  TField* FindField(std::string_view fieldName) const { return fields_.FindField(fieldName); }
  TField& FieldByName(std::string_view fieldName) const;
  // The fields named in "A;B;C" (blanks around names ignored), in that order;
  // raises the field-not-found error for a name no field has.
  void GetFieldList(std::vector<TField*>& list, std::string_view fieldNames) const;
  // Describes the fields of a closed dataset (InternalInitFieldDefs).
  void InitFieldDefs();

  // ---- Services the subclass overrides (public in the framework contract)
  // Moves to the first record whose named fields match |keyValues| (one
  // value, or an array with one element per field); answers whether one
  // matched.  Not found: the old record is current again.  The framework's
  // version is the linear scan of LocateRecord, with the scroll events.
  virtual bool Locate(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options);
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);
  // Native value of |field| in the current record (see TField); answers
  // whether it holds one.  The framework's version raises "not supported".
  virtual bool GetFieldData(TField* field, void* buffer);
  // Stores |buffer| (null: no value) and raises deFieldChange.
  virtual void SetFieldData(TField* field, const void* buffer);
  // Converts the zero-terminated |src| into |dest| (may be the same buffer)
  // towards the stored (|toOem|) or the display character set; answers the
  // length in |dest|.  Fields pass their own buffer for both, sized for the
  // field: a conversion must keep the length.  The framework's version
  // copies.
  virtual int Translate(const char* src, char* dest, bool toOem);

  // The active record's buffer (what fields read in browse, edit and insert
  // states); null while closed.  CalcBuffer(): the buffer whose calculated
  // fields are being computed.
  TRecordBuffer ActiveBuffer() const;
  // Outside dsCalcFields CalcBuffer() is the active buffer.
  TRecordBuffer CalcBuffer() const { return state_ == dsCalcFields ? calcBuffer_ : ActiveBuffer(); }
  // Bytes of the calculated area of every buffer (sum over the calculated
  // fields of 1 has-value byte + DataSize).
  int CalcFieldsSize() const { return calcFieldsSize_; }

  // ---- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TFilterRecordEvent OnFilterRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

 protected:
  // ---- The dataset contract: what a concrete dataset supplies
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalHandleException() {}
  virtual void InternalInitFieldDefs() = 0;
  virtual TRecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
  virtual int GetRecordSize() = 0;
  virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
  virtual void ClearCalcFields(TRecordBuffer /*buffer*/) {}
  virtual void GetBookmarkData(TRecordBuffer buffer, void* data) = 0;
  virtual void SetBookmarkData(TRecordBuffer buffer, const void* data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalGotoBookmark(const void* bookmark) = 0;
  virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
  virtual int GetRecNo() { return -1; }
  virtual int GetRecordCount() { return -1; }
  virtual void InternalInitRecord(TRecordBuffer /*buffer*/) {}
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalCancel() {}
  virtual void InternalRefresh() {}
  virtual void InternalPost() = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalAddRecord(const void* buffer, bool append) = 0;
  virtual bool GetCanModify() { return true; }

  // ---- Services for the concrete dataset
  void SetBookmarkSize(int size) { bookmarkSize_ = size; }
  void CheckActive() const;    // closed-dataset error when closed
  void CheckInactive() const;  // open-dataset error when open
  void CheckCanModify();       // read-only-dataset error
  // The cursor no longer stands on the record of any buffer.
  void CursorPosChanged() { currentRecord_ = -1; }
  // Puts the cursor on the active record (InternalSetToRecord & co).
  void UpdateCursorPos();
  // A temporary state (dsCalcFields, dsFilter, dsNewValue) without any
  // notification; restore with RestoreState.
  TDataSetState SetTempState(TDataSetState state);
  void RestoreState(TDataSetState state);
  void DoBeforeScroll();
  void DoAfterScroll();
  // Announces |event| to the data sources (unless controls are disabled).
  // For deFieldChange it also marks the record modified and recomputes the
  // calculated fields; |info| is then the TField*.
  void DataEvent(TDataEvent event, intptr_t info = 0);
  void SetModified(bool value) { modified_ = value; }
  // Computes the calculated fields of |buffer| (OnCalcFields in dsCalcFields
  // with CalcBuffer() = |buffer|).  Does nothing when there are none.
  void GetCalcFields(TRecordBuffer buffer);
  // Whether the fields were made from the field definitions at open (no
  // persistent fields existed), so InternalClose should destroy them.
  bool DefaultFields() const { return defaultFields_; }
  // Makes a field component for every field definition.
  void CreateFields();
  // Binds the fields to the definitions (numbers, calculated-area offsets,
  // type check) or unbinds them.  Raises field-not-found or type-mismatch.
  void BindFields(bool binding);
  void DestroyFields() { fields_.Clear(); }
  // Field definitions from the persistent data fields (to create a table).
  void InitFieldDefsFromFields();
  // Empties the buffer window; the cursor position is unknown afterwards.
  void ClearBuffers();
  // The linear scan behind Locate, without its scroll events: browse-mode
  // check, field list, key-shape check (a wrong shape answers false at
  // once), then First/Next with controls disabled, back to the old record
  // when nothing matches.
  bool LocateRecord(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options);
  // One field against one key as LocateRecord compares them: text fields
  // by bytes (ASCII case folded with loCaseInsensitive; a longer field text
  // starting with the key matches with loPartialKey when |isLastField|);
  // other types by variant equality.
  static bool FieldMatches(const TField& field, const TVariant& key, TLocateOptions options,
                           bool isLastField);

 private:
  friend class TDataSource;
  friend class TDataLink;

  // Data sources (not owned) and the buffer count their links ask for.
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  void UpdateBufferCount();
  void SetBufferCount(int count);

  // Ring operations.
  // Fetch one record after the last / before the first buffer.  |shift|
  // receives how far the existing rows moved in the ring (-1 when the ring
  // was full and rotated forwards, +1 for every record put in front).
  bool GetNextRecord(int* shift = nullptr);
  bool GetPriorRecord(int* shift = nullptr);
  int GetNextRecords();
  int GetPriorRecords();
  void SetCurrentRecord(int index);
  void MoveBuffer(int from, int to);
  void ActivateBuffers();
  void FreeBuffers();
  void SetState(TDataSetState state);
  void OpenCursor();
  void CloseCursor();
  void CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& errorEvent);
  void DoInternalPost() { InternalPost(); }
  void DoInternalDelete() { InternalDelete(); }
  void DoInternalEdit() { InternalEdit(); }
  void Notify(const TDataSetNotifyEvent& event) {
    if (event) event(*this);
  }
  void CheckRequiredFields();
  void BeginInsertAppend();
  void EndInsertAppend();
  void InitRecord(TRecordBuffer buffer);

  std::string name_;
  TDataSetState state_ = dsInactive;
  TFieldDefs fieldDefs_{this};
  TFields fields_{this};
  std::vector<TDataSource*> dataSources_;
  std::vector<TRecordBuffer> buffers_;  // bufferCount_ + 1 while open
  int bufferCount_ = 0;                 // buffers in the window while open
  int wantedBufferCount_ = 1;           // the largest count a link asks for
  int recordCount_ = 0;                 // buffers holding records
  int activeRecord_ = 0;
  int currentRecord_ = -1;              // buffer the cursor stands on
  TRecordBuffer calcBuffer_ = nullptr;
  int calcFieldsSize_ = 0;
  int bookmarkSize_ = 0;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool filtered_ = false;
  bool defaultFields_ = false;
  int disableCount_ = 0;
  TDataSetState disableState_ = dsInactive;
  TDataEvent enableEvent_ = deDataSetChange;
};
