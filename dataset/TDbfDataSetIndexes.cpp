// The table component's record order: index selection and key ranges.
#include "dataset/DbfPaths.h"
#include "dataset/TDbfDataSet.h"
#include "dbf/TDbfCursor.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "platform/Paths.h"

void TDbfDataSet::SetIndexName(const std::string& name) {
  indexName_ = name;
  if (!dbfFile_) return;
  // This is the physical record the old order stood on, or record 1 when there is no cursor yet.
  const int32_t recNo = cursor_ ? cursor_->GetPhysicalRecNo() : 1;
  MakeCursor(name, recNo);
  if (State() == dsBrowse) Refresh();
}

void TDbfDataSet::MakeCursor(const std::string& indexName, int32_t recNo) {
  TIndexFile* index = nullptr;
  if (!indexName.empty())
    index = dbfFile_->FindIndexFile(ChangeFileExt(CompleteFileName(absolutePath_, indexName), ".NDX"));
  // Freeing the old cursor first also removes a previous index's key filter before a new one is
  // installed.
  FreeCursor();
  if (index) {
    auto cursor = std::make_unique<TIndexCursor>(index);
    // Every entry the index walk may stop on goes through IndexRangeCheck, which applies
    // BracketLow and BracketHigh.
    cursor->KeyFilter = [this](const uint8_t* previousKey, const uint8_t* key, bool isFirst,
                               bool isLast, bool& accept) {
      IndexRangeCheck(previousKey, key, isFirst, isLast, accept);
    };
    cursor_ = std::move(cursor);
  } else {
    cursor_ = std::make_unique<TDbfCursor>(dbfFile_);
  }
  cursor_->SetPhysicalRecNo(recNo);
}

void TDbfDataSet::FreeCursor() {
  if (auto* indexCursor = dynamic_cast<TIndexCursor*>(cursor_.get()))
    indexCursor->IndexFile()->SetKeyFilter(nullptr);
  cursor_.reset();
}

void TDbfDataSet::SetBracketLow(const std::string& value) {
  keyRange_.Low = value;
  // Refresh raises on a closed dataset only after the new bound has been stored.
  Refresh();
}

void TDbfDataSet::SetBracketHigh(const std::string& value) {
  keyRange_.High = value;
  Refresh();
}

void TDbfDataSet::IndexRangeCheck(const uint8_t* previousKey, const uint8_t* key,
                                  bool /*isFirst*/, bool /*isLast*/, bool& accept) {
  // With no cursor, or no bounds, every key passes. With a physical-order cursor, accept is left
  // as the caller set it.
  if (!cursor_ || keyRange_.Unbounded()) {
    accept = true;
    return;
  }
  if (const auto* indexCursor = dynamic_cast<const TIndexCursor*>(cursor_.get()))
    accept = keyRange_.Accepts(*indexCursor->IndexFile(), previousKey, key);
}
