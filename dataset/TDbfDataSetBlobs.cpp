// The table component's memo streams.
#include <charconv>
#include <cstring>
#include <string>

#include "dataset/TDbfBlobStream.h"
#include "dataset/TDbfDataSet.h"
#include "dbf/EDbfFile.h"
#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"

namespace {

// The memo field's text as a block number; 0 when it is not a number.
int32_t BlockNumberOf(const char* text) {
  // Blanks are trimmed from both ends first, because from_chars accepts no blanks; any other
  // character left over makes the whole text 0. For example, "  12 " gives 12, while "12a" and an
  // empty text give 0.
  const char* end = text + std::strlen(text);
  while (text < end && *text == ' ') ++text;
  while (end > text && end[-1] == ' ') --end;
  int32_t value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) return 0;
  return value;
}

}  // namespace

std::unique_ptr<TStream> TDbfDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  CheckActive();
  // The new stream already holds the active record's memo, at position 0, when the caller gets it.
  auto stream = std::make_unique<TDbfBlobStream>(this, field, mode);
  LoadBlob(*stream);
  return stream;
}

void TDbfDataSet::LoadBlob(TDbfBlobStream& stream) {
  const int fieldNo = stream.Field ? stream.Field->FieldNo() : 0;
  // A field that is not one of the table's fields, such as a calculated field with a number of 0
  // or below, leaves the stream empty.
  if (fieldNo < 1 || fieldNo > dbfFile_->DbfFieldDefs().Count()) return;
  // The active record whatever the state; an empty dataset has none.
  if (!ActiveBuffer() || (IsEmpty() && State() != dsInsert)) return;
  const int32_t size = dbfFile_->DbfFieldDefs().Items(fieldNo - 1)->Size();
  // Room for the whole field plus a terminating zero, since ReadFieldValue writes the trimmed text
  // followed by a zero.
  std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  if (!dbfFile_->ReadFieldValue(fieldNo - 1, ftString, text.data(), ActiveBuffer() + kImageOffset))
    return;
  stream.BlockNo = BlockNumberOf(text.c_str());
  // Block 0 (a blank or non-numeric field) means the record has no memo yet. The stream stays
  // empty and its BlockNo stays 0.
  if (stream.BlockNo == 0 || !dbfFile_->MemoFile()) return;
  std::string memo;
  dbfFile_->MemoFile()->ReadMemo(stream.BlockNo, memo);
  // The qualified call writes straight into the memory buffer, with no virtual dispatch to
  // TDbfBlobStream's own Write.
  stream.TMemoryStream::Write(memo.data(), memo.size());
  // The memo's length as loaded is kept so that StoreBlob can hand it to WriteMemo.
  stream.LoadedSize = static_cast<int32_t>(memo.size());
  stream.SetPosition(0);
}

void TDbfDataSet::StoreBlob(TDbfBlobStream& stream) {
  CheckActive();
  const int fieldNo = stream.Field ? stream.Field->FieldNo() : 0;
  if (fieldNo < 1 || fieldNo > dbfFile_->DbfFieldDefs().Count())
    throw EDatabaseError("Field '" + (stream.Field ? stream.Field->FieldName() : std::string()) +
                         "' is not a memo field of table " + dbfFile_->FileName());
  if (!dbfFile_->MemoFile())
    throw EDbfFileError("Table " + dbfFile_->FileName() + " has no memo file");
  // Everything past the current position is cut off. For example, a 10-byte memo rewritten with 4
  // bytes from position 0 is stored as 4 bytes.
  stream.TMemoryStream::SetSize(stream.Position());
  const std::string data(reinterpret_cast<const char*>(stream.Memory()),
                         static_cast<size_t>(stream.Size()));
  int32_t block = stream.BlockNo;
  // WriteMemo may change the block number. The new number is kept in the stream and written into
  // the field through the codec as an integer.
  dbfFile_->MemoFile()->WriteMemo(block, stream.LoadedSize, data);
  stream.BlockNo = block;
  stream.LoadedSize = static_cast<int32_t>(data.size());
  dbfFile_->WriteFieldValue(fieldNo - 1, ftInteger, ActiveBuffer() + kImageOffset, &block);
  SetModified(true);
}
