/*
 * Tests Locate on a seven-row table with a 64-bit key, a 30-character title and a group, where KEY
 * 6 is hidden and three titles are Thai text in code page bytes. Each test starts on KEY 2 with
 * scroll handlers logging before and after, and a TRecordingLink grid of three buffers bound
 * through a TDataSource with its setup events already taken. The cases cover text matching
 * options, value comparison for other types, multi-field keys, wrong key shapes, scroll and
 * refresh notifications, errors before and during the scan, and a pending edit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TRecordingLink.h"
#include "TTestDataSet.h"
#include "framework/EDatabaseError.h"
#include "framework/TDataSource.h"

namespace {

// Thai titles in code page 874 bytes: "แมว" (cat), "แม่น้ำ" (river),
// "น้ำ" (water).
const std::string kCat = "\xE1\xC1\xC7";
const std::string kRiver = "\xE1\xC1\xE8\xB9\xE9\xD3";
const std::string kWater = "\xB9\xE9\xD3";

class Locate : public ::testing::Test {
 protected:
  void SetUp() override {
    ds = std::make_unique<TTestDataSet>(
        std::vector<TTestColumn>{{"KEY", ftLargeint}, {"TTITLE", ftString, 30}, {"GROUP", ftString, 10}});
    ds->AddRow({int64_t{1}, "Apple", "fruit"});
    ds->AddRow({int64_t{2}, "ABC", "letters"});
    ds->AddRow({int64_t{3}, "AB", "letters"});
    ds->AddRow({int64_t{4}, kRiver, "thai"});
    ds->AddRow({int64_t{5}, kCat, "thai"});
    ds->AddRow({int64_t{6}, "hidden", "gone"});
    ds->AddRow({int64_t{7}, kWater, "thai"});
    // Row index 5 is KEY 6, hidden, so Locate must never find it.
    ds->MarkDeleted(5);
    source.SetDataSet(ds.get());
    grid.SetDataSource(&source);
    ds->Open();
    // One step from the first record lands on KEY 2, the starting point of every test.
    ds->MoveBy(1);  // KEY 2
    ds->BeforeScroll = [this](TDataSet&) { log.push_back("before"); };
    ds->AfterScroll = [this](TDataSet&) { log.push_back("after"); };
    // Discards the events the grid collected during setup, so tests see only their own.
    grid.Take();
  }
  int64_t Key() { return ds->FieldByName("KEY").AsLargeInt(); }

  std::vector<std::string> log;  // before the dataset: its handlers write here until it is gone
  std::unique_ptr<TTestDataSet> ds;
  TDataSource source;
  TRecordingLink grid{3};
};

TEST_F(Locate, TextKeysWithTheOptionCombinations) {
  struct Case {
    TVariant key;
    TLocateOptions options;
    int64_t found;  // 0: not found
  };
  // The scan starts from the first record, not from KEY 2: "A" with partial matching finds Apple
  // at KEY 1. When nothing matches, the cursor stays on KEY 2.
  const Case cases[] = {
      {"ab", loCaseInsensitive | loPartialKey, 2},  // ABC: longer, begins with AB
      {"AB", 0, 3},                                 // exact only
      {"ab", loCaseInsensitive, 3},
      {"ab", loPartialKey, 0},                      // case matters
      {"A", loCaseInsensitive | loPartialKey, 1},
      {"Apple ", loCaseInsensitive | loPartialKey, 0},  // a trailing blank does not match
      {"", loCaseInsensitive | loPartialKey, 1},    // empty partial key: the first record
      {"", 0, 0},
      {kCat.substr(0, 2), loCaseInsensitive | loPartialKey, 4},  // the river begins like the cat
      {kCat, loCaseInsensitive | loPartialKey, 5},
      {kWater, loCaseInsensitive, 7},
      {"hidden", 0, 0},                             // hidden rows are never found
      {"zzz", loCaseInsensitive | loPartialKey, 0},
      {int64_t{42}, 0, 0},                          // converted to text "42"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.ToString() + " / " + std::to_string(c.options));
    // Each case restarts from KEY 2, so a miss can be told apart from a stay.
    ds->First();
    ds->Next();  // KEY 2 again
    const bool found = ds->Locate("ttitle", c.key, c.options);
    EXPECT_EQ(found, c.found != 0);
    EXPECT_EQ(Key(), c.found != 0 ? c.found : 2);
  }
}

TEST_F(Locate, NonTextFieldsCompareAsValues) {
  EXPECT_TRUE(ds->Locate("KEY", int64_t{5}, 0));
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), kCat);
  EXPECT_TRUE(ds->Locate("KEY", "7", loPartialKey));  // text that reads as the number
  EXPECT_EQ(Key(), 7);
  EXPECT_TRUE(ds->Locate("KEY", 3.0, 0));
  EXPECT_EQ(Key(), 3);
  // "x" does not read as a number; the failed call leaves KEY 3 current.
  EXPECT_FALSE(ds->Locate("KEY", "x", 0));
  EXPECT_EQ(Key(), 3);
}

TEST_F(Locate, SeveralFieldsUseThePartialRuleOnTheLastOnly) {
  // Only the last field is matched as a prefix: "letters" must match whole, so "lett" fails in the
  // next call, while "let" passes where GROUP is last.
  EXPECT_TRUE(ds->Locate("GROUP;TTITLE", TVariant::Array({"letters", "ab"}), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(Key(), 2);
  EXPECT_FALSE(ds->Locate("GROUP;TTITLE", TVariant::Array({"lett", "AB"}), loCaseInsensitive | loPartialKey));
  EXPECT_TRUE(ds->Locate("TTITLE;GROUP", TVariant::Array({"AB", "let"}), loPartialKey));
  EXPECT_EQ(Key(), 3);
}

TEST_F(Locate, AWrongKeyShapeAnswersFalseWithoutMoving) {
  // Wrong counts of values for the fields give false before any record is fetched; the only trace
  // is Locate's own before-scroll, once per call.
  const int fetches = ds->Fetches();
  EXPECT_FALSE(ds->Locate("GROUP;TTITLE", TVariant::Array({"letters"}), 0));
  EXPECT_FALSE(ds->Locate("GROUP;TTITLE", "letters", 0));
  EXPECT_FALSE(ds->Locate("TTITLE", TVariant::Array({"AB", "x"}), 0));
  EXPECT_EQ(ds->Fetches(), fetches);
  EXPECT_EQ(Key(), 2);
  // Only the Locate's own before-scroll notification.
  EXPECT_EQ(log, (std::vector<std::string>{"before", "before", "before"}));
  EXPECT_TRUE(ds->Locate("TTITLE", TVariant::Array({"AB"}), 0));  // one element for one field is fine
}

TEST_F(Locate, NotFoundReturnsToTheOldRecordWithoutItsAfterScroll) {
  ds->Next();  // KEY 3
  log.clear();
  // Drops the grid events caused by the Next above.
  grid.Take();
  EXPECT_FALSE(ds->Locate("TTITLE", "nothing", loCaseInsensitive));
  EXPECT_EQ(Key(), 3);
  // Locate's before, First's pair, one pair per Next, the return's pair; no
  // final after of Locate's own.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.front(), "before");
  EXPECT_EQ(log[log.size() - 2], "before");
  EXPECT_EQ(log.back(), "after");
  // Every scroll pair is matched except Locate's opening before, so befores outnumber afters by
  // one.
  EXPECT_EQ(std::count(log.begin(), log.end(), "before"), std::count(log.begin(), log.end(), "after") + 1);
  // The controls saw one refresh.
  EXPECT_EQ(grid.Take(), std::vector<std::string>{"changed"});
}

TEST_F(Locate, FoundRaisesTheAfterScrollAndOneRefresh) {
  EXPECT_TRUE(ds->Locate("TTITLE", kWater, 0));
  EXPECT_EQ(log.back(), "after");
  EXPECT_EQ(log.front(), "before");
  EXPECT_EQ(grid.Take(), std::vector<std::string>{"changed"});
  // After Locate the controls are enabled again.
  EXPECT_FALSE(ds->ControlsDisabled());
}

TEST_F(Locate, ErrorsComeBeforeTheScan) {
  const int fetches = ds->Fetches();
  // An unknown field and an unconvertible nested array both fail before any fetch and leave KEY 2
  // current; on a closed dataset Locate also raises.
  EXPECT_THROW(ds->Locate("NOPE", "x", 0), EDatabaseError);
  try {
    ds->Locate("TTITLE", TVariant::Array({TVariant::Array({1})}), 0);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "Could not convert variant of type (Array) into type (String)");
  }
  EXPECT_EQ(ds->Fetches(), fetches);
  EXPECT_EQ(Key(), 2);
  ds->Close();
  EXPECT_THROW(ds->Locate("TTITLE", "x", 0), EDatabaseError);
}

TEST_F(Locate, AnErrorDuringTheScanReenablesTheControls) {
  // The filter handler throws on its fourth record, midway through the scan; the controls must
  // still be enabled again afterwards.
  ds->SetFiltered(true);
  int seen = 0;
  ds->OnFilterRecord = [&](TDataSet&, bool&) {
    if (++seen > 3) throw Exception("filter broke");
  };
  EXPECT_THROW(ds->Locate("TTITLE", "nothing", 0), Exception);
  EXPECT_FALSE(ds->ControlsDisabled());
}

TEST_F(Locate, EmptyDatasetFindsNothing) {
  // An empty partial key matches any record, yet an empty table has none to find.
  TTestDataSet empty({{"TTITLE", ftString, 10}});
  empty.Open();
  EXPECT_FALSE(empty.Locate("TTITLE", "", loPartialKey));
}

TEST_F(Locate, APendingEditIsPostedFirst) {
  ds->Edit();
  ds->FieldByName("TTITLE").SetAsString("Edited");
  // Locate first posts the edit, so the title Edited is stored and found at the same KEY 2, and
  // the dataset is back in browse mode.
  EXPECT_TRUE(ds->Locate("TTITLE", "edit", loCaseInsensitive | loPartialKey));
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(Key(), 2);
}

}  // namespace
