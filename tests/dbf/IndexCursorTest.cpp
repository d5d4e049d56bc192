// The index cursor's thirteen operations over the shared chain.
#include "dbf/TIndexCursor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "IndexTestSupport.h"

namespace {

// The record number a cursor reports when it stands after the last entry.
constexpr int32_t kAfter = TIndexFile::kAfterLastRecNo;

class IndexCursorTest : public ::testing::Test {
 protected:
  // One level: records 1, 2, 3 hold B, A, C.
  void OneLevel() {
    index = NewIndex(dir.File("one.ndx"), 1);
    AddKeys(*index, {"B", "A", "C"}, 1);
  }
  // Three leaves under one root, 8 keys a page: k01..k06 | k07..k12 | k13..k15,
  // record n holding kn.
  void TwoLevels() {
    index = NewIndex(dir.File("two.ndx"), 50);
    std::vector<std::string> keys;
    for (int i = 1; i <= 15; ++i) keys.push_back((i < 10 ? "k0" : "k") + std::to_string(i));
    AddKeys(*index, keys, 50);
    // ASSERT in a void helper ends only the helper. The calling test keeps running after a
    // failure.
    ASSERT_EQ(index->LevelCount(), 2);
  }
  TBookmark Bookmark(TIndexCursor& cursor) {
    TBookmark b;
    cursor.GetBookmark(b);
    return b;
  }

  TempDir dir;
  std::unique_ptr<TIndexFile> index;
};

// A new cursor has no position {-1, -1}. MoveToStart gives {-1, 0}, yet GetPhysicalRecNo still
// reports -1 there.
TEST_F(IndexCursorTest, WalksInKeyOrderWithPositionPairsAsBookmarks) {
  OneLevel();
  TIndexCursor cursor(index.get());
  EXPECT_EQ(Bookmark(cursor), (TBookmark{-1, -1}));
  cursor.MoveToStart();
  EXPECT_EQ(Bookmark(cursor), (TBookmark{-1, 0}));
  EXPECT_EQ(cursor.GetPhysicalRecNo(), -1);
  // Bookmarks pair a position number with a record number. In one level the weight is 1, so
  // positions run 0, 1, 2 in key order: A, B, C.
  const std::pair<int32_t, TBookmark> expected[] = {{2, {0, 2}}, {1, {1, 1}}, {3, {2, 3}}};
  for (const auto& [recNo, bookmark] : expected) {
    ASSERT_TRUE(cursor.MoveNext());
    EXPECT_EQ(cursor.GetPhysicalRecNo(), recNo);
    EXPECT_EQ(Bookmark(cursor), bookmark);
  }
  EXPECT_FALSE(cursor.MoveNext());
  EXPECT_EQ(Bookmark(cursor), (TBookmark{-1, -1}));
  // Without a position, the next step starts again from the first entry.
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 2);
  // The cursor stands on the first entry, so MovePrev fails, and fails again on a second try.
  EXPECT_FALSE(cursor.MovePrev());
  EXPECT_FALSE(cursor.MovePrev());
}

TEST_F(IndexCursorTest, EndStartAndBookmarks) {
  OneLevel();
  TIndexCursor cursor(index.get());
  cursor.MoveToEnd();
  // A second MoveToEnd leaves the position unchanged.
  cursor.MoveToEnd();
  EXPECT_EQ(Bookmark(cursor), (TBookmark{-1, kAfter}));
  EXPECT_EQ(cursor.GetPhysicalRecNo(), kAfter);
  ASSERT_TRUE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 3);
  ASSERT_TRUE(cursor.MovePrev());
  const TBookmark onRecordOne = Bookmark(cursor);
  cursor.MoveToStart();
  // The saved bookmark brings back record 1 even after the cursor has moved away.
  cursor.GotoBookmark(onRecordOne);
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 1);
  // The bookmark of the start position behaves as MoveToStart: the next step lands on the first
  // entry.
  cursor.GotoBookmark({-1, 0});
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 2);
}

TEST_F(IndexCursorTest, SetPhysicalRecNo) {
  TwoLevels();
  TIndexCursor cursor(index.get());
  cursor.SetPhysicalRecNo(1);  // the first entry: on it, not before it
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 1);
  cursor.SetPhysicalRecNo(9);
  // The root weight is 9. k09 is entry 2 of the root's second child, giving 1 * 9 + 2 = 11.
  EXPECT_EQ(Bookmark(cursor), (TBookmark{1 * 9 + 2, 9}));
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 10);
  cursor.SetPhysicalRecNo(99);  // no entry: the last one the walk reached
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 15);
}

TEST_F(IndexCursorTest, TwoCursorsOnOneFileKeepTheirOwnPositions) {
  TwoLevels();
  // Both cursors share one index file, and their steps alternate within each loop pass.
  TIndexCursor first(index.get()), last(index.get());
  first.MoveToStart();
  last.MoveToEnd();
  for (int i = 1; i <= 15; ++i) {
    ASSERT_TRUE(first.MoveNext());
    ASSERT_TRUE(last.MovePrev());
    EXPECT_EQ(first.GetPhysicalRecNo(), i);
    EXPECT_EQ(last.GetPhysicalRecNo(), 16 - i);
  }
}

TEST_F(IndexCursorTest, KeysAddedElsewhereDoNotMoveACursor) {
  TwoLevels();
  TIndexCursor cursor(index.get());
  cursor.SetPhysicalRecNo(8);
  // Enough keys before it to split its page and shift every position.
  for (int i = 0; i < 12; ++i) {
    const std::string key = Key("a" + std::to_string(i), 50);
    cursor.InsertKey(100 + i, reinterpret_cast<const uint8_t*>(key.data()));
  }
  // The cursor still reports record 8, and its neighbours 7 and 9 are unchanged.
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 8);
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 9);
  ASSERT_TRUE(cursor.MovePrev());
  ASSERT_TRUE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 7);
}

TEST_F(IndexCursorTest, UpdateKeyReplacesTheRecordsKey) {
  OneLevel();
  TIndexCursor cursor(index.get());
  const std::string oldKey = "B", newKey = "D";
  // Keys are one byte long here, so the one-character strings are whole keys. Record 1's B becomes
  // D and moves after C.
  cursor.UpdateKey(1, reinterpret_cast<const uint8_t*>(oldKey.data()),
                   reinterpret_cast<const uint8_t*>(newKey.data()));
  EXPECT_EQ(WalkForwards(*index), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(IndexCursorTest, SequentialNumbersInOneLevel) {
  OneLevel();
  TIndexCursor cursor(index.get());
  // Three entries give 2, the last position number in one level, not an entry count.
  EXPECT_EQ(cursor.GetSequentialCount(), 2);
  cursor.MoveToStart();
  for (int32_t n = 0; n < 3; ++n) {
    ASSERT_TRUE(cursor.MoveNext());
    EXPECT_EQ(cursor.GetSequentialRecNo(), n);
  }
}

TEST_F(IndexCursorTest, SetSequentialRecNoGoesToThatPositionOrTheNextEntry) {
  TwoLevels();  // position numbers 0..5, 9..14, 18..20
  const struct {
    int32_t n;
    int32_t recNo;
  } cases[] = {{0, 1}, {4, 5}, {9, 7}, {6, 7}, {8, 7}, {14, 12}, {15, 13}, {20, 15},
               {21, kAfter}, {1000, kAfter}, {-4, 1}};
  for (const auto& c : cases) {
    TIndexCursor cursor(index.get());
    cursor.SetSequentialRecNo(c.n);
    EXPECT_EQ(cursor.GetPhysicalRecNo(), c.recNo) << c.n;
    // Skipped for the last entry and for after-the-end, where no next entry exists.
    if (c.recNo != kAfter && c.recNo < 15) {
      // The cursor has moved there: the walk goes on from it.
      ASSERT_TRUE(cursor.MoveNext()) << c.n;
      EXPECT_EQ(cursor.GetPhysicalRecNo(), c.recNo + 1) << c.n;
    }
  }
}

TEST_F(IndexCursorTest, FilterRejectingEverythingBelowAnInteriorEntryFindsNothing) {
  TwoLevels();
  // At the root only the slot after k06 is accepted; in its leaf nothing is,
  // because no entry there has k06 before it in the same page.
  const std::string k06 = Key("k06", 50);
  TIndexCursor cursor(index.get());
  // The filter gets the previous key in the same page (null for a page's first entry), the slot's
  // key and an accept flag it must set.
  cursor.KeyFilter = [&](const uint8_t* previous, const uint8_t*, bool, bool, bool& accept) {
    accept = previous && std::memcmp(previous, k06.data(), 50) == 0;
  };
  cursor.MoveToStart();
  EXPECT_FALSE(cursor.MoveNext());
  cursor.MoveToEnd();
  EXPECT_FALSE(cursor.MovePrev());
  // Positioning by record number under a filter that accepts nothing must not throw.
  cursor.SetPhysicalRecNo(3);
  EXPECT_NO_THROW(cursor.GetPhysicalRecNo());
  // The chain is sound for the next user.
  EXPECT_EQ(WalkForwards(*index).size(), 15u);
}

TEST_F(IndexCursorTest, FilterRejectingEverythingFindsNothing) {
  TwoLevels();
  TIndexCursor cursor(index.get());
  // Accepting no slot at any level means every move fails, including after SetPhysicalRecNo.
  cursor.KeyFilter = [](const uint8_t*, const uint8_t*, bool, bool, bool& accept) {
    accept = false;
  };
  cursor.MoveToStart();
  EXPECT_FALSE(cursor.MoveNext());
  EXPECT_FALSE(cursor.MoveNext());
  cursor.MoveToEnd();
  EXPECT_FALSE(cursor.MovePrev());
  cursor.SetPhysicalRecNo(5);
  EXPECT_FALSE(cursor.MoveNext());
}

TEST_F(IndexCursorTest, FilterSeesNoKeyForTheLastSlotOfAnInteriorPage) {
  TwoLevels();
  int withoutKey = 0;
  bool allLast = true;
  // Accepts every slot and counts those offered with a null key. Each such slot must be flagged
  // last in its page, and the root has at least one.
  WalkForwards(*index, [&](const uint8_t*, const uint8_t* key, bool, bool isLast, bool& accept) {
    if (!key) {
      ++withoutKey;
      allLast = allLast && isLast;
    }
    accept = true;
  });
  EXPECT_GT(withoutKey, 0);
  EXPECT_TRUE(allLast);
}

TEST_F(IndexCursorTest, EmptyIndexHasNoEntries) {
  // Four-byte keys. ResetToEmpty leaves a single empty page.
  index = NewIndex(dir.File("empty.ndx"), 4);
  index->ResetToEmpty();
  TIndexCursor cursor(index.get());
  cursor.MoveToStart();
  EXPECT_FALSE(cursor.MoveNext());
  cursor.MoveToEnd();
  EXPECT_FALSE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetSequentialCount(), 0);
  cursor.SetSequentialRecNo(0);
  // No entry is at or after position 0, so the cursor lands after the end.
  EXPECT_EQ(cursor.GetPhysicalRecNo(), kAfter);
}

}  // namespace
