// TDataSet: editing.  The framework keeps the state and the edited buffer;
// the subclass initialises new buffers and writes finished records.  After
// every post, cancel or delete the window is rebuilt from the cursor
// (Resync), so it always shows what the data now holds.
#include "framework/TDataSet.h"

#include "framework/DbMessages.h"
#include "framework/EAbort.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"

void TDataSet::CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& errorEvent) {
  for (;;) {
    try {
      UpdateCursorPos();
      (this->*operation)();
      return;
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& error) {
      TDataAction action = daFail;
      if (errorEvent) errorEvent(*this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort();
      // daRetry: the handler fixed something; run the operation again.
    }
  }
}

void TDataSet::UpdateRecord() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError(DbMessages::NotEditing(), this);
  DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (state_ == dsEdit || state_ == dsInsert) {
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Notify(BeforeEdit);
  CheckOperation(&TDataSet::DoInternalEdit, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Notify(AfterEdit);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  Notify(BeforeInsert);
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    Notify(OnNewRecord);
  } catch (...) {
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync(0);
    throw;
  }
  // Values set by OnNewRecord are defaults, not the user's changes: an
  // untouched new record is cancelled, not posted, when the user leaves it.
  modified_ = false;
  DataEvent(deDataSetChange);
  Notify(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  const TBookmarkBytes current = GetBookmark();
  // The free buffer (or the spare) takes the active row's place; the rows
  // from there on move down one, and the last falls out when the ring is
  // full.
  MoveBuffer(recordCount_, activeRecord_);
  currentRecord_ = -1;
  const TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  // Where it was inserted: a cancel goes back there.
  if (!current.empty()) SetBookmarkData(buffer, current.data());
  if (recordCount_ < bufferCount_) ++recordCount_;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  const TRecordBuffer buffer = buffers_[0];
  InitRecord(buffer);
  // After the last record: fetching before it starts from the end.
  SetBookmarkFlag(buffer, bfEOF);
  recordCount_ = 1;
  activeRecord_ = 0;
  bof_ = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::CheckRequiredFields() {
  for (const auto& field : fields_)
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull())
      DatabaseError(DbMessages::FieldRequired(field->FieldName()), this);
}

void TDataSet::Post() {
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  Notify(BeforePost);
  CheckRequiredFields();
  CheckOperation(&TDataSet::DoInternalPost, OnPostError);
  SetState(dsBrowse);
  Resync(0);
  Notify(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  Notify(BeforeCancel);
  const bool scrolls = state_ == dsInsert;
  if (scrolls) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  SetState(dsBrowse);
  Resync(0);
  Notify(AfterCancel);
  if (scrolls) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  CheckCanModify();
  if (recordCount_ == 0) DatabaseError(DbMessages::DataSetEmpty(), this);
  DataEvent(deCheckBrowseMode);
  Notify(BeforeDelete);
  DoBeforeScroll();
  CheckOperation(&TDataSet::DoInternalDelete, OnDeleteError);
  SetState(dsBrowse);
  Resync(0);
  Notify(AfterDelete);
  DoAfterScroll();
}
