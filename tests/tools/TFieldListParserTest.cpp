/*
 * Tests TFieldListParser::Parse, which turns a comma-separated NAME:TYPE[:WIDTH[:DECIMALS]] list
 * into TDbfFieldDefs. The accepted list shows names and type letters being upper-cased, default
 * sizes being filled per type, and each letter being mapped to a dataset field type. Bad lists
 * must throw EUsageError, and its message must contain a fragment that names the problem.
 */
#include "tools/TFieldListParser.h"

#include <gtest/gtest.h>

#include "tools/EUsageError.h"

namespace {

// One definition as the parser should build it: the native type letter, size, decimals and the
// mapped field type.
struct Expected {
  std::string name;
  char letter;
  int size;
  int prec;
  TFieldType type;
};

TEST(TFieldListParser, BuildsDefinitionsWithWidthsAndDatasetTypes) {
  TDbfFieldDefs defs;
  TFieldListParser::Parse("key:N:10:0,TTITLE:c:50,TDETAIL:M,PRICE:N:8:2,SMALL:N:4,D1:D,OK:L,"
                          "PIC:B,OLE:G,CNT:I,ID:+,DBL:O,STAMP:@,RATE:F:12:3,W:M:10",
                          defs);
  const std::vector<Expected> expected = {
      {"KEY", 'N', 10, 0, ftLargeint}, {"TTITLE", 'C', 50, 0, ftString}, {"TDETAIL", 'M', 10, 0, ftMemo},
      {"PRICE", 'N', 8, 2, ftFloat},   {"SMALL", 'N', 4, 0, ftSmallint}, {"D1", 'D', 8, 0, ftDate},
      {"OK", 'L', 1, 0, ftBoolean},    {"PIC", 'B', 10, 0, ftBlob},      {"OLE", 'G', 10, 0, ftGraphic},
      {"CNT", 'I', 4, 0, ftInteger},   {"ID", '+', 4, 0, ftAutoInc},     {"DBL", 'O', 8, 0, ftFloat},
      {"STAMP", '@', 8, 0, ftDateTime}, {"RATE", 'F', 12, 3, ftFloat},   {"W", 'M', 10, 0, ftMemo},
  };
  // The count is asserted first so that expected[i] below stays in range.
  ASSERT_EQ(defs.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < defs.Count(); ++i) {
    SCOPED_TRACE(expected[static_cast<size_t>(i)].name);
    const TDbfFieldDef& d = *defs.Items(i);
    const Expected& e = expected[static_cast<size_t>(i)];
    EXPECT_EQ(d.FieldName(), e.name);
    EXPECT_EQ(d.NativeFieldType(), e.letter);
    EXPECT_EQ(d.Size(), e.size);
    EXPECT_EQ(d.Prec(), e.prec);
    EXPECT_EQ(d.FieldType(), e.type);
  }
}

TEST(TFieldListParser, RefusesBadListsNamingTheEntry) {
  // A trailing comma is an empty entry, and "a" repeats "A", so duplicate names are found
  // regardless of case. C widths run 1 to 254 and N widths 1 to 20, and N decimals may be at most
  // width - 2, so N:4:3 fails.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty entry"},
      {"A:C:10,", "empty entry"},
      {"A", "expected NAME:TYPE"},
      {"A:C", "needs a width"},
      {"A:C:0", "1 to 254"},
      {"A:C:255", "1 to 254"},
      {"A:C:10:2", "no decimals"},
      {"A:N", "needs a width"},
      {"A:N:21", "1 to 20"},
      {"A:N:4:3", "width - 2"},
      {"A:X:3", "unknown type"},
      {"A:CC:3", "one letter"},
      {"A:D:10", "8 wide"},
      {"A:M:10:1", "no decimals"},
      {"A:C:abc", "not a number"},
      {"1A:C:5", "starts with a letter"},
      {"ELEVENCHARS:C:5", "1 to 10"},
      {"A-B:C:5", "letters, digits or underscores"},
      {"A:C:5,a:N:3", "given twice"},
      {"A:C:5:1:2", "too many parts"},
  };
  for (const auto& [list, why] : cases) {
    SCOPED_TRACE(list);
    TDbfFieldDefs defs;
    try {
      TFieldListParser::Parse(list, defs);
      // Reached only when Parse returned without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const EUsageError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
}

}  // namespace
