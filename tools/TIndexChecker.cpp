/*
 * Checks an .ndx file by reading its pages directly. The constructor copies the header's geometry
 * into fields, and Check validates it and then walks the B-tree from the root through Walk, which
 * recurses into interior pages and passes each leaf entry to VisitLeafEntry. The state shared
 * along the walk (visited_ pages, leafDepth_, lastKey_ for key order across pages, recordSeen_ per
 * record) is reset at the start of each Check. Each subtree returns its first and last key in a
 * TSubtree, so that its parent can compare them with the bounds of its entries.
 */
#include "tools/TIndexChecker.h"

#include <algorithm>
#include <cstring>

#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/TFileStream.h"
#include "tools/TIndexKey.h"

namespace {

// Every page, the header included, is 512 bytes, so page N begins at N * 512.
constexpr int kPageSize = 512;
// Bounds the recursion of Walk, so that even a tree with a chain of pages that are all different
// cannot exhaust the stack.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxReported = 20;

// Little-endian 32-bit read: the bytes 01 02 00 00 give 513.
int32_t Int32At(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(v);
}

// Little-endian 16-bit read, 0 to 65535: the bytes 0C 00 give 12.
int Word(const uint8_t* p) { return p[0] | p[1] << 8; }

// Key bytes for a message: printable ASCII as is, other bytes as \xHH.
std::string Shown(const uint8_t* key, size_t length) {
  while (length > 0 && key[length - 1] == ' ') --length;
  // The padding spaces trimmed above are not shown. Quote and backslash are escaped as well, so
  // the quoted text is unambiguous: a key starting A, quote, byte 0x01 shows as "A\x22\x01".
  std::string out = "\"";
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = key[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

}  // namespace

// The first and last key met under a page in walk order, which are its smallest and largest when
// the keys are ordered. NonEmpty stays false when no leaf entry was reached, and the parent then
// skips its bound checks.
struct TIndexChecker::TSubtree {
  bool NonEmpty = false;
  std::vector<uint8_t> Min;
  std::vector<uint8_t> Max;
};

// The header is only read here, and Check judges it: root page at offset 0, last page at 4, key
// type at 9 ('C' for character keys), key length at 12, keys per page at 14, entry size at 18, and
// the key field name from 24, ending at a zero byte or after 232 bytes.
TIndexChecker::TIndexChecker(const std::string& path) : path_(path) {
  stream_ = std::make_unique<TFileStream>(path, TFileStream::Mode::kOpenRead);
  fileSize_ = stream_->Size();
  header_.assign(kPageSize, 0);
  stream_->ReadAt(0, header_.data(), header_.size());
  rootPage_ = Int32At(&header_[0]);
  lastPage_ = Int32At(&header_[4]);
  characterKeys_ = header_[9] == 'C';
  keyLength_ = Word(&header_[12]);
  maxKeys_ = Word(&header_[14]);
  entrySize_ = Word(&header_[18]);
  size_t n = 0;
  while (n < 232 && header_[24 + n] != 0) ++n;
  keyFieldName_.assign(reinterpret_cast<const char*>(&header_[24]), n);
}

TIndexChecker::~TIndexChecker() = default;

// Keeps the first kMaxReported messages and only counts the rest; Check adds one line for the
// counted ones.
void TIndexChecker::Problem(std::vector<std::string>& problems, const std::string& text) {
  if (reported_ < kMaxReported) {
    problems.push_back(path_ + ": " + text);
    ++reported_;
  } else {
    ++suppressed_;
  }
}

// Character keys compare byte by byte over keyLength_. Other keys compare as the 8-byte double at
// their start, so 2.0 comes before 10.0 whatever their bytes.
int TIndexChecker::CompareKeys(const uint8_t* a, const uint8_t* b) const {
  if (characterKeys_) return std::memcmp(a, b, static_cast<size_t>(keyLength_));
  double x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Returns false, with the bytes left zero, for a page starting at or past the end of the file:
// page 3 starts at 1536 and needs a file longer than that.
bool TIndexChecker::ReadPage(int32_t page, std::vector<uint8_t>& bytes) {
  bytes.assign(kPageSize, 0);
  const int64_t offset = static_cast<int64_t>(page) * kPageSize;
  if (offset >= fileSize_) return false;
  stream_->ReadAt(offset, bytes.data(), bytes.size());
  return true;
}

void TIndexChecker::Check(TDbfFile* table, int keyField, std::vector<std::string>& problems) {
  table_ = table;
  keyField_ = keyField;
  // The reset lets Check run again on the same checker with fresh counts.
  reported_ = suppressed_ = 0;
  levels_ = 0;
  keyCount_ = 0;
  leafDepth_ = -1;
  haveLastKey_ = false;
  if (fileSize_ < kPageSize) {
    Problem(problems, "the file is shorter than its 512-byte header");
    return;
  }
  if (keyFieldName_.empty()) Problem(problems, "the header names no key field");
  if (entrySize_ != keyLength_ + 8)
    Problem(problems, "the entry size " + std::to_string(entrySize_) + " is not the key length " +
                          std::to_string(keyLength_) + " + 8");
  // An entry is the 4-byte child page, the 4-byte record number and the key. With key length 10
  // the entry size is 18, and 4 + keys * 18 must not exceed 512, allowing at most 28 keys per
  // page. Other keys need 8 bytes for the double that CompareKeys reads.
  const bool geometryOk = keyLength_ >= 1 && entrySize_ == keyLength_ + 8 && maxKeys_ >= 1 &&
                          4 + int64_t{maxKeys_} * entrySize_ <= kPageSize && (characterKeys_ || keyLength_ >= 8);
  if (!geometryOk) {
    Problem(problems, "key length " + std::to_string(keyLength_) + ", entry size " +
                          std::to_string(entrySize_) + " and " + std::to_string(maxKeys_) +
                          " keys per page do not fit a 512-byte page");
    return;
  }
  // Index of the last whole page: a 2048-byte file holds pages 0 to 3, giving 3.
  const int64_t lastInFile = fileSize_ / kPageSize - 1;
  // Page 0 is the header, so the root must lie between 1 and the last allocated page.
  if (lastPage_ < 1 || rootPage_ < 1 || rootPage_ > lastPage_) {
    Problem(problems, "root page " + std::to_string(rootPage_) + " is not among the allocated pages 1 to " +
                          std::to_string(lastPage_));
    return;
  }
  // A count one above the last whole page passes; the walk goes on in any case.
  if (lastPage_ > lastInFile + 1)
    Problem(problems, "the header counts " + std::to_string(lastPage_) + " pages, the file holds " +
                          std::to_string(lastInFile));
  if (table_) {
    const TDbfFieldDef& def = *table_->DbfFieldDefs().Items(keyField_);
    if (characterKeys_ && def.Size() != keyLength_)
      Problem(problems, "key length " + std::to_string(keyLength_) + " differs from the size " +
                            std::to_string(def.Size()) + " of field " + def.FieldName());
    // Slots 1 to the record count, one per record number; slot 0 is not used.
    recordSeen_.assign(static_cast<size_t>(table_->GetRecordCount()) + 1, 0);
    record_.assign(static_cast<size_t>(table_->RecordSize()), 0);
  }
  // Sized to the pages that can lie in the file; pages above it are not marked visited, and
  // ReadPage fails for them.
  visited_.assign(static_cast<size_t>(std::min<int64_t>(lastPage_, lastInFile + 1)) + 1, 0);
  TSubtree root;
  Walk(rootPage_, 0, root, problems);
  if (table_) {
    // Every record, deleted or not, must be present once, so each slot still at zero is reported.
    for (size_t r = 1; r < recordSeen_.size(); ++r)
      if (recordSeen_[r] == 0) Problem(problems, "record " + std::to_string(r) + " is missing from the index");
  }
  if (suppressed_ > 0) problems.push_back(path_ + ": ... and " + std::to_string(suppressed_) + " more problems");
}

// Key order is checked against the previous leaf key of the whole walk, so it spans page
// boundaries, and equal keys pass. recordSeen_ counts 0, 1, 2 and stops, so a third copy of a
// record is not reported again. The expected key is rebuilt from the record's current bytes
// through TIndexKey and compared over the full key length.
void TIndexChecker::VisitLeafEntry(int32_t page, int entry, int32_t recNo, const uint8_t* key,
                                   std::vector<std::string>& problems) {
  ++keyCount_;
  const std::string where = "page " + std::to_string(page) + " entry " + std::to_string(entry) + ": ";
  if (haveLastKey_ && CompareKeys(key, lastKey_.data()) < 0)
    Problem(problems, where + "key " + Shown(key, static_cast<size_t>(keyLength_)) + " comes after the greater key " +
                          Shown(lastKey_.data(), lastKey_.size()));
  lastKey_.assign(key, key + keyLength_);
  haveLastKey_ = true;
  if (!table_) return;
  if (recNo < 1 || static_cast<size_t>(recNo) >= recordSeen_.size()) {
    Problem(problems, where + "record number " + std::to_string(recNo) + " is not in the table (1 to " +
                          std::to_string(recordSeen_.size() - 1) + ")");
    return;
  }
  uint8_t& seen = recordSeen_[static_cast<size_t>(recNo)];
  if (seen == 1) Problem(problems, "record " + std::to_string(recNo) + " is in the index more than once");
  if (seen < 2) ++seen;
  const TDbfFieldDef& def = *table_->DbfFieldDefs().Items(keyField_);
  table_->ReadRecord(recNo, record_.data());
  std::vector<uint8_t> expected;
  TIndexKey(def, keyLength_, characterKeys_).Build(record_.data(), expected);
  if (std::memcmp(expected.data(), key, static_cast<size_t>(keyLength_)) != 0)
    Problem(problems, where + "record " + std::to_string(recNo) + " is filed under " +
                          Shown(key, static_cast<size_t>(keyLength_)) + " but its key is " +
                          Shown(expected.data(), expected.size()));
}

void TIndexChecker::Walk(int32_t page, int depth, TSubtree& result, std::vector<std::string>& problems) {
  const std::string where = "page " + std::to_string(page) + ": ";
  if (page < 1 || page > lastPage_) {
    Problem(problems, where + "referenced but not allocated (last page " + std::to_string(lastPage_) + ")");
    return;
  }
  // A page is marked visited before it is read, so a page naming itself or an ancestor is reported
  // once instead of recursing forever.
  if (static_cast<size_t>(page) < visited_.size()) {
    if (visited_[static_cast<size_t>(page)]) {
      Problem(problems, where + "referenced more than once");
      return;
    }
    visited_[static_cast<size_t>(page)] = 1;
  }
  if (depth >= kMaxDepth) {
    Problem(problems, where + "the tree is deeper than " + std::to_string(kMaxDepth) + " levels");
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ReadPage(page, bytes) && depth > 0) {
    Problem(problems, where + "lies beyond the end of the file");
    return;
  }
  // A page begins with its entry count, followed by entries of E bytes from offset 4. It is a leaf
  // when its first entry names no child page.
  const int32_t count = Int32At(&bytes[0]);
  const int E = entrySize_;
  const bool leaf = Int32At(&bytes[4]) == 0;
  levels_ = std::max(levels_, depth + 1);
  if (leaf) {
    // With E = 18, a count of 28 fills 4 + 504 = 508 bytes and fits, while 29 does not.
    if (count < 0 || count > maxKeys_ || 4 + int64_t{count} * E > kPageSize) {
      Problem(problems, where + "entry count " + std::to_string(count) + " does not fit the page");
      return;
    }
    // The first leaf met fixes the depth that every other leaf must share.
    if (leafDepth_ < 0) leafDepth_ = depth;
    else if (leafDepth_ != depth) Problem(problems, where + "a leaf at another depth than the other leaves");
    for (int i = 0; i < count; ++i) {
      const uint8_t* entry = &bytes[static_cast<size_t>(4 + i * E)];
      if (Int32At(entry) != 0) {
        Problem(problems, where + "entry " + std::to_string(i) + " names a child page in a leaf");
        continue;
      }
      VisitLeafEntry(page, i, Int32At(entry + 4), entry + 8, problems);
      if (!result.NonEmpty) result.Min.assign(entry + 8, entry + 8 + keyLength_);
      result.Max.assign(entry + 8, entry + 8 + keyLength_);
      result.NonEmpty = true;
    }
    return;
  }
  // An interior page has one child pointer more than it has entries, after the last entry, hence
  // the extra 4 bytes: with E = 18, 28 entries need exactly 512.
  if (count < 0 || count > maxKeys_ || 4 + int64_t{count} * E + 4 > kPageSize) {
    Problem(problems, where + "entry count " + std::to_string(count) + " does not fit the page");
    return;
  }
  for (int i = 0; i <= count; ++i) {
    const uint8_t* entry = &bytes[static_cast<size_t>(4 + i * E)];
    const int32_t child = Int32At(entry);
    if (child == 0) {
      Problem(problems, where + "interior entry " + std::to_string(i) + " names no child page");
      continue;
    }
    TSubtree sub;
    Walk(child, depth + 1, sub, problems);
    if (!sub.NonEmpty) continue;
    // Entry i bounds its child from above, and the key of entry i - 1 bounds it from below. The
    // last child, at i == count, has no key of its own.
    if (i < count && CompareKeys(sub.Max.data(), entry + 8) > 0)
      Problem(problems, where + "entry " + std::to_string(i) + ": child page " + std::to_string(child) +
                            " holds the key " + Shown(sub.Max.data(), sub.Max.size()) + " above its bound " +
                            Shown(entry + 8, static_cast<size_t>(keyLength_)));
    if (i > 0 && CompareKeys(sub.Min.data(), entry - E + 8) < 0)
      Problem(problems, where + "entry " + std::to_string(i) + ": child page " + std::to_string(child) +
                            " holds the key " + Shown(sub.Min.data(), sub.Min.size()) +
                            " below the bound of the entry before it");
    // Min comes from the first non-empty child and Max from the last one walked.
    if (!result.NonEmpty) result.Min = sub.Min;
    result.Max = sub.Max;
    result.NonEmpty = true;
  }
}
