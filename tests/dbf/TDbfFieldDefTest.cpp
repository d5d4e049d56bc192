/*
 * Checks how a field definition keeps its type letter, TFieldType, size and decimals consistent.
 * Setting the letter derives the type and then limits size and decimals, setting the type derives
 * the letter, and setting the size alone re-derives nothing. FromDescriptor calls the setters in
 * the header reader's order, and TDbfFieldDefs::Add is checked to derive a whole field the same
 * way.
 */
#include "dbf/TDbfFieldDef.h"
#include "dbf/TDbfFieldDefs.h"

#include <gtest/gtest.h>

namespace {

// The header reader sets Size and Prec first, then the letter.
TDbfFieldDef FromDescriptor(char letter, int size, int prec) {
  // Size and decimals go first because an 'N' letter picks its integer or float kind from them at
  // the moment it is set.
  TDbfFieldDef def;
  def.SetSize(size);
  def.SetPrec(prec);
  def.SetNativeFieldType(letter);
  return def;
}

struct LetterCase {
  char letter;
  int size, prec;
  TFieldType type;
  char storedLetter;
  int wantSize, wantPrec;
};

TEST(TDbfFieldDef, LetterDerivesTypeThenLimits) {
  // Traced rows: 'c' is stored as 'C', and 'C' caps at 254 and drops decimals. 'N' without
  // decimals is ftSmallint at 4 wide, ftInteger at 9 and ftLargeint at 10 and beyond, capped at
  // 20. In these rows decimals end at most size minus 2, so 10,9 becomes 8 and 1,1 becomes 0.
  // Fixed-width letters force their width, and an unknown letter stores 0 and leaves size and
  // decimals alone.
  const LetterCase cases[] = {
      {'C', 20, 0, ftString, 'C', 20, 0},
      {'C', 255, 3, ftString, 'C', 254, 0},
      {'c', 5, 0, ftString, 'C', 5, 0},
      {'N', 4, 0, ftSmallint, 'N', 4, 0},
      {'N', 9, 0, ftInteger, 'N', 9, 0},
      {'N', 10, 0, ftLargeint, 'N', 10, 0},
      {'N', 5, 2, ftFloat, 'N', 5, 2},
      {'N', 25, 0, ftLargeint, 'N', 20, 0},
      {'N', 10, 9, ftFloat, 'N', 10, 8},
      {'N', 1, 1, ftFloat, 'N', 1, 0},
      {'F', 12, 3, ftFloat, 'F', 12, 3},
      {'D', 3, 2, ftDate, 'D', 8, 0},
      {'L', 8, 0, ftBoolean, 'L', 1, 0},
      {'M', 4, 0, ftMemo, 'M', 10, 0},
      {'B', 10, 0, ftBlob, 'B', 10, 0},
      {'G', 77, 0, ftGraphic, 'G', 10, 0},
      {'I', 9, 2, ftInteger, 'I', 4, 0},
      {'+', 4, 0, ftAutoInc, '+', 4, 0},
      {'O', 8, 3, ftFloat, 'O', 8, 0},
      {'@', 8, 1, ftDateTime, '@', 8, 0},
      {'X', 7, 3, ftUnknown, 0, 7, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("letter ") + c.letter + " size " + std::to_string(c.size));
    TDbfFieldDef def = FromDescriptor(c.letter, c.size, c.prec);
    EXPECT_EQ(def.FieldType(), c.type);
    EXPECT_EQ(def.NativeFieldType(), c.storedLetter);
    EXPECT_EQ(def.Size(), c.wantSize);
    EXPECT_EQ(def.Prec(), c.wantPrec);
  }
}

// Every integer, float and currency type maps to 'N'; a type with no letter stores 0 and then
// reads back as ftUnknown.
TEST(TDbfFieldDef, TypeDerivesLetter) {
  const std::pair<TFieldType, char> cases[] = {
      {ftString, 'C'},  {ftSmallint, 'N'}, {ftInteger, 'N'},  {ftLargeint, 'N'},
      {ftFloat, 'N'},   {ftCurrency, 'N'}, {ftBoolean, 'L'},  {ftDate, 'D'},
      {ftDateTime, '@'}, {ftAutoInc, '+'}, {ftBlob, 'B'},     {ftMemo, 'M'},
      {ftGraphic, 'G'}, {ftWord, 0},       {ftTime, 0},       {ftBCD, 0},
  };
  for (const auto& [type, letter] : cases) {
    SCOPED_TRACE(FieldTypeName(type));
    TDbfFieldDef def;
    def.SetFieldType(type);
    EXPECT_EQ(def.NativeFieldType(), letter);
    EXPECT_EQ(def.FieldType(), letter == 0 ? ftUnknown : type);
  }
}

TEST(TDbfFieldDef, SizeChangeKeepsDerivedType) {
  TDbfFieldDef def = FromDescriptor('N', 4, 0);
  // Changing the size keeps ftSmallint; only setting the letter again re-derives the type, and 12
  // wide then means ftLargeint.
  def.SetSize(12);
  EXPECT_EQ(def.FieldType(), ftSmallint);
  def.SetNativeFieldType('N');
  EXPECT_EQ(def.FieldType(), ftLargeint);
}

// Adding a whole field sets the letter after the size and decimals, so that
// an 'N' field's kind follows them; fixed-width letters keep their width.
TEST(TDbfFieldDefs, AddedFieldDerivesItsTypeFromItsSize) {
  TDbfFieldDefs defs;
  const struct {
    char letter;
    int size, prec;
    TFieldType type;
    int storedSize, storedPrec;
  } cases[] = {{'N', 8, 2, ftFloat, 8, 2},   {'N', 4, 0, ftSmallint, 4, 0},
               {'N', 10, 0, ftLargeint, 10, 0}, {'N', 5, 4, ftFloat, 5, 3},
               {'C', 300, 0, ftString, 254, 0}, {'M', 4, 0, ftMemo, 10, 0},
               {'D', 0, 0, ftDate, 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.size) + "," + std::to_string(c.prec));
    const TDbfFieldDef* def = defs.Add("F", c.letter, c.size, c.prec);
    EXPECT_EQ(def->FieldName(), "F");
    EXPECT_EQ(def->NativeFieldType(), c.letter);
    EXPECT_EQ(def->FieldType(), c.type);
    EXPECT_EQ(def->Size(), c.storedSize);
    EXPECT_EQ(def->Prec(), c.storedPrec);
  }
  // Every Add appends a field, even under a name already present.
  EXPECT_EQ(defs.Count(), 7);
}

TEST(TDbfFieldDef, DefaultSizes) {
  const std::tuple<TFieldType, int, int> cases[] = {
      {ftSmallint, 4, 0}, {ftInteger, 9, 0}, {ftFloat, 16, 2},
      {ftCurrency, 16, 2}, {ftLargeint, 18, 0}, {ftDateTime, 8, 0},
  };
  for (const auto& [type, size, prec] : cases) {
    TDbfFieldDef def;
    def.SetFieldType(type);
    def.SetDefaultSize();
    EXPECT_EQ(def.Size(), size) << FieldTypeName(type);
    EXPECT_EQ(def.Prec(), prec) << FieldTypeName(type);
  }
}

TEST(TDbfFieldDef, BlobLetters) {
  // Among these letters only 'M', 'B' and 'G' count as blobs.
  for (char letter : std::string("CNFDLMBGI+O@")) {
    bool blob = letter == 'M' || letter == 'B' || letter == 'G';
    EXPECT_EQ(FromDescriptor(letter, 10, 0).IsBlob(), blob) << letter;
  }
}

}  // namespace
