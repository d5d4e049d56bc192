/*
 * Exercises the field classes of the dataset framework on TTestDataSet tables. It checks which
 * field class each column type gets and how values read and write as text, numbers, dates and
 * variants. It also covers null rows, the exact error texts, string translation, persistent and
 * calculated fields, field lists and field definitions. Most tests build a table with AllTypes or
 * NumberedRows, open it and reach fields through FieldByName; writes need Edit before them and
 * Post after. ErrorOf turns an EDatabaseError into its message so that error cases compare as
 * plain strings.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "TestTables.h"
#include "framework/DbMessages.h"
#include "framework/EDatabaseError.h"
#include "framework/TAutoIncField.h"
#include "framework/TBooleanField.h"
#include "framework/TCurrencyField.h"
#include "framework/TDateField.h"
#include "framework/TDateTimeField.h"
#include "framework/TFloatField.h"
#include "framework/TIntegerField.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TSmallintField.h"
#include "framework/TStringField.h"

namespace {

// One column of every type a table can produce.
std::unique_ptr<TTestDataSet> AllTypes() {
  // Thirteen columns in a fixed order, which the FieldNo and Index checks below rely on; only the
  // string column gives a size, 10.
  auto ds = std::make_unique<TTestDataSet>(std::vector<TTestColumn>{
      {"S", ftString, 10}, {"SI", ftSmallint}, {"I", ftInteger}, {"L", ftLargeint}, {"F", ftFloat},
      {"C", ftCurrency}, {"B", ftBoolean}, {"D", ftDate}, {"DT", ftDateTime}, {"A", ftAutoInc},
      {"M", ftMemo}, {"BL", ftBlob}, {"G", ftGraphic}});
  // 2024-02-29 is TDateTime 45351; 12:00 is half a day.
  ds->AddRow({"Abc", 12, 100000, int64_t{1} << 40, 3.25, 1.5, true, TVariant::FromDateTime(45351),
              TVariant::FromDateTime(45351.5), 7, "memo text", "blob", "picture"});
  // The second row gives no values, so every field reads as null there;
  // NullValuesReadAsZeroAndNullVariant reaches it with one Next.
  ds->AddRow({});
  return ds;
}

// Runs the call and returns the message of any EDatabaseError it raises, or "no error" when it
// returns normally; any other exception passes through to the test.
template <typename T>
std::string ErrorOf(T&& call) {
  try {
    call();
  } catch (const EDatabaseError& e) {
    return e.message();
  }
  return "no error";
}

TEST(Fields, DefaultFieldsHaveTheClassOfTheirType) {
  auto ds = AllTypes();
  ds->Open();
  ASSERT_EQ(ds->FieldCount(), 13);
  EXPECT_NE(dynamic_cast<TStringField*>(&ds->FieldByName("S")), nullptr);
  EXPECT_NE(dynamic_cast<TSmallintField*>(&ds->FieldByName("SI")), nullptr);
  EXPECT_NE(dynamic_cast<TLargeintField*>(&ds->FieldByName("L")), nullptr);
  EXPECT_NE(dynamic_cast<TCurrencyField*>(&ds->FieldByName("C")), nullptr);
  EXPECT_NE(dynamic_cast<TDateField*>(&ds->FieldByName("D")), nullptr);
  EXPECT_NE(dynamic_cast<TAutoIncField*>(&ds->FieldByName("A")), nullptr);
  EXPECT_NE(dynamic_cast<TMemoField*>(&ds->FieldByName("M")), nullptr);
  // The auto-increment field is expected to be read-only with no setting, which the SetAsInteger
  // error case later relies on.
  EXPECT_TRUE(ds->FieldByName("A").ReadOnly());
  // FieldNo counts from 1 in column order while Index counts from 0, so each field's pair differs
  // by exactly one.
  for (int i = 0; i < ds->FieldCount(); ++i) {
    EXPECT_EQ(ds->Fields()[i]->FieldNo(), i + 1);
    EXPECT_EQ(ds->Fields()[i]->Index(), i);
  }
  // DataSize is the stored width, not the logical size: the size-10 string takes 11, the 64-bit
  // integer 8, the boolean 2 and the date 4.
  EXPECT_EQ(ds->FieldByName("S").Size(), 10);
  EXPECT_EQ(ds->FieldByName("S").DataSize(), 11);
  EXPECT_EQ(ds->FieldByName("L").DataSize(), 8);
  EXPECT_EQ(ds->FieldByName("B").DataSize(), 2);
  EXPECT_EQ(ds->FieldByName("D").DataSize(), 4);
}

TEST(Fields, ValuesAsTextAndVariant) {
  auto ds = AllTypes();
  ds->Open();
  struct Case {
    const char* field;
    const char* text;
    TVariant variant;
  };
  // Each case pairs the text form with the variant form, for example 1 << 40 as the text
  // 1099511627776; the graphic column is left out.
  const Case cases[] = {
      {"S", "Abc", "Abc"},
      {"SI", "12", 12},
      {"I", "100000", 100000},
      {"L", "1099511627776", int64_t{1} << 40},
      {"F", "3.25", 3.25},
      {"C", "1.5", 1.5},
      {"B", "True", true},
      {"D", "2024-02-29", TVariant::FromDateTime(45351)},
      {"DT", "2024-02-29 12:00:00", TVariant::FromDateTime(45351.5)},
      {"A", "7", 7},
      {"M", "memo text", "memo text"},
      {"BL", "blob", "blob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TField& f = ds->FieldByName(c.field);
    EXPECT_FALSE(f.IsNull());
    EXPECT_EQ(f.AsString(), c.text);
    EXPECT_TRUE(f.AsVariant().Equals(c.variant));
  }
  // DisplayText can differ from AsString: the currency shows two decimals, 1.50 against 1.5, and
  // the memo shows a fixed placeholder instead of its text.
  EXPECT_EQ(ds->FieldByName("C").DisplayText(), "1.50");
  EXPECT_EQ(ds->FieldByName("M").DisplayText(), "(MEMO)");
  EXPECT_EQ(ds->FieldByName("L").AsLargeInt(), int64_t{1} << 40);
  EXPECT_DOUBLE_EQ(ds->FieldByName("DT").AsDateTime(), 45351.5);
  EXPECT_DOUBLE_EQ(ds->FieldByName("D").AsDateTime(), 45351);
  // Reading 3.25 as an integer gives 3, while the setter test below expects 41.6 stored as 42.
  EXPECT_EQ(ds->FieldByName("F").AsInteger(), 3);
  EXPECT_EQ(ds->FieldByName("SI").AsFloat(), 12.0);
  EXPECT_TRUE(ds->FieldByName("B").AsBoolean());
  // The memo is read as a TBlobField; its size, 9, is the byte length of "memo text".
  EXPECT_EQ(static_cast<TBlobField&>(ds->FieldByName("M")).BlobSize(), 9);
}

TEST(Fields, NullValuesReadAsZeroAndNullVariant) {
  auto ds = AllTypes();
  ds->Open();
  // Moves to the second row, the one added with no values.
  ds->Next();
  for (int i = 0; i < ds->FieldCount(); ++i) {
    TField& f = *ds->Fields()[i];
    SCOPED_TRACE(f.FieldName());
    EXPECT_TRUE(f.IsNull());
    EXPECT_EQ(f.AsString(), "");
    EXPECT_TRUE(f.AsVariant().IsNull());
  }
  // Typed getters on a null field give the zero value rather than an error.
  EXPECT_EQ(ds->FieldByName("I").AsInteger(), 0);
  EXPECT_EQ(ds->FieldByName("L").AsLargeInt(), 0);
  EXPECT_EQ(ds->FieldByName("F").AsFloat(), 0);
  EXPECT_FALSE(ds->FieldByName("B").AsBoolean());
}

TEST(Fields, SettersStoreTheNativeValue) {
  auto ds = AllTypes();
  ds->Open();
  // Edit comes first: setters on a browsing dataset raise, as the error test shows.
  ds->Edit();
  // 21 characters go into a size-10 string, so only the first 10 are stored.
  ds->FieldByName("S").SetAsString("Hello world, too long");
  ds->FieldByName("SI").SetAsString("-5");
  // 41.6 is expected back as 42, so the integer setter rounds rather than truncates.
  ds->FieldByName("I").SetAsFloat(41.6);
  ds->FieldByName("L").SetAsString("-9000000000");
  ds->FieldByName("F").SetAsInteger(2);
  // "f" reads as false and, unlike Clear, leaves the field non-null.
  ds->FieldByName("B").SetAsString("f");
  ds->FieldByName("D").SetAsString("2000-01-02");
  // 45351.25 is a quarter day after midnight, which reads back below as 06:00:00.
  ds->FieldByName("DT").SetAsDateTime(45351.25);
  ds->FieldByName("M").SetAsString("new memo");
  ds->FieldByName("BL").Clear();
  EXPECT_TRUE(ds->Modified());
  ds->Post();
  EXPECT_EQ(ds->FieldByName("S").AsString(), "Hello worl");  // cut to its size
  EXPECT_EQ(ds->FieldByName("SI").AsInteger(), -5);
  EXPECT_EQ(ds->FieldByName("I").AsInteger(), 42);
  EXPECT_EQ(ds->FieldByName("L").AsLargeInt(), -9000000000LL);
  EXPECT_EQ(ds->FieldByName("F").AsFloat(), 2.0);
  EXPECT_FALSE(ds->FieldByName("B").AsBoolean());
  EXPECT_FALSE(ds->FieldByName("B").IsNull());
  EXPECT_EQ(ds->FieldByName("D").AsString(), "2000-01-02");
  EXPECT_EQ(ds->FieldByName("DT").AsString(), "2024-02-29 06:00:00");
  EXPECT_EQ(ds->FieldByName("M").AsString(), "new memo");
  EXPECT_TRUE(ds->FieldByName("BL").IsNull());
  // Column 10 is the memo, so the stored row holds the new text.
  EXPECT_EQ(ds->RowText(0, 10), "new memo");
  // Variants go by their type; null clears.
  ds->Edit();
  // The text "17" is parsed for the integer field, the integer 5 is formatted for the string
  // field, and the null variant clears the float.
  ds->FieldByName("I").SetAsVariant(TVariant("17"));
  ds->FieldByName("S").SetAsVariant(TVariant(int64_t{5}));
  ds->FieldByName("F").SetAsVariant(TVariant::Null());
  ds->Post();
  EXPECT_EQ(ds->FieldByName("I").AsInteger(), 17);
  EXPECT_EQ(ds->FieldByName("S").AsString(), "5");
  EXPECT_TRUE(ds->FieldByName("F").IsNull());
}

TEST(Fields, ConversionAndStateErrorsHaveClearTexts) {
  auto ds = AllTypes();
  EXPECT_EQ(ErrorOf([&] { ds->FieldByName("S"); }), "Field 'S' not found");  // closed: no fields yet
  ds->Open();
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // The cases run in order on one dataset: the second expects browse mode, and the Edit inside the
  // seventh leaves the dataset in edit mode for every later case, so reordering them changes what
  // they test.
  const Case cases[] = {
      {[&] { ds->FieldByName("NOPE"); }, "Field 'NOPE' not found"},
      {[&] { ds->FieldByName("S").SetAsString("x"); }, "Dataset not in edit or insert mode"},
      {[&] { ds->FieldByName("B").AsInteger(); }, "Cannot access field 'B' as type Integer"},
      {[&] { ds->FieldByName("I").AsBoolean(); }, "Cannot access field 'I' as type Boolean"},
      {[&] { ds->FieldByName("S").AsInteger(); }, "'Abc' is not a valid integer value for field 'S'"},
      {[&] { ds->FieldByName("S").AsFloat(); }, "'Abc' is not a valid floating point value for field 'S'"},
      {[&] {
         ds->Edit();
         ds->FieldByName("I").SetAsString("12x");
       },
       "'12x' is not a valid integer value for field 'I'"},
      {[&] { ds->FieldByName("SI").SetAsInteger(70000); },
       "70000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {[&] { ds->FieldByName("A").SetAsInteger(1); }, "Field 'A' cannot be modified"},
      {[&] { ds->FieldByName("B").SetAsString("maybe"); }, "'maybe' is not a valid boolean value for field 'B'"},
      {[&] { ds->FieldByName("D").SetAsString("2023-02-29"); },
       "'2023-02-29' is not a valid date and time value for field 'D'"},
      {[&] { ds->FieldByName("S").SetAsVariant(TVariant::Array({1, 2})); },
       "Could not convert variant of type (Array) into type (String)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.message);
  // Cancel drops whatever the setters left behind and returns to browse mode before Close.
  ds->Cancel();
  ds->Close();
  // A field created with no dataset reports the no-dataset error with an empty name; nothing else
  // holds it, so the test deletes it itself.
  TField* orphan = new TIntegerField(nullptr);
  EXPECT_EQ(ErrorOf([&] { orphan->AsInteger(); }), "No dataset for field ''");
  delete orphan;
}

TEST(Fields, ReadingAFieldOfAClosedDatasetRaises) {
  auto ds = NumberedRows(1);
  // The field is attached to a dataset that was never opened, so reading it gives the
  // closed-dataset error rather than a missing-field one.
  auto* id = new TIntegerField(ds.get());
  id->SetFieldName("ID");
  EXPECT_EQ(ErrorOf([&] { id->AsInteger(); }), "Cannot perform this operation on a closed dataset");
}

TEST(Fields, StringReadsAndWritesPassThroughTranslate) {
  auto ds = NumberedRows(2);
  // toOem is true on the way into storage and false on the way out; the handler lower-cases for
  // storage and upper-cases for display, so either direction shows in the result.
  ds->OnTranslate = [](const char* src, char* dest, bool toOem) {
    // Upper case when shown, lower case when stored: both visible.
    std::string text(src);
    for (char& c : text) c = static_cast<char>(toOem ? std::tolower(c) : std::toupper(c));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, dest);
  };
  ds->Open();
  // The stored name is r1, and it reads as R1 through the handler.
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "R1");
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("MiXeD");
  ds->Post();
  // RowText shows the raw stored value, lower case after translation.
  EXPECT_EQ(ds->RowText(0, 1), "mixed");
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "MIXED");
  // Switched off per field; never for numbers.
  ds->FieldByName("NAME").SetTransliterate(false);
  // The translations counter must not move, either for the switched-off string or for the integer
  // ID.
  const int before = ds->translations;
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "mixed");
  EXPECT_EQ(ds->FieldByName("ID").AsString(), "1");
  EXPECT_EQ(ds->translations, before);
}

TEST(Fields, PersistentFieldsAreBoundByNameAndTypeChecked) {
  auto ds = NumberedRows(3);
  auto* name = new TStringField(ds.get(), 20);
  name->SetFieldName("name");
  name->SetDisplayLabel("Name");
  ds->Open();
  // Only the persistent field exists; it survives the close.
  EXPECT_EQ(ds->FieldCount(), 1);
  EXPECT_EQ(ds->FindField("ID"), nullptr);
  // The field name "name" binds to the NAME column without regard to case, as its second column;
  // after Close the number goes back to 0 while the field stays.
  EXPECT_EQ(name->FieldNo(), 2);
  EXPECT_EQ(name->AsString(), "r1");
  EXPECT_EQ(name->DisplayLabel(), "Name");
  ds->Close();
  EXPECT_EQ(ds->FieldCount(), 1);
  EXPECT_EQ(name->FieldNo(), 0);

  auto* id = new TLargeintField(ds.get());
  id->SetFieldName("ID");
  // A LargeInt field over an Integer column fails Open, and the failed Open leaves the dataset
  // inactive with no record buffers held.
  EXPECT_EQ(ErrorOf([&] { ds->Open(); }), "Type mismatch for field 'ID', expecting: LargeInt actual: Integer");
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(ds->LiveBuffers(), 0);
  // Deleting the field takes it out of the dataset's list, back to one field.
  delete id;
  EXPECT_EQ(ds->FieldCount(), 1);

  auto* ghost = new TIntegerField(ds.get());
  ghost->SetFieldName("GHOST");
  EXPECT_EQ(ErrorOf([&] { ds->Open(); }), "Field 'GHOST' not found");
  delete ghost;

  // The persistent size must match the column's 20; once it is set back Open works, and from then
  // on size changes and new fields are refused while open.
  name->SetSize(30);
  EXPECT_EQ(ErrorOf([&] { ds->Open(); }), "Size mismatch for field 'name', expecting: 30 actual: 20");
  name->SetSize(20);
  ds->Open();
  EXPECT_EQ(ErrorOf([&] { name->SetSize(5); }), "Cannot perform this operation on an open dataset");
  EXPECT_EQ(ErrorOf([&] { new TIntegerField(ds.get()); }), "Cannot perform this operation on an open dataset");
}

TEST(Fields, DuplicateNamesAreRefused) {
  auto ds = NumberedRows(1);
  auto* a = new TIntegerField(ds.get());
  a->SetFieldName("ID");
  auto* b = new TIntegerField(ds.get());
  // Names are compared without case, so id clashes with ID and b stays unnamed.
  EXPECT_EQ(ErrorOf([&] { b->SetFieldName("id"); }), "Duplicate field name 'id'");
}

TEST(Fields, FieldListAndFieldDefs) {
  auto ds = AllTypes();
  // Definitions can be read without opening; the "dt" lookup shows FindDef ignores case, and the
  // auto-increment column carries faReadonly.
  ds->InitFieldDefs();
  EXPECT_EQ(ds->FieldDefs().Count(), 13);
  EXPECT_EQ(ds->FieldDefs().FindDef("dt").DataType(), ftDateTime);
  EXPECT_EQ(ds->FieldDefs()[0].Size(), 10);
  EXPECT_EQ(ds->FieldDefs().Find("A")->Attributes(), static_cast<TFieldAttributes>(faReadonly));
  // Adding "s" fails because S exists, again without regard to case.
  EXPECT_EQ(ErrorOf([&] { ds->FieldDefs().Add("s", ftString, 3); }), "Duplicate field name 's'");
  ds->Open();
  std::vector<TField*> list;
  // The list text is split on semicolons with blanks trimmed and case ignored, and fields come
  // back in the listed order, so the second is L.
  ds->GetFieldList(list, " s ; L;i");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]->FieldName(), "L");
  // One unknown name fails the whole call.
  EXPECT_EQ(ErrorOf([&] { ds->GetFieldList(list, "S;X"); }), "Field 'X' not found");
}

TEST(Fields, FieldDefsFromPersistentFields) {
  // A table with no columns: the definitions come only from the persistent fields.
  TTestDataSet ds({});
  auto* key = new TLargeintField(&ds);
  key->SetFieldName("KEY");
  auto* title = new TStringField(&ds, 50);
  title->SetFieldName("TTITLE");
  title->SetRequired(true);
  auto* calc = new TIntegerField(&ds);
  calc->SetFieldName("LEN");
  calc->SetCalculated(true);
  // Type, size and the required flag are taken from each data field; LEN is skipped because it is
  // calculated.
  ds.InitFieldDefsFromFields();
  ASSERT_EQ(ds.FieldDefs().Count(), 2);  // calculated fields have no column
  EXPECT_EQ(ds.FieldDefs()[0].DataType(), ftLargeint);
  EXPECT_EQ(ds.FieldDefs()[1].Size(), 50);
  EXPECT_TRUE(ds.FieldDefs()[1].Required());
}

// Fixture with five numbered rows, two data fields ID and NAME, and two calculated fields filled
// by OnCalcFields; the handler counts its calls and records the dataset state during each one.
class CalcFields : public ::testing::Test {
 protected:
  void SetUp() override {
    ds = NumberedRows(5);
    // No pointer is kept to this field; it is reached and named as the first entry of Fields().
    new TIntegerField(ds.get());
    ds->Fields()[0]->SetFieldName("ID");
    auto* name = new TStringField(ds.get(), 20);
    name->SetFieldName("NAME");
    doubled = new TIntegerField(ds.get());
    doubled->SetFieldName("DOUBLED");
    doubled->SetCalculated(true);
    label = new TStringField(ds.get(), 30);
    label->SetFieldName("LABEL");
    label->SetCalculated(true);
    ds->OnCalcFields = [this](TDataSet& d) {
      ++calculations;
      states.push_back(d.State());
      const int id = d.FieldByName("ID").AsInteger();
      if (id % 2 == 0) doubled->SetAsInteger(id * 2);  // odd rows stay null
      label->SetAsString(d.FieldByName("NAME").AsString() + "!");
    };
  }
  std::unique_ptr<TTestDataSet> ds;
  TIntegerField* doubled = nullptr;
  TStringField* label = nullptr;
  int calculations = 0;
  std::vector<TDataSetState> states;
};

TEST_F(CalcFields, AreComputedPerFetchedRecordInTheCalculationState) {
  ds->Open();
  // Calculated fields get negative, distinct field numbers because they have no column of their
  // own.
  EXPECT_LT(doubled->FieldNo(), 0);
  EXPECT_LT(label->FieldNo(), 0);
  EXPECT_NE(doubled->FieldNo(), label->FieldNo());
  // The calculated block is laid out as 1 + 4 bytes for the integer, then 1 + 31 for the
  // 30-character string, so LABEL starts at 5 and the block is 37 bytes.
  EXPECT_EQ(doubled->Offset(), 0);
  EXPECT_EQ(label->Offset(), 1 + 4);
  EXPECT_EQ(ds->CalcFieldsSize(), 1 + 4 + 1 + 31);
  std::vector<std::string> seen;
  ds->First();
  while (!ds->Eof()) {
    seen.push_back(doubled->AsString() + "/" + label->AsString());
    ds->Next();
  }
  // IDs 2 and 4 give 4 and 8; odd IDs leave DOUBLED null, which reads as empty text.
  EXPECT_EQ(seen, (std::vector<std::string>{"/r1!", "4/r2!", "/r3!", "8/r4!", "/r5!"}));
  // Every calculation ran in dsCalcFields, and the state is back to dsBrowse afterwards.
  for (TDataSetState s : states) EXPECT_EQ(s, dsCalcFields);
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(CalcFields, FollowEditsOfTheFieldsTheyComeFrom) {
  ds->Open();
  ds->Edit();
  // Each set on a data field reruns the calculation at once: NAME "changed" gives changed!, ID 10
  // gives 20; Cancel restores r1! and, with ID back to 1, a null DOUBLED.
  ds->FieldByName("NAME").SetAsString("changed");
  EXPECT_EQ(label->AsString(), "changed!");
  ds->FieldByName("ID").SetAsInteger(10);
  EXPECT_EQ(doubled->AsInteger(), 20);
  ds->Cancel();
  EXPECT_EQ(label->AsString(), "r1!");
  EXPECT_TRUE(doubled->IsNull());
  // Calculated values are not data: writing one does not modify the record.
  ds->Edit();
  doubled->SetAsInteger(99);
  EXPECT_FALSE(ds->Modified());
  ds->Cancel();
}

TEST_F(CalcFields, AFailingCalculationPropagatesAndLeavesTheStateAlone) {
  ds->Open();
  ds->OnCalcFields = [](TDataSet&) { throw Exception("calc failed"); };
  // The handler's exception reaches the caller, and the dataset is not left in dsCalcFields.
  EXPECT_THROW(ds->Next(), Exception);
  EXPECT_EQ(ds->State(), dsBrowse);
  // With the handler cleared, First loads row one again without error.
  ds->OnCalcFields = nullptr;
  ds->First();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
}

}  // namespace
