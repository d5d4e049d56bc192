#include "dbf/TIndexFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "dbf/ByteOrder.h"
#include "dbf/DbfFieldCodec.h"
#include "dbf/EDbfFile.h"
#include "dbf/TIndexPage.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

namespace {

constexpr int kRootOffset = 0;
constexpr int kLastPageOffset = 4;
constexpr int kKeyTypeOffset = 9;
constexpr int kKeyLengthOffset = 12;
constexpr int kMaxKeysOffset = 14;
constexpr int kEntrySizeOffset = 18;
constexpr int kNameOffset = 24;
constexpr int kNameWritten = 255;
constexpr int kNameRead = 232;
constexpr int32_t kEntryBytesPerPage = 504;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

uint64_t LoadBigEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

double LoadDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void StoreDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(bits >> (8 * i));
}

double DoubleFromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// ASCII letters fold to upper case; every other byte, Thai letters included,
// compares by its code.
const std::array<uint8_t, 256> kFold = [] {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return t;
}();

int32_t SaturatedProduct(int64_t a, int64_t b) {
  const int64_t p = a * b;
  return p > kInt32Max ? kInt32Max : static_cast<int32_t>(p);
}

}  // namespace

std::string TIndexFile::KeyFieldTooLong(const std::string& fieldName, int32_t length) {
  return "Index key field \"" + fieldName + "\" is " + std::to_string(length) +
         " bytes long (an index key can't be more than " + std::to_string(kMaxKeyLength) +
         " bytes).";
}

TIndexFile::TIndexFile(const std::string& fileName, bool createNew, bool autoCreate,
                       bool readOnly)
    : TPagedFile(fileName, createNew, autoCreate, readOnly) {
  SetHeaderSize(kPageSize);
  SetRecordSize(kPageSize);
  rootLevel_ = std::make_unique<TIndexPage>(this);
  ReadLayout();
  if (createNew) {
    ResetToEmpty();
    return;
  }
  // A file without pages has no tree to walk yet; its header is checked
  // once a key field is set.
  if (GetRecordCount() > 0) CheckLayout();
  rootLevel_->LoadPage(RootPageNo());
  BuildLevels();
}

// The chain goes first, then the file closes as a paged file does.
TIndexFile::~TIndexFile() { rootLevel_.reset(); }

void TIndexFile::ReadLayout() {
  keyType_ = Header()[kKeyTypeOffset];
  headerKeyLength_ = LoadUInt16(Header() + kKeyLengthOffset);
  maxKeys_ = LoadUInt16(Header() + kMaxKeysOffset);
  entrySize_ = LoadUInt16(Header() + kEntrySizeOffset);
}

// A header whose layout does not fit a page would have every entry access
// run off the page; it is refused instead.
void TIndexFile::CheckLayout() {
  const int32_t root = RootPageNo();
  const int32_t last = LastAllocatedPageNo();
  if (root < 1 || root > last)
    Damaged("its root page " + std::to_string(root) + " lies outside the allocated pages 1 to " +
            std::to_string(last));
  const int32_t pages = GetRecordCount();
  if (last < pages)
    Damaged("its last allocated page " + std::to_string(last) + " lies below the " +
            std::to_string(pages) + " pages in the file");
  if (!FloatKeys() && headerKeyLength_ < 1) Damaged("its key length is 0");
  const int32_t keyBytes = FloatKeys() ? 8 : headerKeyLength_;
  if (entrySize_ < keyBytes + 8)
    Damaged("entries of " + std::to_string(entrySize_) + " bytes cannot hold keys of " +
            std::to_string(keyBytes) + " bytes");
  // Both words reach 65535: their product needs more than 32 bits.
  if (maxKeys_ < 3 || int64_t{maxKeys_} * entrySize_ > kEntryBytesPerPage)
    Damaged(std::to_string(maxKeys_) + " entries of " + std::to_string(entrySize_) +
            " bytes per page do not fit a page");
}

void TIndexFile::Damaged(const std::string& what) const {
  throw EDbfFileError("Index file " + FileName() + " is damaged: " + what);
}

int32_t TIndexFile::RootPageNo() const { return LoadInt32(Header() + kRootOffset); }
int32_t TIndexFile::LastAllocatedPageNo() const { return LoadInt32(Header() + kLastPageOffset); }

void TIndexFile::SetHeaderInt32(int offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  uint8_t* p = Header() + offset;
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

void TIndexFile::WriteIndexHeader() {
  WriteHeader();
  ++pagesWritten_;
}

std::string TIndexFile::KeyFieldName() const {
  const uint8_t* name = Header() + kNameOffset;
  size_t n = 0;
  while (n < kNameRead && name[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(name), n);
}

void TIndexFile::ResetToEmpty() {
  SetHeaderInt32(kRootOffset, 1);
  SetHeaderInt32(kLastPageOffset, 1);
  WriteIndexHeader();
  GetRecordCount();
  SetRecordCount(1);
  rootLevel_->ReleaseLowerLevels();
  rootLevel_->ClearPage(1);
  BuildLevels();
}

void TIndexFile::InitHeader(char keyType, int32_t keyOffset, int32_t keyLength,
                            const std::string& keyFieldName, char fieldType) {
  if (keyLength < 1 || keyLength > kMaxKeyLength)
    throw EDbfFile(KeyFieldTooLong(keyFieldName, keyLength));
  SELV_ASSERT(keyOffset >= 0);
  uint8_t* h = Header();
  h[kKeyTypeOffset] = static_cast<uint8_t>(keyType);
  StoreUInt16(h + kKeyLengthOffset, static_cast<uint32_t>(keyLength));
  StoreUInt16(h + kEntrySizeOffset, static_cast<uint32_t>(keyLength + 8));
  SetHeaderInt32(kRootOffset, 1);
  SetHeaderInt32(kLastPageOffset, 1);
  h[8] = 0;
  h[10] = 0x00;
  h[11] = 0x58;
  h[23] = 0;
  StoreUInt16(h + kMaxKeysOffset, static_cast<uint32_t>(kEntryBytesPerPage / (keyLength + 8)));
  const std::string name = UpperCaseAscii(keyFieldName).substr(0, kNameWritten);
  std::memcpy(h + kNameOffset, name.data(), name.size());
  h[kNameOffset + name.size()] = 0;
  WriteIndexHeader();
  GetRecordCount();
  SetRecordCount(0);
  ReadLayout();
  rootLevel_->ReleaseLowerLevels();
  rootLevel_->ClearPage(1);
  BuildLevels();
  keyOffset_ = keyOffset;
  keyLength_ = keyLength;
  keyFieldType_ = fieldType;
  SizeKeyBuffers();
}

void TIndexFile::SetKeyField(int32_t keyOffset, int32_t keyLength, char fieldType) {
  SELV_ASSERT(keyOffset >= 0 && keyLength >= 0);
  if (keyLength > 0) {
    CheckLayout();
    if (!FloatKeys() && entrySize_ < keyLength + 8)
      Damaged("entries of " + std::to_string(entrySize_) +
              " bytes cannot hold the key field's " + std::to_string(keyLength) + " bytes");
  }
  keyOffset_ = keyOffset;
  keyLength_ = keyLength;
  keyFieldType_ = fieldType;
  SizeKeyBuffers();
}

void TIndexFile::SizeKeyBuffers() {
  const size_t size = static_cast<size_t>(std::max({keyLength_, headerKeyLength_, int32_t{8}}));
  keyBuffer_.assign(size, ' ');
  oldKeyBuffer_.assign(size, ' ');
}

bool TIndexFile::BinaryKeys() const {
  return keyFieldType_ == 'I' || keyFieldType_ == '+' || keyFieldType_ == 'O' ||
         keyFieldType_ == '@';
}

int TIndexFile::LevelCount() const {
  int n = 0;
  for (const TIndexPage* level = rootLevel_.get(); level; level = level->LowerLevel()) ++n;
  return n;
}

// ---- pages ----------------------------------------------------------------

void TIndexFile::ReadPage(int32_t n, uint8_t* page) {
  ReadRecord(n, page);
  ++pagesRead_;
  std::memset(page + kPageSize, 0, TIndexPage::kBufferSize - kPageSize);
  const int32_t count = LoadInt32(page);
  if (count < 0 || count > maxKeys_)
    Damaged("page " + std::to_string(n) + " claims " + std::to_string(count) +
            " entries; a page holds 0 to " + std::to_string(maxKeys_));
  // Entries of a leaf name records 1 to 2^31 - 2: the other numbers stand
  // for the positions before the first and after the last entry, and a walk
  // that met them would lose its place.
  if (LoadInt32(page + 4) == 0) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t recNo = LoadInt32(page + 4 + int64_t{i} * entrySize_ + 4);
      if (recNo < 1 || recNo == kAfterLastRecNo)
        Damaged("page " + std::to_string(n) + " names record " + std::to_string(recNo));
    }
  }
}

void TIndexFile::WritePageBytes(int32_t n, const uint8_t* page) {
  WriteRecord(n, page);
  ++pagesWritten_;
}

int32_t TIndexFile::AllocatePage() {
  const int64_t next = int64_t{LastAllocatedPageNo()} + 1;
  if (next < 1 || next * kPageSize + kPageSize > kInt32Max)
    Damaged("no further page can be allocated after page " +
            std::to_string(LastAllocatedPageNo()));
  SetHeaderInt32(kLastPageOffset, static_cast<int32_t>(next));
  WriteIndexHeader();
  return static_cast<int32_t>(next);
}

void TIndexFile::CheckChild(const TIndexPage& level, int32_t child) {
  if (child < 1 || child > PageCount())
    Damaged("page " + std::to_string(level.PageNo()) + " names child page " +
            std::to_string(child) + ", which is not in the file");
  for (const TIndexPage* l = &level; l; l = l->UpperLevel())
    if (l->PageNo() == child)
      Damaged("its child pages form a cycle through page " + std::to_string(child));
  if (level.Depth() >= kMaxLevels)
    Damaged("its tree is deeper than " + std::to_string(kMaxLevels) + " levels");
}

// ---- keys -----------------------------------------------------------------

int TIndexFile::CompareKeys(const uint8_t* key, const uint8_t* stored) const {
  if (FloatKeys()) {
    const double a = LoadDouble(key);
    const double b = LoadDouble(stored);
    if (std::isnan(a) || std::isnan(b)) return -1;
    return a > b ? 1 : (a < b ? -1 : 0);
  }
  if (BinaryKeys()) {
    const int c = std::memcmp(key, stored, static_cast<size_t>(keyLength_));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  for (int32_t i = 0; i < keyLength_; ++i) {
    const uint8_t a = kFold[key[i]];
    const uint8_t b = kFold[stored[i]];
    if (a != b) return a < b ? -1 : 1;
    if (stored[i] == 0) break;
  }
  return 0;
}

void TIndexFile::StoreKey(const uint8_t* key, uint8_t* entryKey) const {
  if (FloatKeys())
    std::memcpy(entryKey, key, 8);
  else if (BinaryKeys())
    std::memcpy(entryKey, key, static_cast<size_t>(headerKeyLength_));
  else
    CopyPaddedKey(key, entryKey, headerKeyLength_);
}

bool TIndexFile::Accepts(const uint8_t* previousKey, const uint8_t* key, bool isFirst,
                         bool isLast) const {
  if (!keyFilter_) return true;
  bool accept = false;
  keyFilter_(previousKey, key, isFirst, isLast, accept);
  return accept;
}

// Byte-coded fields are keyed over their full length, so they sort by value;
// text keys stop at a zero byte and are padded as they are stored, so that a
// record finds its own entry again.
const uint8_t* TIndexFile::BuildKey(const uint8_t* image, std::vector<uint8_t>& buffer) const {
  const uint8_t* field = image + keyOffset_;
  uint8_t* out = buffer.data();
  if (FloatKeys()) {
    StoreDouble(out, KeyValueOf(field));
    return out;
  }
  if (BinaryKeys())
    std::memcpy(out, field, static_cast<size_t>(keyLength_));
  else
    CopyPaddedKey(field, out, keyLength_);
  std::fill(buffer.begin() + keyLength_, buffer.end(), ' ');
  return out;
}

// The field's value as a double, for indexes with floating-point keys.
double TIndexFile::KeyValueOf(const uint8_t* field) const {
  switch (keyFieldType_) {
    case 'I':
    case '+': {
      const auto r = static_cast<uint32_t>(LoadBigEndian(field, 4));
      return r == 0 ? 0.0 : static_cast<double>(static_cast<int32_t>(r ^ 0x80000000u));
    }
    case 'O': {
      const uint64_t x = LoadBigEndian(field, 8);
      if (x == 0) return 0.0;
      if (static_cast<int64_t>(x) > 0) return DoubleFromBits(~x);
      return -DoubleFromBits(x);
    }
    case '@':
      return DoubleFromBits(LoadBigEndian(field, 8));
    case 'D': {
      TDbfFieldDef def;
      def.SetNativeFieldType('D');
      int32_t day = 0;
      return ReadFieldValue(def, ftDate, &day, field) ? day : 0.0;
    }
    default: {
      int32_t begin = 0;
      int32_t end = keyLength_;
      while (begin < end && field[begin] <= 0x20) ++begin;
      while (end > begin && field[end - 1] <= 0x20) --end;
      if (begin == end) return 0.0;
      const std::string_view text(reinterpret_cast<const char*>(field + begin),
                                  static_cast<size_t>(end - begin));
      return static_cast<double>(ParseDbfFloat(text));
    }
  }
}

bool TIndexFile::SameKeyBytes(const uint8_t* oldKey, const uint8_t* newKey) const {
  const bool fullLength = BinaryKeys();
  for (int32_t i = 0; i < keyLength_; ++i) {
    if (oldKey[i] != newKey[i]) return false;
    if (!fullLength && newKey[i] == 0) break;
  }
  return true;
}

// ---- traversal ------------------------------------------------------------

void TIndexFile::BuildLevels() {
  rootLevel_->SetWeight(1);
  rootLevel_->ReleaseLowerLevels();
  TIndexPage* level = rootLevel_.get();
  for (;;) {
    level->SelectEntry(0);
    if (!level->OnSlot() || level->EntryChild(0) == 0) break;
    const int32_t child = level->EntryChild(0);
    CheckChild(*level, child);
    TIndexPage* lower = level->AddLowerLevel();
    lower->LoadPage(child);
    level = lower;
  }
  leafLevel_ = level;
  ComputeWeights();
}

void TIndexFile::ComputeWeights() {
  leafLevel_->SetWeight(1);
  for (TIndexPage* level = leafLevel_; level->UpperLevel(); level = level->UpperLevel())
    level->UpperLevel()->SetWeight(SaturatedProduct(level->Weight(), int64_t{maxKeys_} + 1));
}

bool TIndexFile::FindKeyPosition(int32_t recNo, const uint8_t* key) {
  TIndexPage* level = rootLevel_.get();
  int result = level->LocateInPage(recNo, key);
  while (result != 0 && level->LowerLevel()) {
    level = level->OpenChild();
    result = level->LocateInPage(recNo, key);
  }
  return result == 0;
}

void TIndexFile::GoBeforeFirst() {
  rootLevel_->DescendToFirst();
  leafLevel_->SelectEntry(-1);
}

void TIndexFile::GoAfterLast() {
  rootLevel_->DescendToLast();
  leafLevel_->SetAfterLast();
}

bool TIndexFile::StepNext() { return Step(true); }
bool TIndexFile::StepPrev() { return Step(false); }

// A page reached along two paths (shared by two parents, or by two slots of
// one) would let a walk enter its leaves again, as often as there are paths:
// exponentially many in the tree's depth.  Each walk therefore marks the leaf
// pages it enters and stops at the first one entered twice: a walk enters at
// most as many leaves as the file has pages, reading at most one page per
// tree level for each.  A step that starts where the last one did not end,
// or turns back, starts a new walk.
bool TIndexFile::Step(bool forwards) {
  const int32_t from = leafLevel_->PageNo();
  if (from != walkLeaf_ || forwards != walkForwards_) {
    if (++walkGeneration_ == 0) {
      std::fill(leafVisits_.begin(), leafVisits_.end(), 0);
      walkGeneration_ = 1;
    }
    walkForwards_ = forwards;
    MarkLeafVisited(from);
  }
  walkLeaf_ = -1;  // until the step is over: an error leaves no walk behind
  const int32_t fromIndex = leafLevel_->CurrentIndex();
  const bool stepped = forwards ? leafLevel_->StepNext() : leafLevel_->StepPrev();
  const int32_t to = leafLevel_->PageNo();
  if (to != from) {
    MarkLeafVisited(to);
  } else if (stepped && (forwards ? leafLevel_->CurrentIndex() <= fromIndex
                                  : leafLevel_->CurrentIndex() >= fromIndex)) {
    // Within a page a step moves on; coming round to the page it left, the
    // walk went up and back down into the same page.
    Damaged("a page is reached along more than one path");
  }
  walkLeaf_ = to;
  return stepped;
}

void TIndexFile::MarkLeafVisited(int32_t page) {
  // Pages outside the file read as empty leaves and end a walk.
  if (page < 1 || page > PageCount()) return;
  const auto n = static_cast<size_t>(page);
  if (n >= leafVisits_.size()) leafVisits_.resize(std::max(n, static_cast<size_t>(PageCount())) + 1, 0);
  if (leafVisits_[n] == walkGeneration_) Damaged("a page is reached along more than one path");
  leafVisits_[n] = walkGeneration_;
}

TIndexPosition TIndexFile::GetPosition() const {
  const TIndexPage* leaf = leafLevel_;
  if (leaf->CurrentIndex() < 0) return {-1, 0};
  if (leaf->CurrentIndex() > leaf->Count() - 1) return {-1, kAfterLastRecNo};
  int64_t sum = 0;
  for (const TIndexPage* level = rootLevel_.get(); level; level = level->LowerLevel())
    sum += int64_t{level->CurrentIndex()} * level->Weight();
  return {sum > kInt32Max ? kInt32Max : static_cast<int32_t>(sum),
          leaf->EntryRecNo(leaf->CurrentIndex())};
}

int32_t TIndexFile::LeafRecNo() const {
  const TIndexPage* leaf = leafLevel_;
  if (leaf->CurrentIndex() < 0) return 0;
  if (leaf->CurrentIndex() >= leaf->Count()) return kAfterLastRecNo;
  return leaf->EntryRecNo(leaf->CurrentIndex());
}

void TIndexFile::GotoPosition(const TIndexPosition& position) {
  const int32_t recNo = position.RecNo;
  if (recNo <= 0) {
    GoBeforeFirst();
    return;
  }
  if (recNo == kAfterLastRecNo) {
    GoAfterLast();
    return;
  }
  if (position.Position >= 0) {
    int32_t p = position.Position;
    TIndexPage* level = rootLevel_.get();
    for (;;) {
      const int32_t w = std::max(level->Weight(), 1);
      level->SelectEntry(p / w);
      p %= w;
      if (level->IsLeaf()) break;
      if (!level->OnSlot() || TIndexPage::ChildOf(level->CurrentEntry()) == 0) {
        GotoRecNo(recNo);
        return;
      }
      level = level->OpenChild();
    }
  }
  if (LeafRecNo() != recNo) GotoRecNo(recNo);
}

// Bounded by the file's size: the walk from the first entry enters each leaf
// page at most once (see Step), and a sound tree holds at most as many
// entries as its pages can, so more steps than that mean damage too.
void TIndexFile::GotoRecNo(int32_t recNo) {
  GoBeforeFirst();
  const uint64_t budget = (uint64_t(PageCount()) + 1) * uint64_t(std::max(maxKeys_, 1));
  uint64_t steps = 0;
  while (LeafRecNo() != recNo) {
    if (!StepNext()) break;
    if (++steps > budget) Damaged("a page is reached along more than one path");
  }
}

// Before the first and after the last entry are not tied to one leaf page
// once a key filter is in force, so those positions are always taken again;
// with the chain already there this reads nothing.
void TIndexFile::SyncToPosition(const TIndexPosition& position) {
  const int32_t recNo = position.RecNo;
  if (recNo > 0 && recNo != kAfterLastRecNo && LeafRecNo() == recNo) return;
  GotoPosition(position);
}

int32_t TIndexFile::CurrentRecNo() const {
  const TIndexPage* leaf = leafLevel_;
  const int32_t i = leaf->CurrentIndex();
  if (i < 0 || i > leaf->Count()) return -1;
  if (i == leaf->Count()) return kAfterLastRecNo;
  return leaf->EntryRecNo(i);
}

int32_t TIndexFile::SequentialCount() const {
  return SaturatedProduct(rootLevel_->LastIndex(), rootLevel_->Weight());
}

int32_t TIndexFile::SequentialRecNo() const { return GetPosition().Position; }

void TIndexFile::GotoSequentialRecNo(int32_t n) {
  if (n < 0) {
    GoBeforeFirst();
    if (!StepNext()) GoAfterLast();
    return;
  }
  int32_t p = n;
  TIndexPage* level = rootLevel_.get();
  for (;;) {
    const int32_t w = std::max(level->Weight(), 1);
    const int32_t i = p / w;
    p %= w;
    if (level->IsLeaf()) {
      if (i < level->Count()) {
        level->SelectEntry(i);
        return;
      }
      level->SetAfterLast();
      break;
    }
    if (i > level->Count()) {
      level->SelectEntry(level->Count());
      level->OpenChild()->PlaceAtEnd();
      break;
    }
    level->SelectEntry(i);
    level = level->OpenChild();
  }
  // No entry has that number: the first one after it.
  if (!StepNext()) GoAfterLast();
}

// ---- maintenance ----------------------------------------------------------

void TIndexFile::AddKey(int32_t recNo, const uint8_t* image) {
  if (keyLength_ <= 0) return;
  const uint8_t* key = BuildKey(image, keyBuffer_);
  FindKeyPosition(recNo, key);
  leafLevel_->InsertOrSplit(recNo, key, 0);
}

void TIndexFile::ReplaceKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage) {
  if (keyLength_ <= 0) return;
  if (SameKeyBytes(oldImage + keyOffset_, newImage + keyOffset_)) return;
  const uint8_t* oldKey = BuildKey(oldImage, oldKeyBuffer_);
  if (FindExactEntry(recNo, oldKey)) leafLevel_->RemoveCurrent();
  const uint8_t* newKey = BuildKey(newImage, keyBuffer_);
  FindKeyPosition(recNo, newKey);
  leafLevel_->InsertOrSplit(recNo, newKey, 0);
}

// A key equal to an interior bound is added to a later subtree, so an entry
// whose key equals the bound of its page lies before the place where a search
// for its key would insert it.  The search therefore goes to the first
// subtree that can hold the key and walks the run of equal keys, whose
// record numbers are in order within a page but not across pages.
bool TIndexFile::FindExactEntry(int32_t recNo, const uint8_t* key) {
  struct FilterOff {
    TKeyFilterEvent& filter;
    TKeyFilterEvent saved;
    explicit FilterOff(TKeyFilterEvent& f) : filter(f), saved(std::move(f)) { filter = nullptr; }
    ~FilterOff() { filter = std::move(saved); }
  } filterOff(keyFilter_);
  TIndexPage* level = rootLevel_.get();
  level->LocateLowerBound(key);
  while (!level->IsLeaf()) {
    level = level->OpenChild();
    level->LocateLowerBound(key);
  }
  for (;;) {
    const int32_t i = leafLevel_->CurrentIndex();
    if (i >= 0 && i < leafLevel_->Count()) {
      if (CompareKeys(key, leafLevel_->EntryKey(i)) < 0) return false;
      if (leafLevel_->EntryRecNo(i) == recNo) return true;
    }
    if (!StepNext()) return false;
  }
}

void TIndexFile::AddRootLevel() {
  auto root = std::make_unique<TIndexPage>(this);
  const int64_t next = int64_t{LastAllocatedPageNo()} + 1;
  if (next < 1 || next * kPageSize + kPageSize > kInt32Max)
    Damaged("no further page can be allocated after page " +
            std::to_string(LastAllocatedPageNo()));
  SetHeaderInt32(kLastPageOffset, static_cast<int32_t>(next));
  SetHeaderInt32(kRootOffset, static_cast<int32_t>(next));
  WriteIndexHeader();
  root->ClearPage(static_cast<int32_t>(next));
  root->SetWeight(SaturatedProduct(rootLevel_->Weight(), int64_t{maxKeys_} + 1));
  root->SetLowerLevel(std::move(rootLevel_));
  rootLevel_ = std::move(root);
}
