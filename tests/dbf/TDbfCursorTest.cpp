/*
 * Checks how a cursor moves over a table's physical record numbers. Each test builds a fresh
 * one-field table through TableOf and hands one or more cursors its raw pointer, so the table must
 * outlive them. Position 0 lies before the first record and count+1 after the last, and MoveNext
 * and MovePrev return false once they leave 1..count. The count is read as the walk goes, so
 * records appended mid-walk are reached.
 */
#include "dbf/TDbfCursor.h"

#include <gtest/gtest.h>

#include "dbf/TDbfFile.h"
#include "support/DbfBytes.h"

namespace {

class TDbfCursorTest : public ::testing::Test {
 protected:
  std::unique_ptr<TDbfFile> TableOf(int records) {
    // Field A is one character wide, so each " x" record is two bytes: the deletion flag and the
    // character.
    WriteBytes(path, MakeDbf(0x03, {{"A", 'C', 1}}, std::vector<std::string>(records, " x")));
    return std::make_unique<TDbfFile>(path, false, false, false);
  }
  TempDir dir;
  std::string path = dir.File("t.dbf");
};

TEST_F(TDbfCursorTest, WalksForwardAndBackOverThreeRecords) {
  auto table = TableOf(3);
  TDbfCursor cursor(table.get());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 0);
  std::vector<std::pair<bool, int>> forward;
  for (int i = 0; i < 5; ++i) {
    bool on = cursor.MoveNext();
    forward.emplace_back(on, cursor.GetPhysicalRecNo());
  }
  // With three records the first three moves land on 1..3 and return true; the fourth stops at 4,
  // which is count+1, and later moves stay there.
  EXPECT_EQ(forward, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}, {true, 3}, {false, 4}, {false, 4}}));

  EXPECT_TRUE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 3);
  cursor.SetPhysicalRecNo(1);
  // From 1 the move reaches 0 and reports false; at 0 it neither moves nor succeeds.
  EXPECT_FALSE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 0);
  EXPECT_FALSE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 0);

  cursor.MoveToEnd();
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 4);
  EXPECT_EQ(cursor.GetSequentialCount(), 3);
}

TEST_F(TDbfCursorTest, EmptyTable) {
  auto table = TableOf(0);
  TDbfCursor cursor(table.get());
  EXPECT_FALSE(cursor.MoveNext());
  // On an empty table MoveNext stops at 1, one past the zero records, while MoveToEnd gives 0.
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 1);
  cursor.MoveToStart();
  EXPECT_FALSE(cursor.MovePrev());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 0);
  cursor.MoveToEnd();
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 0);
}

TEST_F(TDbfCursorTest, SeesRecordsAppendedDuringTheWalk) {
  auto table = TableOf(1);
  TDbfCursor cursor(table.get());
  ASSERT_TRUE(cursor.MoveNext());
  table->AppendRecord(reinterpret_cast<const uint8_t*>(" y"));
  EXPECT_TRUE(cursor.MoveNext());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 2);
  cursor.InsertKey(99, nullptr);
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 2) << "InsertKey stands on the last record";
}

TEST_F(TDbfCursorTest, PositionsBeyondTheCountAndBookmarks) {
  auto table = TableOf(3);
  TDbfCursor cursor(table.get());
  cursor.SetPhysicalRecNo(10);
  EXPECT_FALSE(cursor.MoveNext());
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 4);
  cursor.SetPhysicalRecNo(10);
  // MovePrev does not clamp a position above the count: 10 becomes 9 and the call reports success.
  EXPECT_TRUE(cursor.MovePrev()) << "only subtracts; the reader rejects the number";
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 9);

  cursor.SetSequentialRecNo(5);
  TBookmark mark;
  cursor.GetBookmark(mark);
  // The bookmark holds -1 and the sequential number 5 that was just set.
  EXPECT_EQ(mark, (TBookmark{-1, 5}));
  cursor.MoveToStart();
  // GotoBookmark sets both numbers to 2, the second member; the 7 does not become the position.
  cursor.GotoBookmark(TBookmark{7, 2});
  EXPECT_EQ(cursor.GetPhysicalRecNo(), 2);
  EXPECT_EQ(cursor.GetSequentialRecNo(), 2);
}

TEST_F(TDbfCursorTest, TwoCursorsKeepTheirOwnPositions) {
  auto table = TableOf(3);
  TDbfCursor a(table.get()), b(table.get());
  a.MoveNext();
  a.MoveNext();
  b.MoveToEnd();
  b.MovePrev();
  EXPECT_EQ(a.GetPhysicalRecNo(), 2);
  EXPECT_EQ(b.GetPhysicalRecNo(), 3);
}

}  // namespace
