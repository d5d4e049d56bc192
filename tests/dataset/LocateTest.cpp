// Locate's key shapes and notifications beyond the glossary's own search:
// several fields, wrong array sizes, non-text fields, filtered records.
#include <gtest/gtest.h>

#include <ostream>

#include "dataset/DataSetFixture.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"

namespace {

class LocateTest : public DataSetFixture {
 protected:
  void SetUp() override {
    // Titles "Index" repeat under two groups (keys 2 and 4), so only the group tells them apart.
    Make("t.dbf", {{"KEY", 'N', 10}, {"GROUP", 'C', 10}, {"TTITLE", 'C', 20}},
         {{' ', {"1", "net", "Socket"}},
          {' ', {"2", "db", "Index"}},
          {' ', {"3", "db", "Index page"}},
          {' ', {"4", "net", "Index"}}});
    ds = NewDataSet("t.dbf");
    ds->Open();
    ds->BeforeScroll = [&](TDataSet&) { ++beforeScroll; };
    ds->AfterScroll = [&](TDataSet&) { ++afterScroll; };
  }
  int64_t Key() { return ds->FieldByName("KEY").AsLargeInt(); }

  std::unique_ptr<TDbfDataSet> ds;
  int beforeScroll = 0, afterScroll = 0;
};

struct TwoFieldCase {
  std::string group, title;
  TLocateOptions options;
  int64_t expected;  // 0: not found
};

void PrintTo(const TwoFieldCase& c, std::ostream* os) {
  *os << c.group << ";" << c.title << " options " << c.options;
}

class LocateTwoFieldsTest : public LocateTest, public ::testing::WithParamInterface<TwoFieldCase> {};

TEST_P(LocateTwoFieldsTest, PartialKeyAppliesToTheLastFieldOnly) {
  const TwoFieldCase& c = GetParam();
  // Starting at the last record (key 4) shows that a failed search comes back to where it began.
  ds->Last();
  const bool found = ds->Locate("group;TTitle", TVariant::Array({c.group, c.title}), c.options);
  EXPECT_EQ(found, c.expected != 0);
  EXPECT_EQ(Key(), found ? c.expected : 4);
}

constexpr TLocateOptions kBoth = loCaseInsensitive | loPartialKey;

// Partial matching applies to the last field only: "ne" does not match group "net", and "Index p"
// without the partial flag matches nothing.
INSTANTIATE_TEST_SUITE_P(Cases, LocateTwoFieldsTest,
                         ::testing::Values(TwoFieldCase{"db", "Index", 0, 2},
                                           TwoFieldCase{"db", "index p", kBoth, 3},
                                           TwoFieldCase{"NET", "ind", kBoth, 4},
                                           TwoFieldCase{"ne", "Socket", kBoth, 0},
                                           TwoFieldCase{"db", "Index p", loCaseInsensitive, 0}));

TEST_F(LocateTest, WrongKeyShapeAnswersFalseWithoutMoving) {
  ds->Next();
  beforeScroll = afterScroll = 0;
  // A single value for two fields, three values for two fields, and two values for one field all
  // answer false.
  EXPECT_FALSE(ds->Locate("GROUP;TTITLE", TVariant("db"), 0));
  EXPECT_FALSE(ds->Locate("GROUP;TTITLE", TVariant::Array({"db", "Index", "x"}), 0));
  EXPECT_FALSE(ds->Locate("TTITLE", TVariant::Array({"Index", "x"}), 0));
  EXPECT_EQ(Key(), 2);
  EXPECT_EQ(beforeScroll, 3);  // Locate's own, one per call
  // No record is left, so AfterScroll never fires.
  EXPECT_EQ(afterScroll, 0);
}

TEST_F(LocateTest, NotFoundReturnsToTheOldRecord) {
  ds->Next();
  ds->Next();
  EXPECT_FALSE(ds->Locate("TTITLE", TVariant("nothing"), kBoth));
  EXPECT_EQ(Key(), 3);
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(LocateTest, NumericFieldsCompareByValue) {
  EXPECT_TRUE(ds->Locate("KEY", TVariant(3), 0));
  EXPECT_EQ(Key(), 3);
  // A text key against a numeric field is compared by value, so "4" finds key 4.
  EXPECT_TRUE(ds->Locate("key", TVariant("4"), kBoth));
  EXPECT_EQ(Key(), 4);
  EXPECT_FALSE(ds->Locate("KEY", TVariant(5), kBoth));
}

TEST_F(LocateTest, FilteredRecordsAreNeverFound) {
  ds->OnFilterRecord = [](TDataSet& d, bool& accept) {
    accept = d.FieldByName("KEY").AsLargeInt() != 2;
  };
  ds->SetFiltered(true);
  // The filter hides key 2, so the first "Index" found is key 4.
  EXPECT_TRUE(ds->Locate("TTITLE", TVariant("Index"), 0));
  EXPECT_EQ(Key(), 4);
}

TEST_F(LocateTest, ErrorsBeforeTheScan) {
  ds->Next();
  // An unknown field name raises before any move, leaving the dataset on key 2; a closed dataset
  // raises as well.
  EXPECT_THROW(ds->Locate("NOSUCH", TVariant("x"), 0), EDatabaseError);
  EXPECT_EQ(Key(), 2);
  ds->Close();
  EXPECT_THROW(ds->Locate("TTITLE", TVariant("x"), 0), EDatabaseError);
}

}  // namespace
