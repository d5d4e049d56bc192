// TDataSet: opening and closing, state, events and control notification,
// and the field services.  The buffer ring and navigation are in
// TDataSetBuffers.cpp, editing in TDataSetEditing.cpp, Locate in
// TDataSetLocate.cpp.
#include "framework/TDataSet.h"

#include <algorithm>

#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"
#include "framework/TDataSource.h"
#include "framework/TField.h"

// Always throws, so callers may treat it as the end of the path; the dataset's name is added as a
// "Name: " prefix only when the dataset is given and named.
void DatabaseError(const std::string& message, const TDataSet* dataSet) {
  if (dataSet != nullptr && !dataSet->Name().empty()) throw EDatabaseError(dataSet->Name() + ": " + message);
  throw EDatabaseError(message);
}

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // The subclass has closed (it must: see the header).  Should it not have,
  // the buffers cannot be freed through its FreeRecordBuffer any more; at
  // least no data source may keep pointing here.
  state_ = dsInactive;
  while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
}

// ---- Opening and closing

void TDataSet::SetActive(bool value) {
  // Opening announces the browse state before AfterOpen, and fires AfterScroll only when a record
  // was fetched; closing announces the inactive state before the buffers are freed, so links stop
  // reading them first.
  if (Active() == value) return;
  if (value) {
    Notify(BeforeOpen);
    OpenCursor();
    SetState(dsBrowse);
    Notify(AfterOpen);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    Notify(BeforeClose);
    SetState(dsInactive);
    CloseCursor();
    Notify(AfterClose);
  }
}

void TDataSet::OpenCursor() {
  // Decided before InternalOpen: it records whether any fields existed before the open, not
  // whether the subclass created some during it.
  defaultFields_ = fields_.Count() == 0;
  try {
    InternalOpen();
    // Uses the largest count the links asked for, as recorded by UpdateBufferCount while the
    // dataset was closed.
    SetBufferCount(wantedBufferCount_);
    ClearBuffers();
    GetNextRecords();
    // GetNextRecords cleared bof_ through ActivateBuffers; right after opening, the current record
    // is the first one, so it is set again.
    bof_ = true;
  } catch (...) {
    // InternalClose also runs after a failed open: it releases whatever the
    // subclass got hold of before the failure.
    try {
      CloseCursor();
    } catch (...) {
    }
    // The open's own exception goes on; a failure while closing again is swallowed so that it
    // cannot replace it.
    throw;
  }
}

void TDataSet::CloseCursor() {
  // Buffers go first: FreeRecordBuffer may still need what InternalClose
  // releases.
  FreeBuffers();
  // It pointed into buffers that were just freed.
  calcBuffer_ = nullptr;
  InternalClose();
  defaultFields_ = false;
  modified_ = false;
}

void TDataSet::SetState(TDataSetState state) {
  // An unchanged state sends nothing; a real change also clears the modified flag, because the
  // record now belongs to another state.
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  DataEvent(deUpdateState);
}

// Returns the old state for RestoreState; no links hear of either change.
TDataSetState TDataSet::SetTempState(TDataSetState state) {
  const TDataSetState old = state_;
  state_ = state;
  return old;
}

void TDataSet::RestoreState(TDataSetState state) { state_ = state; }

// ---- Checks

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(DbMessages::DataSetClosed(), this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(DbMessages::DataSetOpen(), this);
}

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError(DbMessages::DataSetReadOnly(), this);
}

// ---- Events and notification

void TDataSet::DoBeforeScroll() { Notify(BeforeScroll); }
void TDataSet::DoAfterScroll() { Notify(AfterScroll); }

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deFieldChange) {
    const TField* field = reinterpret_cast<const TField*>(info);
    if (field != nullptr && field->FieldKind() == fkData) modified_ = true;
    // A changed value may change the calculated ones shown beside it.
    if (calcFieldsSize_ > 0 && (state_ == dsEdit || state_ == dsInsert)) GetCalcFields(ActiveBuffer());
  }
  // While controls are disabled, only closing or a layout change raises the pending event from
  // deDataSetChange to deLayoutChange; EnableControls sends it once.
  if (disableCount_ == 0) {
    // By index: a handler may detach a data source while we walk them.
    for (size_t i = 0; i < dataSources_.size(); ++i) dataSources_[i]->DataEvent(event, info);
  } else if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange) {
    enableEvent_ = deLayoutChange;
  }
}

void TDataSet::DisableControls() {
  if (disableCount_ == 0) {
    disableState_ = state_;
    enableEvent_ = deDataSetChange;
  }
  // Calls nest: after two DisableControls, one EnableControls still sends nothing.
  ++disableCount_;
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ != 0) return;
  if (disableState_ != state_) DataEvent(deUpdateState);
  // Nothing is sent when the dataset was closed at either end of the disabled stretch.
  if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableEvent_);
}

void TDataSet::AddDataSource(TDataSource* source) {
  dataSources_.push_back(source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
  UpdateBufferCount();
}

// For example, sources asking for 1 and 20 rows give 20; the ring is resized only while open,
// otherwise OpenCursor uses the stored count.
void TDataSet::UpdateBufferCount() {
  int wanted = 1;
  for (const TDataSource* source : dataSources_) wanted = std::max(wanted, source->MaxBufferCount());
  wantedBufferCount_ = wanted;
  if (!buffers_.empty() && wanted != bufferCount_) {
    SetBufferCount(wanted);
    DataEvent(deDataSetChange);
  }
}

// ---- Calculated fields

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  if (calcFieldsSize_ == 0) return;
  // The old state and buffer are saved so that nested calculations, and an exception from
  // OnCalcFields, leave them as they were.
  const TDataSetState saveState = state_;
  const TRecordBuffer saveBuffer = calcBuffer_;
  state_ = dsCalcFields;
  calcBuffer_ = buffer;
  try {
    ClearCalcFields(buffer);
    if (OnCalcFields) OnCalcFields(*this);
  } catch (...) {
    state_ = saveState;
    calcBuffer_ = saveBuffer;
    throw;
  }
  state_ = saveState;
  calcBuffer_ = saveBuffer;
}

// ---- Fields

TField& TDataSet::FieldByName(std::string_view fieldName) const {
  TField* field = fields_.FindField(fieldName);
  if (field == nullptr) DatabaseError(DbMessages::FieldNotFound(std::string(fieldName)), this);
  return *field;
}

void TDataSet::GetFieldList(std::vector<TField*>& list, std::string_view fieldNames) const {
  list.clear();
  size_t pos = 0;
  // The loop runs while pos <= size so that the piece after the last ';' is read; "A; ;B" gives A
  // and B, and an empty string gives an empty list.
  while (pos <= fieldNames.size()) {
    size_t end = fieldNames.find(';', pos);
    if (end == std::string_view::npos) end = fieldNames.size();
    std::string_view name = fieldNames.substr(pos, end - pos);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) list.push_back(&FieldByName(name));
    pos = end + 1;
  }
}

void TDataSet::InitFieldDefs() {
  if (!Active()) InternalInitFieldDefs();
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) fieldDefs_[i].CreateField(this);
}

void TDataSet::BindFields(bool binding) {
  calcFieldsSize_ = 0;
  int calcCount = 0;
  for (const auto& owned : fields_) {
    TField& field = *owned;
    if (!binding) {
      field.fieldNo_ = 0;
      field.offset_ = 0;
      continue;
    }
    if (field.FieldKind() == fkCalculated) {
      // Calculated fields get -1, -2, ... and packed offsets: two of DataSize 4 and 8 lie at 0 and
      // 5, and the area takes 14 bytes, each with a leading has-value byte.
      field.fieldNo_ = -(++calcCount);
      field.offset_ = calcFieldsSize_;
      calcFieldsSize_ += 1 + field.DataSize();
      continue;
    }
    const TFieldDef* def = fieldDefs_.Find(field.FieldName());
    if (def == nullptr) DatabaseError(DbMessages::FieldNotFound(field.FieldName()), this);
    if (def->DataType() != field.DataType())
      DatabaseError(DbMessages::FieldTypeMismatch(field.FieldName(), field.DataType(), def->DataType()), this);
    // The dataset writes a string value of the definition's size into the
    // field's buffer: a field of another size would be overrun or cut.
    if (field.DataType() == ftString && def->Size() != field.Size())
      DatabaseError("Size mismatch for field '" + field.FieldName() + "', expecting: " +
                        std::to_string(field.Size()) + " actual: " + std::to_string(def->Size()),
                    this);
    field.fieldNo_ = def->FieldNo();
    field.offset_ = 0;
  }
}

void TDataSet::InitFieldDefsFromFields() {
  // Only data fields become definitions; calculated ones have nothing stored.
  fieldDefs_.Clear();
  for (const auto& field : fields_)
    if (field->FieldKind() == fkData) fieldDefs_.Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
}

// ---- Defaults of the overridable services

bool TDataSet::Locate(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options) {
  DoBeforeScroll();
  const bool found = LocateRecord(keyFields, keyValues, options);
  // AfterScroll fires only on a match, although BeforeScroll always did.
  if (found) DoAfterScroll();
  return found;
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField*, TBlobStreamMode) {
  DatabaseError(DbMessages::NotSupported(), this);
}

bool TDataSet::GetFieldData(TField*, void*) { DatabaseError(DbMessages::NotSupported(), this); }

void TDataSet::SetFieldData(TField*, const void*) { DatabaseError(DbMessages::NotSupported(), this); }

int TDataSet::Translate(const char* src, char* dest, bool) {
  if (src == nullptr || dest == nullptr) return 0;
  size_t length = 0;
  while (src[length] != 0) ++length;
  // The terminator is copied too (length + 1); converting in place needs no copy.
  if (src != dest) std::copy(src, src + length + 1, dest);
  return static_cast<int>(length);
}

void TDataSet::SetFiltered(bool value) {
  // A pending edit is posted or cancelled under the old filter before the flag changes, then the
  // window is rebuilt around the cursor.
  if (Active()) {
    CheckBrowseMode();
    filtered_ = value;
    Resync(0);
  } else {
    filtered_ = value;
  }
}

// The base version ignores the value; subclasses that can position by number override it.
void TDataSet::SetRecNo(int) {}
