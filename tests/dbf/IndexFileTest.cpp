// The index file's bytes and the worked examples of splitting, positions
// and key comparison.
#include "dbf/TIndexFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "IndexTestSupport.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexPage.h"

namespace {

// Offset of a key: 512 per page, 4 for the page's entry count, then whole entries. Inside an
// entry, the child page and record number words come before the key. For page 1, entry 1, entry
// size 13: 512 + 4 + 13 + 8 = 537.
std::string KeyIn(const Bytes& file, int32_t page, int32_t entry, int32_t entrySize,
                  int32_t keyLength) {
  const size_t at = size_t(page) * 512 + 4 + size_t(entry) * size_t(entrySize) + 8;
  return std::string(reinterpret_cast<const char*>(file.data() + at), size_t(keyLength));
}

// Reads a little-endian 32-bit word at a byte offset within a page. Offset 0 holds the page's
// entry count.
int32_t IntIn(const Bytes& file, int32_t page, size_t offset) {
  return static_cast<int32_t>(GetLE32(file, size_t(page) * 512 + offset));
}

// The keys of a page, trimmed of their padding.
std::vector<std::string> PageKeys(const Bytes& file, int32_t page, int32_t entrySize,
                                  int32_t keyLength) {
  std::vector<std::string> keys;
  // The count at offset 0 leaves out an interior page's last, keyless slot, so this returns only
  // its bounds.
  for (int32_t i = 0; i < IntIn(file, page, 0); ++i) {
    std::string key = KeyIn(file, page, i, entrySize, keyLength);
    // An all-space key becomes empty: find_last_not_of gives npos, and npos + 1 wraps to 0.
    key.erase(key.find_last_not_of(' ') + 1);
    keys.push_back(key);
  }
  return keys;
}

TEST(IndexFile, NewHeaderThenEmptyTree) {
  TempDir dir;
  const std::string path = dir.File("t.ndx");
  auto index = std::make_unique<TIndexFile>(path, true, false, false);
  // The field name is given in mixed case and stored upper-cased, zero-terminated, at byte 24.
  index->InitHeader('C', 11, 50, "tTitle");
  Bytes file = ReadBytes(path);
  // InitHeader alone writes only the 512-byte header page.
  ASSERT_EQ(file.size(), 512u);
  EXPECT_EQ(GetLE32(file, 0), 1u);
  EXPECT_EQ(GetLE32(file, 4), 1u);
  EXPECT_EQ(file[8], 0);
  EXPECT_EQ(file[9], 'C');
  EXPECT_EQ(file[10], 0x00);
  EXPECT_EQ(file[11], 0x58);
  EXPECT_EQ(GetLE16(file, 12), 50);
  // Eight keys a page: 58-byte entries (50-byte key + 8), and 504 / 58 rounds down to 8.
  EXPECT_EQ(GetLE16(file, 14), 8);
  EXPECT_EQ(GetLE16(file, 18), 58);
  EXPECT_EQ(file[23], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[24]), 7), std::string("TTITLE\0", 7));
  EXPECT_EQ(index->KeyFieldName(), "TTITLE");
  EXPECT_EQ(index->KeyOffset(), 11);
  EXPECT_EQ(index->KeyLength(), 50);

  // ResetToEmpty adds page 1, zeroed, as a one-level tree with no entries.
  index->ResetToEmpty();
  file = ReadBytes(path);
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()), Bytes(512, 0));
  EXPECT_EQ(index->LevelCount(), 1);
  EXPECT_EQ(WalkForwards(*index), std::vector<int32_t>{});
}

TEST(IndexFile, KeyLayoutForTenByteKeys) {
  TempDir dir;
  auto index = NewIndex(dir.File("k.ndx"), 10);
  EXPECT_EQ(index->EntrySize(), 18);
  // 10 + 8 = 18-byte entries, and 504 / 18 is exactly 28.
  EXPECT_EQ(index->MaxKeysPerPage(), 28);
}

TEST(IndexFile, CopyPaddedKeyStopsAtZeroOrLength) {
  const struct {
    std::string source;
    int32_t length;
    std::string stored;
  } cases[] = {{std::string("ab\0xy", 5), 5, "ab   "},
               {"abcdefg", 5, "abcde"},
               {"", 3, "   "}};
  for (const auto& c : cases) {
    std::string out(size_t(c.length), '?');
    CopyPaddedKey(reinterpret_cast<const uint8_t*>(c.source.data()),
                  reinterpret_cast<uint8_t*>(out.data()), c.length);
    EXPECT_EQ(out, c.stored) << c.source;
  }
}

TEST(IndexFile, NinthAscendingKeySplitsTheRootLeaf) {
  TempDir dir;
  const std::string path = dir.File("s.ndx");
  auto index = NewIndex(path, 50);
  index->ResetToEmpty();
  // Eight keys fill page 1, and the ninth forces the first split.
  AddKeys(*index, {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}, 50);
  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), 4u * 512);
  EXPECT_EQ(GetLE32(file, 0), 2u);  // root
  EXPECT_EQ(GetLE32(file, 4), 3u);  // last allocated
  // Page 3 takes the lower six keys, and the original page 1 keeps the upper three.
  EXPECT_EQ(PageKeys(file, 3, 58, 50),
            (std::vector<std::string>{"k1", "k2", "k3", "k4", "k5", "k6"}));
  EXPECT_EQ(PageKeys(file, 1, 58, 50), (std::vector<std::string>{"k7", "k8", "k9"}));
  EXPECT_EQ(IntIn(file, 2, 0), 1);        // one keyed entry in the root
  EXPECT_EQ(IntIn(file, 2, 4), 3);        // child page 3 ...
  EXPECT_EQ(IntIn(file, 2, 8), 0);        // ... no record number ...
  EXPECT_EQ(PageKeys(file, 2, 58, 50), std::vector<std::string>{"k6"});  // ... its bound
  EXPECT_EQ(IntIn(file, 2, 4 + 58), 1);   // last slot names page 1
  EXPECT_EQ(index->LevelCount(), 2);
  EXPECT_TRUE(CheckTree(file).problems.empty());
}

TEST(IndexFile, SplitOfAFullLeafSharesEntriesAroundTheNewKey) {
  const struct {
    std::string added;
    std::vector<std::string> newPage, oldPage;
    std::string bound;
  } cases[] = {
      // Belongs at index 4: the new page takes entries 0 to 3.
      {"i", {"b", "d", "f", "h"}, {"i", "j", "l", "n", "p"}, "h"},
      // Belongs at index 1: the new page takes entries 0 and 1, and the new key.
      {"c", {"b", "c", "d"}, {"f", "h", "j", "l", "n", "p"}, "d"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("s.ndx");
    auto index = NewIndex(path, 50);
    AddKeys(*index, {"b", "d", "f", "h", "j", "l", "n", "p"}, 50);
    // The ninth key goes to record 9 in a full leaf of records 1..8.
    AddKeys(*index, {c.added}, 50, 9);
    const Bytes file = ReadBytes(path);
    EXPECT_EQ(PageKeys(file, 3, 58, 50), c.newPage) << c.added;
    EXPECT_EQ(PageKeys(file, 1, 58, 50), c.oldPage) << c.added;
    EXPECT_EQ(PageKeys(file, 2, 58, 50), std::vector<std::string>{c.bound}) << c.added;
  }
}

TEST(IndexFile, KeyEqualToAnInteriorBoundGoesIntoTheLaterSubtree) {
  TempDir dir;
  const std::string path = dir.File("s.ndx");
  auto index = NewIndex(path, 50);
  AddKeys(*index, {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}, 50);
  // "K6" equals the root bound "k6" once case is ignored. It goes to page 1, ahead of k7, instead
  // of the page the bound names.
  AddKeys(*index, {"K6"}, 50, 100);
  const Bytes file = ReadBytes(path);
  EXPECT_EQ(PageKeys(file, 1, 58, 50), (std::vector<std::string>{"K6", "k7", "k8", "k9"}));
  // The first entry's record number sits 4 bytes into the entry, after the child page word.
  EXPECT_EQ(IntIn(file, 1, 4 + 4), 100);
}

TEST(IndexFile, PositionPairsInOneLevel) {
  TempDir dir;
  auto index = NewIndex(dir.File("p.ndx"), 1);
  // Records 5, 3 and 9 are added out of key order.
  AddKeys(*index, {"B"}, 1, 5);
  AddKeys(*index, {"A"}, 1, 3);
  AddKeys(*index, {"C"}, 1, 9);
  index->GoBeforeFirst();
  EXPECT_EQ(index->GetPosition(), (TBookmark{-1, 0}));
  std::vector<TBookmark> seen;
  while (index->StepNext()) seen.push_back(index->GetPosition());
  EXPECT_EQ(seen, (std::vector<TBookmark>{{0, 3}, {1, 5}, {2, 9}}));
  EXPECT_EQ(index->SequentialCount(), 2);
  index->GoAfterLast();
  EXPECT_EQ(index->GetPosition(), (TBookmark{-1, TIndexFile::kAfterLastRecNo}));
  EXPECT_TRUE(index->StepPrev());
  EXPECT_EQ(index->CurrentRecNo(), 9);
  // A position with no number is found by record number, and record 0 means before the first
  // entry.
  index->GotoPosition({-1, 0});
  EXPECT_TRUE(index->StepNext());
  EXPECT_EQ(index->CurrentRecNo(), 3);
  index->GotoPosition({-1, TIndexFile::kAfterLastRecNo});
  EXPECT_EQ(index->CurrentRecNo(), TIndexFile::kAfterLastRecNo);
}

TEST(IndexFile, PositionNumbersCarryTheLevelWeights) {
  TempDir dir;
  auto index = NewIndex(dir.File("w.ndx"), 50);
  AddKeys(*index, {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}, 50);
  // With eight keys a page the root weight is 9, so a position is root slot * 9 + leaf entry.
  EXPECT_EQ(index->RootLevel()->Weight(), 9);
  EXPECT_EQ(index->LeafLevel()->Weight(), 1);
  EXPECT_EQ(index->SequentialCount(), 9);
  // Record 7 is entry 0 of root slot 1: 1 * 9 + 0 = 9. Record 6 is entry 5 of slot 0: 5.
  index->GotoRecNo(7);  // first entry of the root's second child
  EXPECT_EQ(index->GetPosition(), (TBookmark{9, 7}));
  index->GotoRecNo(6);
  EXPECT_EQ(index->GetPosition(), (TBookmark{5, 6}));
  index->GotoPosition({10, 8});
  EXPECT_EQ(index->CurrentRecNo(), 8);
  // A stale position number still finds its record.
  index->GotoPosition({2, 9});
  EXPECT_EQ(index->CurrentRecNo(), 9);
}

TEST(IndexFile, CharacterKeysIgnoreAsciiCaseAndOrderOtherBytesByCode) {
  TempDir dir;
  auto index = NewIndex(dir.File("c.ndx"), 3);
  // Thai letters (code page 874) above ASCII; case-differing keys tie and
  // fall back to record-number order.
  AddKeys(*index, {"\xE0\xA1", "abc", "\xA1", "ABC", "abd", "Abc"}, 3);
  // The three abc spellings tie and keep record order 2, 4, 6. Then abd(5), then 0xA1 (3) before
  // 0xE0 (1) by byte value, as padding makes both three bytes.
  EXPECT_EQ(WalkForwards(*index), (std::vector<int32_t>{2, 4, 6, 5, 3, 1}));
}

TEST(IndexFile, ByteCodedKeysSortByTheirFullValue) {
  TempDir dir;
  // Key type 'I': four-byte keys compared as raw bytes.
  auto index = NewIndex(dir.File("i.ndx"), 4, 'I');
  const int32_t values[] = {256, -5, 0, 3, -1, 65536, 1};
  int32_t recNo = 1;
  std::vector<std::string> images;
  for (int32_t v : values) {
    // The same sign-flipped big-endian image the table uses, so order runs -5(2), -1(5), 0(3),
    // 1(7), 3(4), 256(1), 65536(6).
    const uint32_t stored = static_cast<uint32_t>(v) ^ 0x80000000u;
    std::string image = {char(stored >> 24), char(stored >> 16), char(stored >> 8), char(stored)};
    images.push_back(image);
    index->AddKey(recNo++, reinterpret_cast<const uint8_t*>(image.data()));
  }
  EXPECT_EQ(WalkForwards(*index), (std::vector<int32_t>{2, 5, 3, 7, 4, 1, 6}));
  // Keys with zero bytes still find their own entries: 256 becomes -2.
  const std::string minusTwo = {char(0x7F), char(0xFF), char(0xFF), char(0xFE)};
  index->ReplaceKey(1, reinterpret_cast<const uint8_t*>(images[0].data()),
                    reinterpret_cast<const uint8_t*>(minusTwo.data()));
  EXPECT_EQ(WalkForwards(*index), (std::vector<int32_t>{2, 1, 5, 3, 7, 4, 6}));
}

TEST(IndexFile, TextKeysWithZeroBytesFindTheirOwnEntries) {
  TempDir dir;
  const std::string path = dir.File("z.ndx");
  auto index = NewIndex(path, 5);
  const std::string zeroPadded("ab\0\0\0", 5);
  index->AddKey(1, reinterpret_cast<const uint8_t*>(zeroPadded.data()));
  AddKeys(*index, {"aa", "ac"}, 5, 2);
  // The text key stops at its first zero byte and is stored space-padded, as the middle of aa, ab,
  // ac.
  EXPECT_EQ(KeyIn(ReadBytes(path), 1, 1, 13, 5), "ab   ");
  const std::string other = Key("zz", 5);
  // The old key is still passed with zero bytes, and the entry is still found and moved to the
  // end.
  index->ReplaceKey(1, reinterpret_cast<const uint8_t*>(zeroPadded.data()),
                    reinterpret_cast<const uint8_t*>(other.data()));
  EXPECT_EQ(WalkForwards(*index), (std::vector<int32_t>{2, 3, 1}));
}

TEST(IndexFile, ReplacingByIdenticalBytesChangesNothing) {
  TempDir dir;
  const std::string path = dir.File("r.ndx");
  auto index = NewIndex(path, 5);
  AddKeys(*index, {"aa", "bb", "cc"}, 5);
  const uint64_t written = index->PagesWritten();
  const std::string same = Key("bb", 5), otherCase = Key("BB", 5);
  index->ReplaceKey(2, reinterpret_cast<const uint8_t*>(same.data()),
                    reinterpret_cast<const uint8_t*>(same.data()));
  // Identical bytes cause no page write.
  EXPECT_EQ(index->PagesWritten(), written);
  index->ReplaceKey(2, reinterpret_cast<const uint8_t*>(same.data()),
                    reinterpret_cast<const uint8_t*>(otherCase.data()));
  // BB compares equal to bb without case, yet its bytes differ, so the page is rewritten. The
  // order stays the same and the stored key becomes BB.
  EXPECT_GT(index->PagesWritten(), written);
  EXPECT_EQ(WalkForwards(*index), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(KeyIn(ReadBytes(path), 1, 1, 13, 5), "BB   ");
}

TEST(IndexFile, EmptiedLeafIsUnlinkedAndStaysInTheFile) {
  TempDir dir;
  const std::string path = dir.File("e.ndx");
  auto index = NewIndex(path, 50);
  std::vector<std::string> keys;
  for (int i = 1; i <= 15; ++i) keys.push_back((i < 10 ? "k0" : "k") + std::to_string(i));
  AddKeys(*index, keys, 50);
  // Leaves: page 3 k01..k06, page 4 k07..k12, page 1 k13..k15.
  ASSERT_EQ(PageKeys(ReadBytes(path), 1, 58, 50), (std::vector<std::string>{"k13", "k14", "k15"}));
  const struct {
    int32_t recNo;
    std::string from, to;
  } moves[] = {{13, "k13", "k065"}, {14, "k14", "k066"}, {15, "k15", "k01a"}};
  for (const auto& m : moves) {
    const std::string oldKey = Key(m.from, 50), newKey = Key(m.to, 50);
    index->ReplaceKey(m.recNo, reinterpret_cast<const uint8_t*>(oldKey.data()),
                      reinterpret_cast<const uint8_t*>(newKey.data()));
  }
  const Bytes after = ReadBytes(path);
  const TreeReport report = CheckTree(after);
  ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.entries.size(), 15u);
  EXPECT_EQ(IntIn(after, 1, 0), 0);       // page 1 emptied, still in the file
  EXPECT_EQ(IntIn(after, 2, 0), 1);       // the root names pages 3 and 4 only
  // The root's keyless last slot now names page 4, where it named page 1 before.
  EXPECT_EQ(IntIn(after, 2, 4 + 58), 4);
  // The emptied page 1 is neither freed nor reused, and no page was added.
  EXPECT_EQ(GetLE32(after, 4), 4u);       // no page allocated
  EXPECT_EQ(WalkForwards(*index),
            (std::vector<int32_t>{1, 15, 2, 3, 4, 5, 6, 13, 14, 7, 8, 9, 10, 11, 12}));
}

TEST(IndexFile, FloatingPointKeysCompareAsDoubles) {
  // A header as another program writes it: key type 0, 8-byte keys, on a
  // numeric field of 8 characters.
  TempDir dir;
  const std::string path = dir.File("f.ndx");
  Bytes header(512, 0);
  PutLE32(header, 0, 1);
  PutLE32(header, 4, 1);
  PutLE16(header, 12, 8);
  // 31 keys a page of 16-byte entries (8-byte key + 8): 504 / 16 rounds down to 31.
  PutLE16(header, 14, 31);
  PutLE16(header, 18, 16);
  const std::string name = "AMOUNT";
  std::copy(name.begin(), name.end(), header.begin() + 24);
  header.resize(1024, 0);
  WriteBytes(path, header);
  TIndexFile index(path, false, false, false);
  // Key type byte 9 was left zero, and the index reads that as floating-point keys.
  EXPECT_TRUE(index.FloatKeys());
  // Key at offset 0, eight characters long, on a numeric field.
  index.SetKeyField(0, 8, 'N');
  const std::vector<std::string> amounts = {"   12.50", "   -3.25", "    2.00", "  100.00",
                                            "        "};
  int32_t recNo = 1;
  for (const std::string& a : amounts) index.AddKey(recNo++, reinterpret_cast<const uint8_t*>(a.data()));
  // Order -3.25(2), blank(5), 2.00(3), 12.50(1), 100.00(4): the blank value sorts between -3.25
  // and 2.00.
  EXPECT_EQ(WalkForwards(index), (std::vector<int32_t>{2, 5, 3, 1, 4}));
  const Bytes file = ReadBytes(path);
  double first;
  uint64_t bits = 0;
  // The first stored key of page 1 is rebuilt from its eight bytes, last byte first, as a
  // little-endian double rather than the text.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | file[512 + 4 + 8 + size_t(i)];
  std::memcpy(&first, &bits, 8);
  EXPECT_EQ(first, -3.25);
}

}  // namespace
