// Field definitions from the table, tables made from field definitions and
// from persistent fields, and the value exchange through fields.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cstring>

#include "dataset/DataSetFixture.h"
#include "dbf/TDbfFile.h"
#include "framework/EDatabaseError.h"
#include "framework/TBooleanField.h"
#include "framework/TDateField.h"
#include "framework/TFloatField.h"
#include "framework/TIntegerField.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TStringField.h"

namespace {

// One creation case: the field type and size given, the DBF letter, width and decimals expected in
// the header, and the type and size read back after reopening.
struct RoundTrip {
  TFieldType given;
  int size;
  char letter;
  int width;
  int decimals;
  TFieldType reopened;
  int reopenedSize;
};

// Names each parameter case in test output by its type and size.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << FieldTypeName(c.given) << " size " << c.size; }

class FieldDefRoundTripTest : public DataSetFixture,
                              public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(FieldDefRoundTripTest, CreatesAndReadsBack) {
  const RoundTrip& c = GetParam();
  {
    // Field definitions added before the first Open make the table; the scope closes this dataset
    // before its table is released.
    auto ds = NewDataSet("made.dbf");
    ds->FieldDefs().Add("F", c.given, c.size);
    ds->Open();
    const TDbfFieldDef* def = ds->DbfFile()->DbfFieldDefs().Items(0);
    EXPECT_EQ(def->NativeFieldType(), c.letter);
    EXPECT_EQ(def->Size(), c.width);
    EXPECT_EQ(def->Prec(), c.decimals);
  }
  ForgetTables();
  auto ds = NewDataSet("made.dbf");
  ds->Open();
  ASSERT_EQ(ds->FieldDefs().Count(), 1);
  EXPECT_EQ(ds->FieldDefs()[0].DataType(), c.reopened);
  EXPECT_EQ(ds->FieldDefs()[0].Size(), c.reopenedSize);
}

// A size of 0 takes the type's default width, e.g. ftInteger gets N(9) and ftLargeint N(18);
// ftCurrency is written as N(16,2) and so reopens as ftFloat.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDefRoundTripTest,
    ::testing::Values(RoundTrip{ftString, 30, 'C', 30, 0, ftString, 30},
                      RoundTrip{ftString, 0, 'C', 0, 0, ftString, 0},
                      RoundTrip{ftInteger, 0, 'N', 9, 0, ftInteger, 0},
                      RoundTrip{ftSmallint, 0, 'N', 4, 0, ftSmallint, 0},
                      RoundTrip{ftLargeint, 0, 'N', 18, 0, ftLargeint, 0},
                      RoundTrip{ftCurrency, 0, 'N', 16, 2, ftFloat, 0},
                      RoundTrip{ftFloat, 0, 'N', 16, 2, ftFloat, 0},
                      RoundTrip{ftBoolean, 0, 'L', 1, 0, ftBoolean, 0},
                      RoundTrip{ftDate, 0, 'D', 8, 0, ftDate, 0},
                      RoundTrip{ftDateTime, 0, '@', 8, 0, ftDateTime, 0},
                      RoundTrip{ftMemo, 0, 'M', 10, 0, ftMemo, 0},
                      RoundTrip{ftAutoInc, 0, '+', 4, 0, ftAutoInc, 0}));

class FieldDataTest : public DataSetFixture {};

TEST_F(FieldDataTest, AutoIncrementDefinitionIsReadOnly) {
  {
    auto ds = NewDataSet("auto.dbf");
    ds->FieldDefs().Add("ID", ftAutoInc);
    ds->FieldDefs().Add("NAME", ftString, 10);
    ds->Open();
  }
  ForgetTables();
  auto ds = NewDataSet("auto.dbf");
  ds->Open();
  // Reopened from the file, the auto-increment column is marked read-only while the string column
  // is not.
  EXPECT_NE(ds->FieldDefs()[0].Attributes() & faReadonly, 0u);
  EXPECT_EQ(ds->FieldDefs()[1].Attributes() & faReadonly, 0u);
}

TEST_F(FieldDataTest, TableFromPersistentFieldsRoundTripsValues) {
  {
    auto ds = NewDataSet("persist.dbf");
    auto* name = new TStringField(ds.get(), 12);
    name->SetFieldName("NAME");
    auto* count = new TIntegerField(ds.get());
    count->SetFieldName("COUNT");
    auto* price = new TFloatField(ds.get());
    price->SetFieldName("PRICE");
    auto* flag = new TBooleanField(ds.get());
    flag->SetFieldName("FLAG");
    auto* day = new TDateField(ds.get());
    day->SetFieldName("DAY");
    auto* note = new TMemoField(ds.get());
    note->SetFieldName("NOTE");
    // With no field definitions given, Open makes the table from the six persistent fields
    // attached above.
    ds->Open();
    EXPECT_EQ(ds->FieldDefs().Count(), 6);
    ds->Append();
    name->SetAsString("  Abc");
    count->SetAsInteger(-42);
    price->SetAsFloat(12.5);
    flag->SetAsBoolean(true);
    day->SetAsString("2024-02-29");
    note->SetAsString("memo text");
    ds->Post();
  }
  ForgetTables();
  auto ds = NewDataSet("persist.dbf");
  ds->Open();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Abc");  // leading blanks trimmed
  EXPECT_EQ(ds->FieldByName("COUNT").AsInteger(), -42);
  EXPECT_DOUBLE_EQ(ds->FieldByName("PRICE").AsFloat(), 12.5);
  EXPECT_TRUE(ds->FieldByName("FLAG").AsBoolean());
  EXPECT_EQ(ds->FieldByName("DAY").AsString(), "2024-02-29");
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "memo text");
}

TEST_F(FieldDataTest, PersistentFieldOfAnotherTypeIsRefused) {
  Make("t.dbf", GlossaryColumns(), {{' ', {"1", "a", ""}}});
  auto ds = NewDataSet("t.dbf");
  auto* key = new TIntegerField(ds.get());  // KEY N(10) is a large integer
  key->SetFieldName("KEY");
  // The type mismatch is found at Open, which raises and leaves the dataset closed.
  EXPECT_THROW(ds->Open(), EDatabaseError);
  EXPECT_FALSE(ds->Active());
}

TEST_F(FieldDataTest, TranslateHookTakesPrecedence) {
  Make("t.dbf", GlossaryColumns(), {{' ', {"1", "abc", ""}}});
  auto ds = NewDataSet("t.dbf");
  std::vector<bool> directions;
  // The hook converts both ways: reading into display form upper-cases, writing into OEM form
  // lower-cases, and it records each direction it is asked for.
  ds->OnTranslate = [&](TDbfDataSet&, const char* src, char* dest, bool toOem) {
    directions.push_back(toOem);
    std::string s(src);
    for (char& ch : s) ch = toOem ? static_cast<char>(std::tolower(ch)) : static_cast<char>(std::toupper(ch));
    std::memcpy(dest, s.c_str(), s.size() + 1);
  };
  ds->Open();
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "ABC");
  ds->Edit();
  ds->FieldByName("TTITLE").SetAsString("XyZ");
  ds->Post();
  ds->OnTranslate = nullptr;
  EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "xyz");  // stored in its OEM form
  // One read when the record is loaded, then one write on Post.
  EXPECT_EQ(directions, (std::vector<bool>{false, true}));
  char text[] = "same";
  // Translate answers the length of the converted text, here 4, even with source and destination
  // the same buffer; a null source gives 0.
  EXPECT_EQ(ds->Translate(text, text, false), 4);
  EXPECT_EQ(ds->Translate(nullptr, text, false), 0);
}

TEST_F(FieldDataTest, TooLongNumberIsRefusedAndTheRecordKeepsItsBytes) {
  Make("t.dbf", {{"N", 'N', 3}}, {{' ', {"7"}}});
  auto ds = NewDataSet("t.dbf");
  ds->Open();
  ds->Edit();
  // 12345 needs five digits but N is three wide, so the setter raises and the field keeps 7.
  EXPECT_THROW(ds->FieldByName("N").SetAsInteger(12345), Exception);
  EXPECT_EQ(ds->FieldByName("N").AsInteger(), 7);
  ds->Cancel();
}

}  // namespace
