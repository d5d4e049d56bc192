/*
 * Implements one level of the index chain: each level holds one page buffer and a current entry,
 * which is either a pointer into that buffer or one of two shared marker entries. Searches and
 * filtered walks move the current entries down and up the chain, opening child pages through
 * OpenChild so that every interior entry keeps naming the page held below it. Changes write each
 * touched page through at once and push key bounds upward: a page's last slot keeps no key of its
 * own, so the entry above carries it. Splits and removals recurse into the upper level.
 */
#include "dbf/TIndexPage.h"

#include <algorithm>
#include <cstring>

#include "dbf/ByteOrder.h"
#include "dbf/TIndexFile.h"
#include "platform/Exception.h"

namespace {

// Marker entries with room for a key of any length.
struct Marker {
  // The buffer spans a whole page, so reading a key at offset 8 of a marker stays inside it
  // whatever the entry size; every byte but the record number stays zero, so ChildOf a marker
  // gives 0.
  uint8_t bytes[TIndexFile::kPageSize] = {};
  explicit Marker(int32_t recNo) { StoreInt32(bytes + 4, recNo); }
};

// OnSlot tells markers from page entries by address only, so these two objects are the only
// markers; RecNoOf reads 0 from the before-first one and kAfterLastRecNo from the after-last one.
const Marker kBeforeFirst(0);
const Marker kAfterLast(TIndexFile::kAfterLastRecNo);

}  // namespace

// Writes exactly length bytes and no terminator: with length 5 and source "AB" followed by a zero
// byte, destination gets 'A', 'B' and three spaces.
void CopyPaddedKey(const uint8_t* source, uint8_t* destination, int32_t length) {
  int32_t i = 0;
  for (; i < length && source[i] != 0; ++i) destination[i] = source[i];
  for (; i < length; ++i) destination[i] = ' ';
}

const uint8_t* TIndexPage::BeforeFirstMarker() { return kBeforeFirst.bytes; }
const uint8_t* TIndexPage::AfterLastMarker() { return kAfterLast.bytes; }

TIndexPage::TIndexPage(TIndexFile* file) : file_(file), currentEntry_(BeforeFirstMarker()) {}

TIndexPage::~TIndexPage() = default;

int32_t TIndexPage::Count() const { return LoadInt32(page_); }
void TIndexPage::SetCount(int32_t count) { StoreInt32(page_, count); }

// Entries start after the 4-byte count, so with an entry size of 20, entry 3 begins at byte 64;
// index count addresses the extra last slot of an interior page.
uint8_t* TIndexPage::Entry(int32_t i) { return page_ + 4 + i * file_->EntrySize(); }
const uint8_t* TIndexPage::Entry(int32_t i) const { return page_ + 4 + i * file_->EntrySize(); }
int32_t TIndexPage::EntryChild(int32_t i) const { return LoadInt32(Entry(i)); }
int32_t TIndexPage::EntryRecNo(int32_t i) const { return LoadInt32(Entry(i) + 4); }
int32_t TIndexPage::ChildOf(const uint8_t* entry) { return LoadInt32(entry); }
int32_t TIndexPage::RecNoOf(const uint8_t* entry) { return LoadInt32(entry + 4); }

bool TIndexPage::OnSlot() const {
  return currentEntry_ != BeforeFirstMarker() && currentEntry_ != AfterLastMarker();
}

// Indexes 0 to count inclusive select a slot, so at a leaf index count is a slot too, one past the
// last key. Below 0 selects the before-first marker but sets index -1 only at a leaf, while an
// interior level keeps its index. Above count selects the after-last marker with index count + 1.
void TIndexPage::SelectEntry(int32_t i) {
  const int32_t count = Count();
  if (i < 0) {
    if (IsLeaf()) currentIndex_ = -1;
    currentEntry_ = BeforeFirstMarker();
  } else if (i > count) {
    currentIndex_ = count + 1;
    currentEntry_ = AfterLastMarker();
  } else {
    currentIndex_ = i;
    currentEntry_ = Entry(i);
  }
}

// A leaf's last slot is its last key, and an interior page's is its extra child slot; an empty
// leaf gives -1, clamped to 0.
int32_t TIndexPage::LastIndex() const {
  const int32_t last = IsLeaf() ? Count() - 1 : Count();
  return last < 0 ? 0 : last;
}

void TIndexPage::SetAfterLast() {
  // Unlike SelectEntry past the end, this leaves the index at count, not count + 1; StepPrev
  // clamps either one back to LastIndex.
  currentIndex_ = std::max(Count(), 0);
  currentEntry_ = AfterLastMarker();
}

int TIndexPage::Depth() const {
  int depth = 1;
  for (const TIndexPage* level = upperLevel_; level; level = level->upperLevel_) ++depth;
  return depth;
}

void TIndexPage::LoadPage(int32_t n) {
  // Asking for the page already held returns at once and keeps the current entry; only a real
  // change resets it to before-first.
  if (n == pageNo_) return;
  pageNo_ = n;
  currentEntry_ = BeforeFirstMarker();
  if (n >= 1 && n <= file_->PageCount()) {
    file_->ReadPage(n, page_);
  } else {
    // A page that is not in the file reads as an empty leaf rather than as
    // whatever page was held before.
    std::memset(page_, 0, sizeof page_);
  }
}

// Nothing reaches the file until WritePage is called.
void TIndexPage::ClearPage(int32_t n) {
  pageNo_ = n;
  std::memset(page_, 0, sizeof page_);
  currentIndex_ = -1;
  currentEntry_ = BeforeFirstMarker();
}

// The index is left as it was, so callers select an entry afterwards, as InsertOrSplit does.
void TIndexPage::AdoptPage(const TIndexPage& other) {
  pageNo_ = other.pageNo_;
  std::memcpy(page_, other.page_, sizeof page_);
  currentEntry_ = BeforeFirstMarker();
}

TIndexPage* TIndexPage::AddLowerLevel() {
  // Replaces any existing lower level, destroying it and every level below it.
  lowerLevel_ = std::make_unique<TIndexPage>(file_);
  lowerLevel_->upperLevel_ = this;
  return lowerLevel_.get();
}

void TIndexPage::SetLowerLevel(std::unique_ptr<TIndexPage> lower) {
  lowerLevel_ = std::move(lower);
  if (lowerLevel_) lowerLevel_->upperLevel_ = this;
}

// Asserts the link that searches, walks and changes rely on: the level above sits on a slot whose
// child is the page this level holds.
void TIndexPage::CheckChainLink() const {
  if (upperLevel_)
    SELV_ASSERT(upperLevel_->OnSlot() && ChildOf(upperLevel_->currentEntry_) == pageNo_);
}

// A page read from the file must fit the level it is read into.
void TIndexPage::CheckLoadedPage() {
  // IsLeaf follows the chain's shape, not the page bytes, and entry 0's child number tells which
  // kind the page is (0 for a leaf); each mismatch is reported as damage.
  const int32_t count = Count();
  if (IsLeaf()) {
    if (count > 0 && EntryChild(0) != 0)
      file_->Damaged("page " + std::to_string(pageNo_) +
                     " names child pages but lies at the leaf level");
  } else if (count < 0) {
    file_->Damaged("interior page " + std::to_string(pageNo_) + " has no child");
  } else if (EntryChild(0) == 0) {
    file_->Damaged("page " + std::to_string(pageNo_) +
                   " is a leaf but lies above the leaf level");
  }
}

// Reads the child named by the current slot only when the lower level holds another page, so
// reopening the same child keeps the lower level's position; a newly read page is checked against
// its level.
TIndexPage* TIndexPage::OpenChild() {
  SELV_ASSERT(lowerLevel_ != nullptr);
  if (Count() < 0)
    file_->Damaged("interior page " + std::to_string(pageNo_) + " has lost its last child");
  SELV_ASSERT(currentIndex_ >= 0 && OnSlot());
  const int32_t child = ChildOf(currentEntry_);
  if (child != lowerLevel_->pageNo_) {
    file_->CheckChild(*this, child);
    lowerLevel_->LoadPage(child);
    lowerLevel_->CheckLoadedPage();
  }
  return lowerLevel_.get();
}

// Returns -1 when it stops at the first slot that sorts after (key, recNo), 0 on an exact leaf
// match, and 1 when every keyed entry sorts before; the current entry is left where it stopped.
// Record numbers break ties only at a leaf. Example: with leaf entries A/5, B/3, B/9 and a search
// for B/7, A and B/3 are passed and B/9 is larger, so the result is -1 at index 2, the insertion
// place.
int TIndexPage::LocateInPage(int32_t recNo, const uint8_t* key) {
  CheckChainLink();
  SelectEntry(0);
  const int32_t count = Count();
  const bool leaf = IsLeaf();
  while (currentIndex_ < count) {
    const int c = file_->CompareKeys(key, currentEntry_ + 8);
    if (c < 0) return -1;
    if (c == 0 && leaf) {
      const int32_t entryRecNo = RecNoOf(currentEntry_);
      if (recNo == entryRecNo) return 0;
      if (recNo < entryRecNo) return -1;
    }
    SelectEntry(currentIndex_ + 1);
  }
  return 1;
}

void TIndexPage::LocateLowerBound(const uint8_t* key) {
  CheckChainLink();
  SelectEntry(0);
  const int32_t count = Count();
  while (currentIndex_ < count && file_->CompareKeys(key, currentEntry_ + 8) > 0)
    SelectEntry(currentIndex_ + 1);
}

bool TIndexPage::ScanForAccepted(bool forwards) {
  // Only slots that exist are offered: keyed entries, and at an interior
  // level the last slot too.
  const bool leaf = IsLeaf();
  const int32_t count = Count();
  const int32_t last = leaf ? count - 1 : count;
  // Stops at the first accepted slot and leaves it current. A forward scan that finds none ends
  // one past the last slot: at index count on a leaf, or on the after-last marker at an interior
  // level.
  while (currentIndex_ >= 0 && currentIndex_ <= last) {
    // The filter gets each slot's bounds: the key of the slot before it (null at slot 0) and the
    // slot's own key, which is null for an interior last slot since that slot stores none.
    const uint8_t* previousKey = currentIndex_ > 0 ? EntryKey(currentIndex_ - 1) : nullptr;
    const uint8_t* key = !leaf && currentIndex_ == count ? nullptr : currentEntry_ + 8;
    if (file_->Accepts(previousKey, key, currentIndex_ == 0, currentIndex_ == LastIndex()))
      return true;
    if (forwards) {
      SelectEntry(currentIndex_ + 1);
    } else if (currentIndex_ == 0) {
      break;
    } else {
      SelectEntry(currentIndex_ - 1);
    }
  }
  // A failed backward scan ends on the before-first marker.
  if (!forwards) SelectEntry(-1);
  return false;
}

// When the filter rejects every slot of an interior level there is no child
// to follow.  The chain is then carried down to the end (or start) of the
// rejected subtree, so that it stays one path through the tree and the next
// step goes on from there.
bool TIndexPage::DescendToFirst() {
  SelectEntry(0);
  const bool accepted = ScanForAccepted(true);
  if (IsLeaf()) return accepted;
  if (!accepted) {
    SelectEntry(LastIndex());
    OpenChild()->PlaceAtEnd();
    return false;
  }
  return OpenChild()->DescendToFirst();
}

// Mirrors DescendToFirst: it scans back from the last slot, and on rejection carries the chain to
// the start of the first child's subtree.
bool TIndexPage::DescendToLast() {
  SelectEntry(LastIndex());
  const bool accepted = ScanForAccepted(false);
  if (IsLeaf()) return accepted;
  if (!accepted) {
    SelectEntry(0);
    OpenChild()->PlaceAtStart();
    return false;
  }
  return OpenChild()->DescendToLast();
}

void TIndexPage::PlaceAtEnd() {
  if (IsLeaf()) {
    SetAfterLast();
    return;
  }
  SelectEntry(LastIndex());
  OpenChild()->PlaceAtEnd();
}

// A leaf goes to before-first with index -1, while an interior level takes slot 0 and repeats
// below.
void TIndexPage::PlaceAtStart() {
  SelectEntry(IsLeaf() ? -1 : 0);
  if (!IsLeaf()) OpenChild()->PlaceAtStart();
}

// A step that finds nothing at an interior level puts that level back on the
// entry it came from, so the chain keeps naming the pages below it.
bool TIndexPage::StepNext() {
  CheckChainLink();
  // From the last slot nothing is left on this page, so the upper level steps and, through
  // OpenChild, loads the next sibling page into this level. Example: a leaf with 3 keys at index 2
  // hands the step upward.
  if (currentIndex_ < LastIndex()) {
    const int32_t from = currentIndex_;
    SelectEntry(currentIndex_ + 1);
    if (!ScanForAccepted(true)) {
      if (!IsLeaf()) SelectEntry(from);
      return false;
    }
    if (IsLeaf()) return true;
    return OpenChild()->DescendToFirst();
  }
  return upperLevel_ ? upperLevel_->StepNext() : false;
}

bool TIndexPage::StepPrev() {
  CheckChainLink();
  if (currentIndex_ > 0) {
    const int32_t from = currentIndex_;
    // Clamping brings an index past the end back into range: at a leaf with 3 keys after
    // SelectEntry(5), index 4 becomes min(3, 2) = 2.
    SelectEntry(std::min(currentIndex_ - 1, LastIndex()));
    if (!ScanForAccepted(false)) {
      if (!IsLeaf()) SelectEntry(from);
      return false;
    }
    if (IsLeaf()) return true;
    return OpenChild()->DescendToLast();
  }
  return upperLevel_ ? upperLevel_->StepPrev() : false;
}

bool TIndexPage::InsertAtCurrent(int32_t recNo, const uint8_t* key, int32_t child) {
  CheckChainLink();
  const int32_t count = Count();
  SELV_ASSERT(count >= 0);
  // A full page is left unchanged; InsertOrSplit then splits it.
  if (count >= file_->MaxKeysPerPage()) return false;
  SELV_ASSERT(currentIndex_ >= 0 && currentIndex_ <= count);
  const int32_t entrySize = file_->EntrySize();
  // Shifts the slots from the current one onward up by one entry; the extra 8 bytes carry the
  // child and record number of the slot at index count. Example: with count 3 and index 1, 2 * E +
  // 8 bytes move from entry 1 to entry 2.
  std::memmove(Entry(currentIndex_ + 1), Entry(currentIndex_),
               static_cast<size_t>((count - currentIndex_) * entrySize + 8));
  SetCount(count + 1);
  SelectEntry(currentIndex_);
  SetEntry(recNo, key, child);
  return true;
}

void TIndexPage::SetEntry(int32_t recNo, const uint8_t* key, int32_t child) {
  CheckChainLink();
  const int32_t count = Count();
  SELV_ASSERT(currentIndex_ >= 0 && currentIndex_ <= count);
  uint8_t* entry = Entry(currentIndex_);
  if (currentIndex_ == count) {
    // The last slot holds no bound of its own: the entry above that names
    // this page carries it.
    if (upperLevel_) upperLevel_->SetEntry(0, key, pageNo_);
  } else {
    SELV_ASSERT(key != nullptr);
    file_->StoreKey(key, entry + 8);
  }
  // The record number and child are stored at every slot, the last one included, and then the page
  // is written at once.
  StoreInt32(entry + 4, recNo);
  StoreInt32(entry, child);
  currentEntry_ = entry;
  WritePage();
}

void TIndexPage::InsertOrSplit(int32_t recNo, const uint8_t* key, int32_t child) {
  if (!InsertAtCurrent(recNo, key, child)) {
    // A root that must split first gets a new root above it, whose slot 0 names this page; the
    // null key is allowed only on a last slot.
    if (!upperLevel_) {
      file_->AddRootLevel();
      upperLevel_->SelectEntry(0);
      upperLevel_->SetEntry(0, nullptr, pageNo_);
    }
    const int32_t count = Count();
    const int32_t c = currentIndex_;
    // The split point keeps at least two slots on each side. With 20 keys, index 7 gives d = 7,
    // index 0 gives d = 2 and index 20 gives d = 18.
    const int32_t d = std::max(2, std::min(c, count - 2));
    const int32_t entrySize = file_->EntrySize();

    // The first d slots move to a new page outside the chain; an interior page's count there is d
    // - 1 because slot d - 1 becomes its last slot.
    TIndexPage split(file_);
    split.pageNo_ = file_->AllocatePage();
    std::memcpy(split.Entry(0), Entry(0), static_cast<size_t>(d * entrySize));
    split.SetCount(IsLeaf() ? d : d - 1);
    // This page keeps slots d onward, together with the trailing 8 bytes of its last slot.
    std::memmove(Entry(0), Entry(d), static_cast<size_t>((count - d) * entrySize + 8));
    SetCount(count - d);
    WritePage();
    split.WritePage();

    // The new page's greatest key is its entry d - 1 at either level: the
    // last keyed entry of a leaf, the last slot of an interior page.
    upperLevel_->InsertOrSplit(0, split.EntryKey(d - 1), split.pageNo_);
    // The upper insert placed the new page's entry at its current slot, ahead of the entry naming
    // this page. If insert point c lies in the moved part, this level takes over the new page's
    // bytes at index c; otherwise the upper level moves on to this page's entry and the index
    // shifts down by d.
    if (d > c) {
      // The new entry belongs to the new page; it is held already.
      SELV_ASSERT(upperLevel_->OnSlot() && ChildOf(upperLevel_->currentEntry_) == split.pageNo_);
      AdoptPage(split);
      SelectEntry(c);
    } else {
      upperLevel_->SelectEntry(upperLevel_->currentIndex_ + 1);
      SELV_ASSERT(upperLevel_->OnSlot() && ChildOf(upperLevel_->currentEntry_) == pageNo_);
      SelectEntry(c - d);
      SELV_ASSERT(currentIndex_ != -1);
    }
    // Either page now has room, so this retry has to succeed.
    const bool inserted = InsertAtCurrent(recNo, key, child);
    SELV_ASSERT(inserted);
  }
  SELV_ASSERT(OnSlot() && RecNoOf(currentEntry_) == recNo && ChildOf(currentEntry_) == child);
}

bool TIndexPage::RemoveCurrent() {
  CheckChainLink();
  int32_t count = Count();
  // An interior page with no slot left has nothing to remove.
  if (count < 0) return false;
  SELV_ASSERT(currentIndex_ >= 0 && currentIndex_ <= count);
  if (count > currentIndex_) {
    std::memmove(Entry(currentIndex_), Entry(currentIndex_ + 1),
                 static_cast<size_t>((count - currentIndex_ - 1) * file_->EntrySize() + 8));
  }
  SetCount(--count);
  // Removing the last slot makes the new last slot carry the page's bound upward. Example: with
  // leaf keys A, B, C and C current, count becomes 2 and LastIndex 1 < 2, so B is selected and its
  // key is sent up.
  if (LastIndex() < currentIndex_) {
    SelectEntry(LastIndex());
    if (upperLevel_) upperLevel_->SetEntry(0, currentEntry_ + 8, pageNo_);
  } else {
    SelectEntry(currentIndex_);
  }
  // A leaf with no key left, or an interior page with no slot left, has its entry removed from the
  // level above, which can cascade toward the root; this page is still written.
  if (upperLevel_ && ((IsLeaf() && count == 0) || count < 0)) upperLevel_->RemoveCurrent();
  WritePage();
  return true;
}

void TIndexPage::WritePage() { file_->WritePageBytes(pageNo_, page_); }
