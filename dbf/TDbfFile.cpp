#include "dbf/TDbfFile.h"

#include <cstring>
#include <limits>

#include "dbf/ByteOrder.h"
#include "dbf/DbfFieldCodec.h"
#include "dbf/DbfMessages.h"
#include "dbf/EDbfFile.h"
#include "dbf/TDBTFile.h"
#include "dbf/TIndexFile.h"
#include "platform/LocalDate.h"
#include "platform/Paths.h"

namespace {

constexpr int kPrefixSize = 32;
constexpr int kLongPrefixSize = 68;
constexpr int kShortDescriptorSize = 32;
constexpr int kLongDescriptorSize = 48;
constexpr int kMaxFieldCount = 4095;
constexpr int kMaxCreatedFieldCount = 2046;  // 32 * 2046 + 33 is the last that fits 16 bits
constexpr uint8_t kTerminator = 0x0D;
constexpr uint8_t kEndMark = 0x1A;
constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionWithMemo = 0x8B;
// Opens of a table that is replaced under them each time (see the constructor).
constexpr int kOpenAttempts = 5;
// Records and the end mark must lie within the signed 32-bit offsets.
constexpr int64_t kMaxTableBytes = std::numeric_limits<int32_t>::max();

// 0 for version bytes the engine does not know.
uint8_t KnownLevel(uint8_t version) {
  switch (version) {
    case 0x03: return 3;
    case 0x04: return 5;
    case 0x30: return 7;
    case 0x7B: return 3;
    case 0x83: return 2;
    case 0x8B: return 3;
    case 0x8C: return 5;
    case 0x8E: return 3;
    case 0xF5: return 6;
    default: return 0;
  }
}

bool HasLongDescriptors(uint8_t level) { return level >= 5; }

// The name bytes before the first zero byte, at most |width| of them.
std::string DescriptorName(const uint8_t* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return UpperCaseAscii(std::string(reinterpret_cast<const char*>(p), n));
}

}  // namespace

uint8_t TDbfFile::FormatLevelOf(uint8_t version) {
  const uint8_t level = KnownLevel(version);
  return level ? level : 3;
}

bool TDbfFile::IsKnownVersion(uint8_t version) { return KnownLevel(version) != 0; }

uint32_t SwapInt32(uint32_t value) { return __builtin_bswap32(value); }
uint64_t SwapInt64(uint64_t value) { return __builtin_bswap64(value); }

// A replacement of the table (selvdbf import --force) moves the old table
// aside first, then the old memo file, then puts the new memo file and last
// the new table in place.  An open that slips in between could pair the old
// table with the new memo file, whose blocks hold other memos.  So once the
// memo file is open the table's path must still name the table file opened:
// then the memo file was opened before the replacement began.  Otherwise
// both are opened again.
TDbfFile::TDbfFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly)
    : TPagedFile(fileName, createNew, autoCreate, readOnly) {
  for (int attempt = 1;; ++attempt) {
    try {
      OpenStructure();
      if (!memoFile_ || CreateNew() || StillAtPath()) return;
    } catch (const Exception&) {
      // A damaged table, or a memo file missing for good, stays refused.
      if (CreateNew() || StillAtPath() || attempt == kOpenAttempts) throw;
    }
    if (attempt == kOpenAttempts)
      throw EDbfFileError("Table " + FileName() + " was replaced " + std::to_string(kOpenAttempts) +
                          " times while it was being opened; try again");
    memoFile_.reset();
    Reopen();
  }
}

// Index files and the memo file close with their owners; nothing is written.
TDbfFile::~TDbfFile() = default;

uint16_t TDbfFile::HeaderWord(int offset) const {
  if (offset + 2 > HeaderSize()) return 0;
  return static_cast<uint16_t>(Header()[offset] | Header()[offset + 1] << 8);
}

void TDbfFile::SetHeaderWord(int offset, uint16_t value) {
  if (offset + 2 > HeaderSize()) return;
  Header()[offset] = static_cast<uint8_t>(value);
  Header()[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void TDbfFile::OpenStructure() {
  if (CreateNew()) {
    formatLevel_ = 3;
    return;
  }
  SetHeaderSize(kPrefixSize);
  formatLevel_ = FormatLevelOf(Header()[0]);
  const uint16_t recordLength = HeaderWord(10);
  const uint16_t headerLength = HeaderWord(8);
  SetRecordSize(recordLength);
  SetHeaderSize(headerLength);
  if (HeaderSize() == 0 || RecordSize() == 0) {
    SetHeaderSize(0);
    SetRecordSize(0);
    SetRecordCount(0);
    return;
  }
  // Only whole descriptors are read: a file that ends right after them,
  // without the terminator, loses nothing.
  const int start = HasLongDescriptors(formatLevel_) ? kLongPrefixSize : kPrefixSize;
  const int size = HasLongDescriptors(formatLevel_) ? kLongDescriptorSize : kShortDescriptorSize;
  const int needed = HeaderSize() > start ? HeaderSize() - (HeaderSize() - start) % size : HeaderSize();
  if (Stream()->Size() < needed)
    throw EDbfFileError("The header of table " + FileName() + " is cut short: it claims " +
                        std::to_string(HeaderSize()) + " bytes, the file holds " +
                        std::to_string(Stream()->Size()));
  // Unit offsets are signed 32-bit: records beyond 2 GiB cannot be reached,
  // and counting them would overflow the record numbers after the last.
  const int64_t recordBytes = Stream()->Size() - HeaderSize();
  if (recordBytes > 0 && recordBytes / RecordSize() * RecordSize() + HeaderSize() > kMaxTableBytes)
    throw EDbfFileError("Table " + FileName() + " is too large: its records end at byte " +
                        std::to_string(recordBytes / RecordSize() * RecordSize() + HeaderSize()) +
                        ", beyond the " + std::to_string(kMaxTableBytes) +
                        " bytes (2 GiB) a table can address");
  // The stored count is only a hint: the file size says how many records
  // there are.  Headers too short to hold a count are refused below.
  const int32_t count = GetRecordCount();
  if (HeaderSize() >= 8 && LoadInt32(Header() + 4) != count)
    StoreInt32(Header() + 4, static_cast<uint32_t>(count));
  ReadFieldDescriptors();
  if (HasMemoFields()) OpenMemoFile(".dbt", 0);
}

void TDbfFile::ReadFieldDescriptors() {
  fieldDefs_.Clear();
  const bool longForm = HasLongDescriptors(formatLevel_);
  const int start = longForm ? kLongPrefixSize : kPrefixSize;
  const int size = longForm ? kLongDescriptorSize : kShortDescriptorSize;
  // After opening, the header size is the header length word.
  const int headerLength = HeaderSize();
  const int count = (headerLength - start) / size;
  if (count < 1 || count > kMaxFieldCount) throw EDbfFileError(DbfMessages::InvalidFieldCount(count));

  // The descriptors lie inside the header area, which was loaded whole (and
  // zero-filled where the file is shorter), so they are read from memory.
  int32_t offset = 1;
  for (int n = 0; n < count; ++n) {
    const uint8_t* d = Header() + start + n * size;
    TDbfFieldDef* def = fieldDefs_.Add();
    def->Offset = offset;
    const uint8_t length = longForm ? d[33] : d[16];
    const uint8_t decimals = longForm ? d[34] : d[17];
    def->SetFieldName(DescriptorName(d, longForm ? 32 : 11));
    def->SetSize(length);
    def->SetPrec(decimals);
    def->SetNativeFieldType(static_cast<char>(longForm ? d[32] : d[11]));
    if (longForm) def->NextAutoInc = LoadInt32(d + 42);
    offset += length;
  }
  if (offset > std::numeric_limits<uint16_t>::max())
    throw EDbfFileError("The fields of table " + FileName() + " add up to " +
                        std::to_string(offset) + " bytes, more than a record can hold");
  if (offset != HeaderWord(10)) SetHeaderWord(10, static_cast<uint16_t>(offset));
  SetRecordSize(offset);
  CheckFieldBounds();
}

void TDbfFile::CheckFieldBounds() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TDbfFieldDef* def = fieldDefs_.Items(i);
    if (def->Size() < 0 || def->Offset + def->Size() > RecordSize())
      throw EDbfFileError("Field " + def->FieldName() + " of table " + FileName() +
                          " does not fit its record: type '" +
                          std::string(1, def->NativeFieldType() ? def->NativeFieldType() : '?') +
                          "' needs " + std::to_string(def->Size()) + " bytes");
  }
}

void TDbfFile::OpenMemoFile(const std::string& extension, int32_t blockSize) {
  const std::string path = ChangeFileExt(PathName(), ExtensionLike(PathName(), extension));
  memoFile_ = std::make_unique<TDBTFile>(path, CreateNew(), AutoCreate(), ReadOnly(), blockSize,
                                         formatLevel_);
}

bool TDbfFile::HasMemoFields() const {
  for (int i = 0; i < fieldDefs_.Count(); ++i)
    if (fieldDefs_.Items(i)->IsBlob()) return true;
  return false;
}

void TDbfFile::CreateTable(const TDbfFieldDefs& fieldDefs, const std::string& memoExtension,
                           int32_t memoBlockSize) {
  const int count = fieldDefs.Count();
  if (count < 1) throw EDbfFileError(DbfMessages::InvalidFieldCount(count));
  if (count > kMaxCreatedFieldCount)
    throw EDbfFileError("Cannot create table " + FileName() + " with " + std::to_string(count) +
                        " fields: its header would exceed 65535 bytes (at most " +
                        std::to_string(kMaxCreatedFieldCount) + " fields)");
  int64_t recordLength = 1;
  for (int i = 0; i < count; ++i) {
    const TDbfFieldDef* def = fieldDefs.Items(i);
    if (def->Size() < 0 || def->Size() > 255)
      throw EDbfFileError("Cannot create table " + FileName() + ": field " + def->FieldName() +
                          " has width " + std::to_string(def->Size()) +
                          " (it must be between 0 and 255)");
    recordLength += def->Size();
  }
  if (recordLength > std::numeric_limits<uint16_t>::max())
    throw EDbfFileError("Cannot create table " + FileName() + ": its record length " +
                        std::to_string(recordLength) + " exceeds 65535 bytes");
  const int headerLength = kPrefixSize * count + kPrefixSize + 1;

  // The structure replaces whatever the file held: leftover bytes of an older,
  // longer header would otherwise be counted as records.
  Stream()->SetSize(0);
  std::vector<uint8_t> header(static_cast<size_t>(headerLength), 0);
  // The memo file holds dBase IV memo blocks (length-prefixed), which other
  // programs look for only under the version byte that says so.
  bool memos = false;
  for (int i = 0; i < count; ++i) memos = memos || fieldDefs.Items(i)->IsBlob();
  header[0] = memos ? kVersionWithMemo : kVersionPlain;
  header[8] = static_cast<uint8_t>(headerLength);
  header[9] = static_cast<uint8_t>(headerLength >> 8);
  header[10] = static_cast<uint8_t>(recordLength);
  header[11] = static_cast<uint8_t>(recordLength >> 8);

  fieldDefs_.Clear();
  int32_t offset = 1;
  for (int i = 0; i < count; ++i) {
    const TDbfFieldDef* given = fieldDefs.Items(i);
    uint8_t* d = header.data() + kPrefixSize * (i + 1);
    const std::string& name = given->FieldName();
    std::memcpy(d, name.data(), std::min<size_t>(name.size(), 10));
    d[11] = static_cast<uint8_t>(given->NativeFieldType());
    d[16] = static_cast<uint8_t>(given->Size());
    d[17] = static_cast<uint8_t>(given->Prec());
    TDbfFieldDef* def = fieldDefs_.Add();
    def->SetFieldName(name);
    def->SetSize(given->Size());
    def->SetPrec(given->Prec());
    def->SetNativeFieldType(given->NativeFieldType());
    def->Offset = offset;
    offset += given->Size();
  }
  header[static_cast<size_t>(headerLength) - 1] = kTerminator;
  Stream()->WriteAt(0, header.data(), header.size());

  SetRecordSize(static_cast<int32_t>(recordLength));
  SetHeaderSize(0);  // forces the reload below even when the length is unchanged
  SetHeaderSize(headerLength);
  WriteHeader();

  if (HasMemoFields() && !memoFile_) OpenMemoFile(memoExtension, memoBlockSize);
}

void TDbfFile::SetRecordSize(int32_t size) {
  if (size != RecordSize()) recordBuffer_.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  TPagedFile::SetRecordSize(size);
}

void TDbfFile::WriteHeader() {
  if (HeaderSize() < kPrefixSize) return;
  const TLocalDate today = LocalDate();
  Header()[1] = static_cast<uint8_t>(today.Year - 1900);
  Header()[2] = static_cast<uint8_t>(today.Month);
  Header()[3] = static_cast<uint8_t>(today.Day);
  const int32_t count = GetRecordCount();
  StoreInt32(Header() + 4, static_cast<uint32_t>(count));
  TPagedFile::WriteHeader();
  if (HasLongDescriptors(formatLevel_)) WriteAutoIncValues();
  // Seeking to unit count + 1 would ask for a whole record there; the end
  // mark is one byte.
  const int64_t end = int64_t{count} * RecordSize() + HeaderSize();
  if (end < kMaxTableBytes) Stream()->WriteAt(end, &kEndMark, 1);
}

void TDbfFile::WriteAutoIncValues() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TDbfFieldDef* def = fieldDefs_.Items(i);
    if (def->NativeFieldType() != '+') continue;
    const int at = kLongPrefixSize + kLongDescriptorSize * i + 42;
    if (at + 4 > HeaderSize()) continue;
    if (LoadInt32(Header() + at) == def->NextAutoInc) continue;
    StoreInt32(Header() + at, static_cast<uint32_t>(def->NextAutoInc));
    Stream()->WriteAt(at, Header() + at, 4);
  }
}

void TDbfFile::InitRecord(uint8_t* buffer) {
  std::memset(buffer, 0x20, static_cast<size_t>(RecordSize()));
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TDbfFieldDef* def = fieldDefs_.Items(i);
    switch (def->NativeFieldType()) {
      case '@':
      case 'I':
      case 'O':
        std::memset(buffer + def->Offset, 0, static_cast<size_t>(def->Size()));
        break;
      case '+': {
        const uint32_t stored = SwapInt32(static_cast<uint32_t>(def->NextAutoInc) ^ 0x80000000u);
        std::memcpy(buffer + def->Offset, &stored, 4);
        break;
      }
      default:
        break;
    }
  }
}

void TDbfFile::AppendRecord(const uint8_t* image) {
  const int64_t end = (int64_t{GetRecordCount()} + 1) * RecordSize() + HeaderSize();
  if (end >= kMaxTableBytes)
    throw EDbfFileError("Table " + FileName() + " is full: another record would end at byte " +
                        std::to_string(end) + ", beyond the " + std::to_string(kMaxTableBytes) +
                        " bytes (2 GiB) a table can address");
  const int32_t n = GetRecordCount() + 1;
  WriteRecord(n, image);
  for (auto& index : indexFiles_) index->AddKey(n, image);
  AdvanceAutoIncValues();
}

void TDbfFile::UpdateRecord(int32_t n, const uint8_t* image) {
  if (!indexFiles_.empty()) ReadRecord(n, recordBuffer_.data());
  WriteRecord(n, image);
  for (auto& index : indexFiles_) index->ReplaceKey(n, recordBuffer_.data(), image);
}

void TDbfFile::AdvanceAutoIncValues() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    TDbfFieldDef* def = fieldDefs_.Items(i);
    if (def->NativeFieldType() == '+')
      def->NextAutoInc = static_cast<int32_t>(static_cast<uint32_t>(def->NextAutoInc) + 1u);
  }
}

bool TDbfFile::ReadFieldValue(int fieldIndex, TFieldType type, void* dest,
                              const uint8_t* record) const {
  return ::ReadFieldValue(*fieldDefs_.Items(fieldIndex), type, dest, record);
}

void TDbfFile::WriteFieldValue(int fieldIndex, TFieldType type, uint8_t* record,
                               const void* src) const {
  ::WriteFieldValue(*fieldDefs_.Items(fieldIndex), type, record, src);
}
