// Reads an index file (.ndx) on its own, without the index engine, to
// describe and verify it: header, page structure, key order, the bounds kept
// in interior pages, and, given the table, that every record (live or
// deleted) is present exactly once under its current key.
//
// Every page number and count is checked before it is used; pages are
// visited at most once, so a damaged file can neither loop nor read out of
// bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDbfFile;
class TFileStream;

class TIndexChecker {
 public:
  // Opens |path| read-only and reads its header.  Throws Exception naming
  // the file when it cannot be opened.
  explicit TIndexChecker(const std::string& path);
  ~TIndexChecker();
  TIndexChecker(const TIndexChecker&) = delete;
  TIndexChecker& operator=(const TIndexChecker&) = delete;

  const std::string& Path() const { return path_; }
  // The key field named in the header (empty when the header is damaged).
  const std::string& KeyFieldName() const { return keyFieldName_; }
  int KeyLength() const { return keyLength_; }
  bool CharacterKeys() const { return characterKeys_; }

  // Walks the tree and appends what is wrong to |problems|.  With |table|
  // the records are compared with the entries: |keyField| is the 0-based
  // key field of the table.
  void Check(TDbfFile* table, int keyField, std::vector<std::string>& problems);

  // After Check: depth of the tree and number of leaf entries.
  int Levels() const { return levels_; }
  int64_t KeyCount() const { return keyCount_; }

 private:
  struct TSubtree;
  bool ReadPage(int32_t page, std::vector<uint8_t>& bytes);
  void Walk(int32_t page, int depth, TSubtree& result, std::vector<std::string>& problems);
  int CompareKeys(const uint8_t* a, const uint8_t* b) const;
  void Problem(std::vector<std::string>& problems, const std::string& text);
  void VisitLeafEntry(int32_t page, int entry, int32_t recNo, const uint8_t* key,
                      std::vector<std::string>& problems);

  std::string path_;
  std::unique_ptr<TFileStream> stream_;
  int64_t fileSize_ = 0;
  std::vector<uint8_t> header_;
  int32_t rootPage_ = 0;
  int32_t lastPage_ = 0;
  bool characterKeys_ = true;
  int keyLength_ = 0;
  int maxKeys_ = 0;
  int entrySize_ = 0;
  std::string keyFieldName_;

  // State of one Check.
  TDbfFile* table_ = nullptr;
  int keyField_ = -1;
  std::vector<uint8_t> visited_;
  std::vector<uint8_t> recordSeen_;
  std::vector<uint8_t> record_;
  std::vector<uint8_t> lastKey_;
  bool haveLastKey_ = false;
  int leafDepth_ = -1;
  int levels_ = 0;
  int64_t keyCount_ = 0;
  size_t reported_ = 0;
  size_t suppressed_ = 0;
};
