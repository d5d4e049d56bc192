// A single-field B-tree index file (.NDX).
//
// A 512-byte header followed by 512-byte pages.  Leaf pages list every key
// with the number of the record holding it; interior pages route a search to
// the child whose keys are wanted, each keyed entry carrying the greatest key
// below its child.  The file is walked through a chain of TIndexPage levels,
// one page per tree level; every change is written through at once.
//
// Header (little-endian):
//   0  root page          4  last allocated page     9  key type ('C' or
//   other: 8-byte double)  12 key length             14 keys per page
//   18 entry size         24 key field name, zero-terminated
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/TPagedFile.h"
#include "dbf/TVirtualCursor.h"

class TIndexPage;

// Asked by every walk for each entry it may stop on.  |previousKey| is the
// key of the entry before in the same page, none for entry 0.  |key| is the
// examined entry's key; it is none for the last slot of an interior page,
// whose subtree has no bound of its own: a filter judging subtrees treats it
// as unbounded above.  Key bytes are the stored key and need not be followed
// by a zero byte.  |accept| starts false.
using TKeyFilterEvent = std::function<void(const uint8_t* previousKey, const uint8_t* key,
                                           bool isFirst, bool isLast, bool& accept)>;

// A position pair: position number and record number (see GetPosition).
using TIndexPosition = TBookmark;

class TIndexFile : public TPagedFile {
 public:
  static constexpr int32_t kPageSize = 512;
  // Longer keys leave fewer than three entries per page, which a split
  // cannot share out.
  static constexpr int32_t kMaxKeyLength = 160;
  static constexpr int32_t kAfterLastRecNo = 2147483647;
  // No tree built by splitting pages that a file can address gets this deep.
  static constexpr int kMaxLevels = 32;

  // Opens (or, with |createNew|, creates or empties) an index file.  An
  // existing file's header is checked for a layout a page can hold and its
  // tree is loaded down the first path.
  TIndexFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly);
  ~TIndexFile() override;

  // The refusal of a key field longer than kMaxKeyLength.
  static std::string KeyFieldTooLong(const std::string& fieldName, int32_t length);

  // An empty tree: root and last allocated page 1, the file holding the
  // header and one page.
  void ResetToEmpty();
  // Writes the header of a new index on |keyFieldName| and leaves the file
  // with the header only.  |fieldType| is the key field's type letter.
  void InitHeader(char keyType, int32_t keyOffset, int32_t keyLength,
                  const std::string& keyFieldName, char fieldType = 'C');
  // Where the key lies in a record image, and the key field's type letter.
  // Refuses a header whose entries cannot hold keys of |keyLength|.
  void SetKeyField(int32_t keyOffset, int32_t keyLength, char fieldType = 'C');
  // The key field named in the header.
  std::string KeyFieldName() const;

  // Header fields.
  int32_t RootPageNo() const;
  int32_t LastAllocatedPageNo() const;
  uint8_t KeyType() const { return keyType_; }
  bool FloatKeys() const { return keyType_ != 'C'; }
  int32_t HeaderKeyLength() const { return headerKeyLength_; }
  int32_t MaxKeysPerPage() const { return maxKeys_; }
  int32_t EntrySize() const { return entrySize_; }

  int32_t KeyOffset() const { return keyOffset_; }
  int32_t KeyLength() const { return keyLength_; }
  char KeyFieldType() const { return keyFieldType_; }

  const TKeyFilterEvent& KeyFilter() const { return keyFilter_; }
  void SetKeyFilter(const TKeyFilterEvent& filter) { keyFilter_ = filter; }

  TIndexPage* RootLevel() const { return rootLevel_.get(); }
  TIndexPage* LeafLevel() const { return leafLevel_; }
  int LevelCount() const;

  // Traversal.
  void BuildLevels();
  // Places the leaf's current entry where (key, recNo) belongs; true when an
  // entry with an equal key and that record number is there.
  bool FindKeyPosition(int32_t recNo, const uint8_t* key);
  void GoBeforeFirst();
  void GoAfterLast();
  bool StepNext();
  bool StepPrev();
  TIndexPosition GetPosition() const;
  void GotoPosition(const TIndexPosition& position);
  void GotoRecNo(int32_t recNo);
  void SyncToPosition(const TIndexPosition& position);
  int32_t CurrentRecNo() const;
  int32_t SequentialCount() const;
  int32_t SequentialRecNo() const;
  // Goes to the entry whose position number is |n|, or to the first entry
  // after it in key order when no entry has that number.
  void GotoSequentialRecNo(int32_t n);

  // Maintenance.
  void AddKey(int32_t recNo, const uint8_t* image);
  void ReplaceKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage);
  void AddRootLevel();

  // Used by the levels.
  int CompareKeys(const uint8_t* key, const uint8_t* stored) const;
  void StoreKey(const uint8_t* key, uint8_t* entryKey) const;
  bool Accepts(const uint8_t* previousKey, const uint8_t* key, bool isFirst, bool isLast) const;
  int32_t AllocatePage();
  int32_t PageCount() { return GetRecordCount(); }
  void ReadPage(int32_t n, uint8_t* page);
  void WritePageBytes(int32_t n, const uint8_t* page);
  // Refuses a child page number that cannot be part of a tree below |level|.
  void CheckChild(const TIndexPage& level, int32_t child);
  [[noreturn]] void Damaged(const std::string& what) const;

  // Page transfers since the file was opened.
  uint64_t PagesRead() const { return pagesRead_; }
  uint64_t PagesWritten() const { return pagesWritten_; }

 private:
  void ReadLayout();
  void CheckLayout();
  void SetHeaderInt32(int offset, int32_t value);
  void WriteIndexHeader();
  void SizeKeyBuffers();
  void ComputeWeights();
  // The record number the leaf stands on: 0 before the first entry,
  // kAfterLastRecNo after the last.
  int32_t LeafRecNo() const;
  // The key of a record image in its stored form (padded, or converted to a
  // double for floating-point keys), in |buffer|.
  const uint8_t* BuildKey(const uint8_t* image, std::vector<uint8_t>& buffer) const;
  double KeyValueOf(const uint8_t* fieldBytes) const;
  // Places the leaf on the entry (key, recNo) wherever equal keys have put
  // it; false when there is none.
  bool FindExactEntry(int32_t recNo, const uint8_t* key);
  bool SameKeyBytes(const uint8_t* oldKey, const uint8_t* newKey) const;
  bool BinaryKeys() const;
  // One step of a walk; refuses a leaf page the walk has entered before.
  bool Step(bool forwards);
  void MarkLeafVisited(int32_t page);

  std::unique_ptr<TIndexPage> rootLevel_;
  TIndexPage* leafLevel_ = nullptr;
  int32_t keyOffset_ = 0;
  int32_t keyLength_ = 0;
  char keyFieldType_ = 'C';
  TKeyFilterEvent keyFilter_;

  uint8_t keyType_ = 'C';
  int32_t headerKeyLength_ = 0;
  int32_t maxKeys_ = 0;
  int32_t entrySize_ = 0;

  std::vector<uint8_t> keyBuffer_;
  std::vector<uint8_t> oldKeyBuffer_;
  uint64_t pagesRead_ = 0;
  uint64_t pagesWritten_ = 0;

  // A walk is a run of steps in one direction with nothing else moving the
  // chain in between.  In a sound tree it enters every leaf page at most
  // once; leafVisits_[page] holds the walk generation that last entered it.
  std::vector<uint32_t> leafVisits_;
  uint32_t walkGeneration_ = 0;
  int32_t walkLeaf_ = -1;  // the leaf page the last step ended on
  bool walkForwards_ = true;
};
