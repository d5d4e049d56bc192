/*
 * Holds a memo in memory; a bmWrite stream hands itself to the dataset's StoreBlob on Flush, or on
 * release while a write is pending.
 */
#include "dataset/TDbfBlobStream.h"

#include "dataset/TDbfDataSet.h"
#include "platform/Exception.h"

TDbfBlobStream::TDbfBlobStream(TDbfDataSet* dataSet, TField* field, TBlobStreamMode mode)
    : Mode(mode), Field(field), dataSet_(dataSet) {}

// pending_ starts true, so a bmWrite stream released unflushed stores even without writes; errors
// go to BlobStoreFailed because a destructor cannot throw.
TDbfBlobStream::~TDbfBlobStream() {
  if (Mode != bmWrite || !pending_) return;
  try {
    Flush();
  } catch (const std::exception& error) {
    dataSet_->BlobStoreFailed(error.what());
  }
}

size_t TDbfBlobStream::Write(const void* buffer, size_t count) {
  pending_ = true;
  return TMemoryStream::Write(buffer, count);
}

void TDbfBlobStream::SetSize(int64_t size) {
  pending_ = true;
  TMemoryStream::SetSize(size);
}

void TDbfBlobStream::Flush() {
  if (Mode != bmWrite) return;
  dataSet_->StoreBlob(*this);
  // Cleared only after StoreBlob returns, so a failed store stays pending for release.
  pending_ = false;
}
