// The path the glossary program takes: a read-only table with persistent
// KEY, TTITLE and TDETAIL fields, read row by row, memo through a blob
// stream, and the title search with both Locate options.
#include <gtest/gtest.h>

#include <ostream>

#include "dataset/DataSetFixture.h"
#include "dataset/TDbfBlobStream.h"
#include "framework/EDatabaseError.h"
#include "framework/TDataSet.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TStringField.h"
#include "support/TempDir.h"

namespace {

// Thai titles in code page 874: "กรอบงาน" (framework), "แคช" (cache),
// "ดัชนี" (index), "ดัชนีรวม" (combined index).
const std::string kFramework = "\xA1\xC3\xCD\xBA\xA7\xD2\xB9";
const std::string kCache = "\xE1\xA4\xAA";
const std::string kIndex = "\xB4\xD1\xAA\xB9\xD5";
const std::string kIndexCombined = kIndex + "\xC3\xC7\xC1";

class GlossaryPathTest : public DataSetFixture {
 protected:
  void SetUp() override {
    Make("selvdata.dbf", GlossaryColumns(),
         {{' ', {"1", kFramework, "{\\rtf1 framework}"}},
          {' ', {"2", kCache, "plain text about caches"}},
          {'*', {"3", kIndexCombined, "deleted"}},
          {' ', {"4", kIndexCombined, "combined"}},
          {' ', {"5", kIndex, ""}},
          {' ', {"6", "  Buffer Pool  ", "pool"}}});
    ds = NewDataSet("selvdata.dbf");
    ds->SetReadOnly(true);
    key = new TLargeintField(ds.get());
    key->SetFieldName("KEY");
    title = new TStringField(ds.get(), 50);
    title->SetFieldName("TTITLE");
    detail = new TMemoField(ds.get());
    detail->SetFieldName("TDETAIL");
    ds->Open();
  }

  std::string Memo() {
    std::unique_ptr<TStream> stream = ds->CreateBlobStream(detail, bmRead);
    return stream->ReadToEnd();
  }

  std::unique_ptr<TDbfDataSet> ds;
  TLargeintField* key = nullptr;
  TStringField* title = nullptr;
  TMemoField* detail = nullptr;
};

TEST_F(GlossaryPathTest, ReadsLiveRecordsWithTrimmedTitlesAndMemos) {
  std::vector<int64_t> keys;
  std::vector<std::string> titles, memos;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    keys.push_back(key->AsLargeInt());
    titles.push_back(title->AsString());
    memos.push_back(Memo());
  }
  EXPECT_EQ(keys, (std::vector<int64_t>{1, 2, 4, 5, 6}));
  EXPECT_EQ(titles, (std::vector<std::string>{kFramework, kCache, kIndexCombined, kIndex, "Buffer Pool"}));
  EXPECT_EQ(memos, (std::vector<std::string>{"{\\rtf1 framework}", "plain text about caches",
                                             "combined", "", "pool"}));
}

TEST_F(GlossaryPathTest, MemoStreamKnowsItsBlock) {
  auto stream = ds->CreateBlobStream(detail, bmRead);
  auto* blob = dynamic_cast<TDbfBlobStream*>(stream.get());
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->BlockNo, 1);
  EXPECT_EQ(blob->LoadedSize, static_cast<int32_t>(std::string("{\\rtf1 framework}").size()));
  EXPECT_EQ(blob->Position(), 0);
  EXPECT_EQ(detail->AsString(), "{\\rtf1 framework}");
}

struct SearchCase {
  std::string key;
  TLocateOptions options;
  bool found;
  int64_t expectedKey;  // when found
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << "key \"" << c.key << "\" options " << c.options;
}

class GlossarySearchTest : public GlossaryPathTest,
                           public ::testing::WithParamInterface<SearchCase> {};

TEST_P(GlossarySearchTest, LocatesTitle) {
  const SearchCase& c = GetParam();
  ds->Last();  // not found must come back here
  // The scan's own navigation raises scroll events too; the last one must
  // see where Locate leaves the dataset.
  int64_t lastScrolledTo = -1;
  ds->AfterScroll = [&](TDataSet&) { lastScrolledTo = key->AsLargeInt(); };
  EXPECT_EQ(ds->Locate("TTitle", TVariant(c.key), c.options), c.found);
  if (c.found) {
    EXPECT_EQ(key->AsLargeInt(), c.expectedKey);
  } else {
    EXPECT_EQ(key->AsLargeInt(), 6);
  }
  EXPECT_EQ(lastScrolledTo, key->AsLargeInt());
}

constexpr TLocateOptions kBoth = loCaseInsensitive | loPartialKey;

INSTANTIATE_TEST_SUITE_P(
    Cases, GlossarySearchTest,
    ::testing::Values(
        SearchCase{kIndex, kBoth, true, 4},          // the deleted 3 is never found
        SearchCase{kIndex, 0, true, 5},              // exact: the plain title
        SearchCase{kIndex.substr(0, 2), kBoth, true, 4},
        SearchCase{kIndex.substr(0, 2), loCaseInsensitive, false, 0},
        SearchCase{kCache, kBoth, true, 2},
        SearchCase{"buffer", kBoth, true, 6},
        SearchCase{"buffer", loPartialKey, false, 0},  // case matters without the flag
        SearchCase{"BUFFER POOL", loCaseInsensitive, true, 6},
        SearchCase{"Buffer Pool ", kBoth, false, 0},  // titles come without trailing blanks
        SearchCase{"", kBoth, true, 1},               // empty key: the first record
        SearchCase{"", 0, false, 0},
        SearchCase{"zzz", kBoth, false, 0}));

TEST_F(GlossaryPathTest, ReadOnlyTableRefusesChanges) {
  EXPECT_FALSE(ds->CanModify());
  EXPECT_THROW(ds->Edit(), EDatabaseError);
  EXPECT_THROW(ds->Append(), EDatabaseError);
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsBrowse);
}

}  // namespace
