#include "framework/TBlobField.h"

#include "framework/TDataSet.h"
#include "platform/TMemoryStream.h"

TBlobField::TBlobField(TDataSet* dataSet, TFieldType type) : TField(dataSet, type, 0) {}

std::string TBlobField::GetAsString() const {
  if (!GetData(nullptr)) return "";
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), bmRead);
  if (!stream) return "";
  stream->SetPosition(0);
  return stream->ReadToEnd();
}

TVariant TBlobField::GetAsVariant() const {
  if (IsNull()) return TVariant::Null();
  return TVariant(GetAsString());
}

int64_t TBlobField::BlobSize() const {
  if (!GetData(nullptr)) return 0;
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), bmRead);
  return stream ? stream->Size() : 0;
}

void TBlobField::SaveToStream(TStream& stream) const {
  const std::string bytes = GetAsString();
  stream.WriteBuffer(bytes.data(), bytes.size());
}

void TBlobField::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  SetAsString(stream.ReadToEnd());
}

void TBlobField::SetAsString(const std::string& value) {
  // The same checks as any write, before a stream is made: a blob stream
  // opened for writing stores into the memo file when it is released.
  CheckWritable();
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(this, bmWrite);
  stream->SetPosition(0);
  stream->WriteBuffer(value.data(), value.size());
  // Whatever lay beyond the new value goes.  Flush stores it now, so that a
  // store that fails raises here; a stream also stores when freed.
  stream->SetSize(static_cast<int64_t>(value.size()));
  stream->Flush();
  stream.reset();
}

void TBlobField::SetAsVariant(const TVariant& value) {
  if (value.IsClear())
    Clear();
  else
    SetAsString(value.ToString());
}

void TBlobField::Clear() { SetData(nullptr); }
