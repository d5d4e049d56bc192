// Index order and key ranges over a tree of several levels: walks in both
// directions that cross interior pages (and their last slots) compared with
// a plain model of the keys.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "dataset/DataSetFixture.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexFile.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"

namespace {

using Texts = std::vector<std::string>;

// Zero pads to four digits so text order matches number order, e.g. 7 gives "K0007", which sorts
// before "K0010".
std::string KeyOf(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "K%04d", n);
  return text;
}

class IndexOrderTest : public DataSetFixture {
 protected:
  static constexpr int kKeys = 3000;
  static constexpr int kDuplicates = 60;  // more than a page holds

  // Keys K0001..K3000 in shuffled physical order, 60 more K1500, and every
  // 7th record deleted.
  void SetUp() override {
    std::vector<int> order;
    for (int n = 1; n <= kKeys; ++n) order.push_back(n);
    for (int i = 0; i < kDuplicates; ++i) order.push_back(1500);
    // A fixed seed keeps the physical order, and with it the tree shape, the same on every run.
    std::mt19937 random(8);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<RowSpec> rows;
    for (size_t i = 0; i < order.size(); ++i) {
      // Rows at positions 3, 10, 17 and so on (every seventh, counting from 0) are deleted; only
      // the others go into live, whose sorted copy is the expected index order. RECNO keeps the
      // physical position counting from 1.
      const char flag = i % 7 == 3 ? '*' : ' ';
      rows.push_back({flag, {std::to_string(i + 1), KeyOf(order[i])}});
      if (flag == ' ') live.push_back(KeyOf(order[i]));
    }
    std::sort(live.begin(), live.end());
    Make("t.dbf", {{"RECNO", 'N', 6}, {"CODE", 'C', 10}}, rows);
    ds = NewDataSet("t.dbf");
    TDbfIndexDef* def = ds->Indexes().Add();
    def->SetIndexFile("code.ndx");
    def->SetSortField("CODE");
    // The index is chosen by its sort field name before Open, so every walk below runs in CODE
    // order.
    ds->SetIndexName("CODE");
    ds->Open();
  }

  // Bounds are inclusive and an empty bound means no limit; e.g. ["K1", "K2"] keeps K1000 to
  // K1999, since "K1000" >= "K1" and "K2000" > "K2".
  Texts Model(const std::string& low, const std::string& high) const {
    Texts out;
    for (const std::string& key : live)
      if ((low.empty() || key >= low) && (high.empty() || key <= high)) out.push_back(key);
    return out;
  }

  Texts Forward() {
    ds->First();
    return Walk(*ds, "CODE");
  }
  Texts Backward() {
    ds->Last();
    // WalkBack gathers keys in descending order; reversing lets the result be compared with the
    // same ascending model.
    Texts out = WalkBack(*ds, "CODE");
    std::reverse(out.begin(), out.end());
    return out;
  }

  Texts live;
  std::unique_ptr<TDbfDataSet> ds;
};

TEST_F(IndexOrderTest, TreeHasInteriorLevels) {
  TIndexFile* index = ds->DbfFile()->IndexFiles().at(0).get();
  // The 3060 rows must need a root, at least one interior level and leaves, so the walks cross
  // interior pages.
  EXPECT_GE(index->LevelCount(), 3);
}

TEST_F(IndexOrderTest, WalksInKeyOrderSkippingDeleted) {
  EXPECT_EQ(Forward(), live);
  EXPECT_EQ(Backward(), live);
}

struct RangeCase {
  std::string low, high;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << "[" << c.low << ", " << c.high << "]"; }

class KeyRangeTest : public IndexOrderTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(KeyRangeTest, ShowsExactlyTheKeysInRange) {
  const RangeCase& c = GetParam();
  ds->SetBracketLow(c.low);
  ds->SetBracketHigh(c.high);
  const Texts expected = Model(c.low, c.high);
  EXPECT_EQ(Forward(), expected);
  EXPECT_EQ(Backward(), expected);
}

// The last three ranges hold no key: one lies above every key, one below every key, and one has
// low above high.
INSTANTIATE_TEST_SUITE_P(Cases, KeyRangeTest,
                         ::testing::Values(RangeCase{"K0100", "K0200"}, RangeCase{"", "K0050"},
                                           RangeCase{"K2990", ""}, RangeCase{"K1000", "K1000"},
                                           RangeCase{"K1500", "K1500"},  // duplicates over pages
                                           RangeCase{"K1", "K2"}, RangeCase{"K0001", "K3000"},
                                           RangeCase{"Z", ""}, RangeCase{"", "A"},
                                           RangeCase{"K2000", "K1000"}));

TEST_F(IndexOrderTest, RangeBoundsOnAClosedDataSetAreKeptAndRaise) {
  ds->Close();
  // Setting a bound on a closed dataset raises yet keeps the value, and Open then applies both
  // bounds.
  EXPECT_THROW(ds->SetBracketLow("K0010"), EDatabaseError);
  EXPECT_THROW(ds->SetBracketHigh("K0012"), EDatabaseError);
  EXPECT_EQ(ds->BracketLow(), "K0010");
  ds->Open();
  EXPECT_EQ(Forward(), Model("K0010", "K0012"));
}

TEST_F(IndexOrderTest, LocateSeesOnlyTheRange) {
  ds->SetBracketLow("K0100");
  ds->SetBracketHigh("K0200");
  // K0099 exists in the table but lies below the range.
  EXPECT_FALSE(ds->Locate("CODE", TVariant("K0099"), 0));
  EXPECT_TRUE(ds->Locate("CODE", TVariant("k015"), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(ds->FieldByName("CODE").AsString().substr(0, 4), "K015");
}

TEST_F(IndexOrderTest, BookmarksAndRecordNumbersInKeyOrder) {
  ds->First();
  ds->MoveBy(500);
  const std::string here = ds->FieldByName("CODE").AsString();
  const TBookmarkBytes mark = ds->GetBookmark();
  const int recNo = ds->RecNo();
  ds->Last();
  const TBookmarkBytes last = ds->GetBookmark();
  // Bookmarks compare in index order: the record 500 in comes before the last.
  EXPECT_LT(ds->CompareBookmarks(mark, last), 0);
  ds->GotoBookmark(mark);
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), here);
  ds->First();
  // SetRecNo counts in index order too, so the number taken above leads back to the same record.
  ds->SetRecNo(recNo);
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), here);
}

TEST_F(IndexOrderTest, SwitchingOrderKeepsTheCurrentRecord) {
  ds->First();
  ds->MoveBy(100);
  const std::string physical = ds->FieldByName("RECNO").AsString();
  // Dropping to physical order stays on the same record, and Next then goes to a higher physical
  // position.
  ds->SetIndexName("");
  EXPECT_EQ(ds->FieldByName("RECNO").AsString(), physical);
  ds->Next();
  EXPECT_GT(std::stoi(ds->FieldByName("RECNO").AsString()), std::stoi(physical));
  // Another extension and letter case find the same index.
  ds->SetIndexName("Code.idx");
  ds->First();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), live.front());
  // A name no attached index has means physical order.
  ds->SetIndexName("nothing");
  ds->First();
  EXPECT_EQ(ds->FieldByName("RECNO").AsString(), "1");
}

TEST_F(IndexOrderTest, IndexNameWhileClosedTouchesNoFile) {
  ds->Close();
  ds->SetIndexName("other");
  // Neither spelling of the name may create an index file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("OTHER.NDX")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("other.ndx")));
}

TEST_F(IndexOrderTest, EditingMovesTheKeyAndAppendsGoToTheirPlace) {
  ds->SetShowDeleted(false);
  ASSERT_TRUE(ds->Locate("CODE", TVariant("K0002"), 0));
  ds->Edit();
  ds->FieldByName("CODE").SetAsString("K9999");
  ds->Post();
  ds->Append();
  ds->FieldByName("CODE").SetAsString("A0000");
  ds->FieldByName("RECNO").SetAsInteger(9000);
  ds->Post();
  // The edited key moves to the end of index order, the appended A0000 comes first, and K0002 no
  // longer exists.
  ds->First();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "A0000");
  ds->Last();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "K9999");
  EXPECT_FALSE(ds->Locate("CODE", TVariant("K0002"), 0));
  // The new record is last in physical order.
  ds->SetIndexName("");
  ds->Last();
  EXPECT_EQ(ds->FieldByName("RECNO").AsString(), "9000");
}

}  // namespace
