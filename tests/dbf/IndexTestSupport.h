// Test support for the index engine: index files built key by key, and an
// independent reader of an index file's bytes that checks the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/TIndexFile.h"
#include "support/TempDir.h"

// A new index on a key at offset 0 of |keyLength| bytes: record images are
// then just the key bytes.
std::unique_ptr<TIndexFile> NewIndex(const std::string& path, int32_t keyLength,
                                     char fieldType = 'C');

// |text| padded with spaces (or cut) to |length| bytes.
std::string Key(const std::string& text, int32_t length);

void AddKeys(TIndexFile& index, const std::vector<std::string>& keys, int32_t length,
             int32_t firstRecNo = 1);

struct TreeEntry {
  std::string key;  // the stored key bytes (header key length)
  int32_t recNo = 0;
  friend bool operator==(const TreeEntry&, const TreeEntry&) = default;
};

struct TreeReport {
  std::vector<TreeEntry> entries;  // in leaf order
  int levels = 0;
  std::vector<std::string> problems;
};

// Reads the tree from the file's bytes alone and checks it: leaf order (keys
// never decrease, equal keys within a page in record-number order), every
// interior bound equal to the greatest key below it, all leaves on one level,
// no page reached twice, no emptied page reachable, and the header's last
// allocated page equal to the number of pages in the file.
TreeReport CheckTree(const Bytes& file);

// Keys compared as the index compares character keys.
int FoldCompare(const std::string& a, const std::string& b);

// Walks |index| through a fresh cursor from start to end (or back from the
// end) and returns the record numbers visited.
std::vector<int32_t> WalkForwards(TIndexFile& index, const TKeyFilterEvent& filter = {});
std::vector<int32_t> WalkBackwards(TIndexFile& index, const TKeyFilterEvent& filter = {});

// A key filter that keeps a walk within [low, high] in the manner of the
// dataset's range check: a key at or above |low| (none counts as unbounded),
// and a previous key (none counts as empty) at or below |high|.
TKeyFilterEvent RangeFilter(const std::string& low, const std::string& high, int32_t keyLength);
