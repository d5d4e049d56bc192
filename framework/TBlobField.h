// A binary column whose value lives outside the record (a memo file).  No
// native form: GetData only reports presence.  The value travels through
// the dataset's CreateBlobStream: AsString reads a bmRead stream whole,
// SetAsString writes a bmWrite stream, which stores when it is released.
// Also the base of the memo and graphic columns.
#pragma once

#include <memory>

#include "framework/TField.h"
#include "platform/TStream.h"

class TBlobField : public TField {
 public:
  explicit TBlobField(TDataSet* dataSet = nullptr) : TBlobField(dataSet, ftBlob) {}

  int DataSize() const override { return 0; }
  bool IsBlob() const override { return true; }
  // The value's bytes into |stream| / from |stream| (written from its start).
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
  // Blob size in bytes (reads the value).
  int64_t BlobSize() const;
  void SetAsString(const std::string& value) override;
  void SetAsVariant(const TVariant& value) override;
  void Clear() override;

 protected:
  TBlobField(TDataSet* dataSet, TFieldType type);
  std::string GetAsString() const override;
  TVariant GetAsVariant() const override;
  std::string GetDisplayText() const override { return "(BLOB)"; }
};
