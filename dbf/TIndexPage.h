// One level of an index file's chain: the page held at that tree level and
// the current entry in it.
//
// The chain runs from the root level down to the leaf level and always
// stands for one path through the tree: the current entry of every interior
// level names the page the level below holds.  Walking, searching and
// changing the tree are operations on these levels; there is no other copy of
// index pages in memory.
//
// Page layout (all integers little-endian):
//   0        count of keyed entries (signed 32-bit)
//   4 + i*E  entry i: child page (4), record number (4), key (E - 8)
// An interior page has one more slot at index count naming its rightmost
// child; only that slot's child page number is stored for certain.
#pragma once

#include <cstdint>
#include <memory>

class TIndexFile;

class TIndexPage {
 public:
  // Room for the 512 page bytes plus the last slot of a full interior page,
  // whose key and record number may lie past byte 511.
  static constexpr int32_t kBufferSize = 1024;

  explicit TIndexPage(TIndexFile* file);
  ~TIndexPage();
  TIndexPage(const TIndexPage&) = delete;
  TIndexPage& operator=(const TIndexPage&) = delete;

  // The two process-wide markers a level's current entry can be instead of
  // an entry of its page.
  static const uint8_t* BeforeFirstMarker();
  static const uint8_t* AfterLastMarker();

  TIndexFile* File() const { return file_; }
  int32_t PageNo() const { return pageNo_; }
  int32_t CurrentIndex() const { return currentIndex_; }
  const uint8_t* CurrentEntry() const { return currentEntry_; }
  TIndexPage* LowerLevel() const { return lowerLevel_.get(); }
  TIndexPage* UpperLevel() const { return upperLevel_; }
  int32_t Weight() const { return weight_; }
  void SetWeight(int32_t weight) { weight_ = weight; }
  bool IsLeaf() const { return !lowerLevel_; }

  const uint8_t* Page() const { return page_; }
  int32_t Count() const;
  void SetCount(int32_t count);
  uint8_t* Entry(int32_t i);
  const uint8_t* Entry(int32_t i) const;
  const uint8_t* EntryKey(int32_t i) const { return Entry(i) + 8; }
  int32_t EntryChild(int32_t i) const;
  int32_t EntryRecNo(int32_t i) const;
  // True while the current entry is one of the page's slots, not a marker.
  bool OnSlot() const;

  static int32_t ChildOf(const uint8_t* entry);
  static int32_t RecNoOf(const uint8_t* entry);

  // Navigation within the page.
  void SelectEntry(int32_t i);
  int32_t LastIndex() const;
  void SetAfterLast();

  // Holds page |n|, reading it when it is another page than the one held.
  void LoadPage(int32_t n);
  // Holds page |n| with all bytes zero (an empty leaf), without reading.
  void ClearPage(int32_t n);
  // Holds |other|'s page as it stands, without reading it again.
  void AdoptPage(const TIndexPage& other);
  TIndexPage* OpenChild();

  // Chain building.
  TIndexPage* AddLowerLevel();
  void SetLowerLevel(std::unique_ptr<TIndexPage> lower);
  void ReleaseLowerLevels() { lowerLevel_.reset(); }
  void SetUpperLevel(TIndexPage* upper) { upperLevel_ = upper; }
  int Depth() const;

  // Search and walk.
  int LocateInPage(int32_t recNo, const uint8_t* key);
  // Makes the first slot whose key is not below |key| current (the place
  // after the last key, or the last slot, when there is none).
  void LocateLowerBound(const uint8_t* key);
  bool ScanForAccepted(bool forwards);
  bool DescendToFirst();
  bool DescendToLast();
  bool StepNext();
  bool StepPrev();
  // Structural positioning without the key filter: the end (or start) of the
  // subtree below the current entry.
  void PlaceAtEnd();
  void PlaceAtStart();

  // Changes; each writes the changed pages through at once.
  bool InsertAtCurrent(int32_t recNo, const uint8_t* key, int32_t child);
  void SetEntry(int32_t recNo, const uint8_t* key, int32_t child);
  void InsertOrSplit(int32_t recNo, const uint8_t* key, int32_t child);
  bool RemoveCurrent();
  void WritePage();

 private:
  void CheckChainLink() const;
  void CheckLoadedPage();

  TIndexFile* file_;
  int32_t pageNo_ = -1;
  int32_t currentIndex_ = -1;
  std::unique_ptr<TIndexPage> lowerLevel_;
  TIndexPage* upperLevel_ = nullptr;
  int32_t weight_ = 1;
  const uint8_t* currentEntry_;
  uint8_t page_[kBufferSize] = {};
};

// Copies |source| into |destination| up to the first zero byte or |length|
// bytes, whichever comes first, and pads the rest of |length| with spaces.
void CopyPaddedKey(const uint8_t* source, uint8_t* destination, int32_t length);
