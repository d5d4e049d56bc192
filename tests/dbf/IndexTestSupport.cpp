/*
 * Builds small test indexes and checks an index file by reading its bytes directly, without the
 * engine. CheckTree reads three 16-bit header fields at offsets 12, 14 and 18 (key length, keys
 * per page, entry size) and two 32-bit fields at 0 and 4 (root page, last page). Reader::Walk then
 * descends from the root through 512-byte pages. Each page is a 4-byte count followed by entries
 * of a child page, a record number and a key. Leaf entries are collected in visiting order, and
 * each broken rule is added to problems instead of ending the walk. WalkForwards, WalkBackwards
 * and RangeFilter drive the engine's own cursor, so tests can compare its answers with this
 * reading.
 */
#include "IndexTestSupport.h"

#include <algorithm>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "dbf/TIndexCursor.h"

namespace {

// A read past the end of the file yields 0, so a page cut off by the file end reads as count 0
// with a zero child field, which Walk treats as an empty leaf.
int32_t Int32At(const Bytes& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<int32_t>(GetLE32(b, at));
}

// No index in these tests holds this many entries.
constexpr size_t kWalkLimit = 1000000;

// Only ASCII a to z are folded to upper case; zero, punctuation and bytes from 0x80 up compare
// unchanged.
uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Holds the header values and walk state for one CheckTree call. seen records every page entered,
// so a cycle or shared page is reported and not followed. leafDepth stays -1 until the first leaf
// sets the depth that every later leaf must match.
struct Reader {
  const Bytes& file;
  int32_t entrySize = 0, maxKeys = 0, keyLength = 0;
  int32_t pages = 0;
  std::set<int32_t> seen;
  TreeReport report;
  int leafDepth = -1;

  // Page p starts at p*512 and its entries follow the 4-byte count; for example, entry 2 of page 3
  // with entrySize 20 is at 1536 + 4 + 40 = 1580.
  size_t EntryAt(int32_t page, int32_t i) const {
    return size_t(page) * 512 + 4 + size_t(i) * size_t(entrySize);
  }
  // The key follows the 4-byte child page and the 4-byte record number of each entry.
  std::string KeyAt(int32_t page, int32_t i) const {
    const size_t at = EntryAt(page, i) + 8;
    return std::string(reinterpret_cast<const char*>(file.data() + at), size_t(keyLength));
  }
  void Problem(const std::string& what) { report.problems.push_back(what); }

  // Walks the subtree of |page|; returns the greatest key below it, or
  // nothing for an empty subtree.
  std::optional<std::string> Walk(int32_t page, int depth, bool isRoot) {
    if (page < 1 || page > pages) {
      Problem("page " + std::to_string(page) + " is not in the file");
      return std::nullopt;
    }
    if (!seen.insert(page).second) {
      Problem("page " + std::to_string(page) + " is reached twice");
      return std::nullopt;
    }
    const int32_t count = Int32At(file, size_t(page) * 512);
    if (count < 0 || count > maxKeys) {
      Problem("page " + std::to_string(page) + " has count " + std::to_string(count));
      return std::nullopt;
    }
    // A page counts as a leaf when the child field of its first entry is zero.
    const bool leaf = Int32At(file, EntryAt(page, 0)) == 0;
    if (leaf) {
      if (leafDepth < 0) leafDepth = depth;
      if (leafDepth != depth) Problem("leaves at different depths");
      // An empty leaf is accepted only as the root, which is the state of an empty index.
      if (count == 0 && !isRoot) Problem("emptied leaf " + std::to_string(page) + " reachable");
      for (int32_t i = 0; i < count; ++i) {
        const std::string key = KeyAt(page, i);
        const int32_t recNo = Int32At(file, EntryAt(page, i) + 4);
        if (!report.entries.empty()) {
          const int c = FoldCompare(report.entries.back().key, key);
          if (c > 0) Problem("keys decrease at page " + std::to_string(page));
          // Record order among equal keys is checked only within one page (i > 0), so a run of
          // equal keys may restart its record order at a page boundary.
          if (c == 0 && i > 0 && report.entries.back().recNo > recNo)
            Problem("equal keys out of record order in page " + std::to_string(page));
        }
        report.entries.push_back({key, recNo});
      }
      return count == 0 ? std::nullopt : std::optional<std::string>(KeyAt(page, count - 1));
    }
    std::optional<std::string> greatest;
    // An interior page with count keys has count+1 children; the last child has no bound of its
    // own and only supplies the greatest key passed upward.
    for (int32_t i = 0; i <= count; ++i) {
      const int32_t child = Int32At(file, EntryAt(page, i));
      if (child == 0) {
        Problem("interior page " + std::to_string(page) + " has an empty slot");
        continue;
      }
      const std::optional<std::string> below = Walk(child, depth + 1, false);
      if (!below) {
        Problem("interior page " + std::to_string(page) + " names an empty subtree");
        continue;
      }
      // Bounds are compared byte for byte, not folded, so a bound that differs from the key below
      // only in letter case is reported.
      if (i < count && *below != KeyAt(page, i))
        Problem("bound of entry " + std::to_string(i) + " of page " + std::to_string(page) +
                " is '" + KeyAt(page, i) + "', the greatest key below is '" + *below + "'");
      greatest = below;
    }
    return greatest;
  }
};

}  // namespace

// Compares the common prefix with folding, then sorts the shorter string first: "ab" against "AB "
// is equal for two bytes and returns -1.
int FoldCompare(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = Fold(uint8_t(a[i])), y = Fold(uint8_t(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::unique_ptr<TIndexFile> NewIndex(const std::string& path, int32_t keyLength, char fieldType) {
  auto index = std::make_unique<TIndexFile>(path, true, false, false);
  index->InitHeader('C', 0, keyLength, "KEY", fieldType);
  return index;
}

std::string Key(const std::string& text, int32_t length) {
  std::string key = text.substr(0, size_t(length));
  key.resize(size_t(length), ' ');
  return key;
}

void AddKeys(TIndexFile& index, const std::vector<std::string>& keys, int32_t length,
             int32_t firstRecNo) {
  int32_t recNo = firstRecNo;
  for (const std::string& text : keys) {
    const std::string key = Key(text, length);
    index.AddKey(recNo++, reinterpret_cast<const uint8_t*>(key.data()));
  }
}

TreeReport CheckTree(const Bytes& file) {
  // The initializer follows Reader's field order: file, entrySize, maxKeys, keyLength, pages,
  // seen, report, leafDepth.
  Reader reader{file, 0, 0, 0, 0, {}, {}, -1};
  if (file.size() < 512) {
    reader.Problem("no header");
    return reader.report;
  }
  reader.entrySize = GetLE16(file, 18);
  reader.maxKeys = GetLE16(file, 14);
  reader.keyLength = GetLE16(file, 12);
  // Page 0 is the header, so a 2048-byte file has pages 1 to 3 and the header's last page must be
  // 3.
  reader.pages = int32_t(file.size() / 512) - 1;
  const int32_t root = Int32At(file, 0);
  const int32_t last = Int32At(file, 4);
  if (last != reader.pages)
    reader.Problem("last allocated page " + std::to_string(last) + " but " +
                   std::to_string(reader.pages) + " pages in the file");
  // With no page after the header nothing is walked, and levels stays -1.
  if (reader.pages > 0) reader.Walk(root, 1, true);
  reader.report.levels = reader.leafDepth;
  return reader.report;
}

std::vector<int32_t> WalkForwards(TIndexFile& index, const TKeyFilterEvent& filter) {
  TIndexCursor cursor(&index);
  cursor.KeyFilter = filter;
  std::vector<int32_t> recNos;
  cursor.MoveToStart();
  while (cursor.MoveNext()) {
    recNos.push_back(cursor.GetPhysicalRecNo());
    // Ends a cursor walk that has not finished after more than kWalkLimit steps, recording a
    // failure instead of looping without end.
    if (recNos.size() > kWalkLimit) {
      ADD_FAILURE() << "the walk does not end";
      break;
    }
  }
  return recNos;
}

std::vector<int32_t> WalkBackwards(TIndexFile& index, const TKeyFilterEvent& filter) {
  TIndexCursor cursor(&index);
  cursor.KeyFilter = filter;
  std::vector<int32_t> recNos;
  cursor.MoveToEnd();
  while (cursor.MovePrev()) {
    recNos.push_back(cursor.GetPhysicalRecNo());
    if (recNos.size() > kWalkLimit) {
      ADD_FAILURE() << "the walk does not end";
      break;
    }
  }
  return recNos;
}

TKeyFilterEvent RangeFilter(const std::string& low, const std::string& high, int32_t keyLength) {
  return [low, high, keyLength](const uint8_t* previousKey, const uint8_t* key, bool, bool,
                                bool& accept) {
    auto text = [keyLength](const uint8_t* k) {
      return std::string(reinterpret_cast<const char*>(k), size_t(keyLength));
    };
    // A null key counts as at or above low, and a null previous key as not above high. With low B
    // and high C, keys A, B, C, D give B, C and D: D is kept because its previous key C is not
    // above high, and the key after D is refused.
    const bool aboveLow = !key || FoldCompare(text(key), low) >= 0;
    const bool prevBelowHigh = !previousKey || FoldCompare(text(previousKey), high) <= 0;
    accept = aboveLow && prevBelowHigh;
  };
}
