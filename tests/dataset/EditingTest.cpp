// Appending, editing and deleting records and writing memos, read back
// after a reopen and by an independent reader in a fresh process; refusals
// over read-only tables.
#include <gtest/gtest.h>

#include "dataset/DataSetFixture.h"
#include "dataset/TDbfBlobStream.h"
#include "dbf/TDbfFile.h"
#include "framework/EDatabaseError.h"
#include "framework/TField.h"

namespace {

using Texts = std::vector<std::string>;

class EditingTest : public DataSetFixture {
 protected:
  void SetUp() override {
    // Only the first record gets memo text, which takes block 1 of the memo file; the other two
    // memo fields are left blank.
    path = Make("t.dbf", GlossaryColumns(),
                {{' ', {"1", "one", "first memo"}}, {' ', {"2", "two", ""}}, {' ', {"3", "three", ""}}});
    ds = Open();
  }
  std::unique_ptr<TDbfDataSet> Open() {
    auto d = NewDataSet("t.dbf");
    d->Open();
    return d;
  }
  // The dataset is released before the registry entries, then a fresh dataset opens the table
  // again, so the checks after it read the table through a new open.
  void Reopen() {
    ds.reset();
    ForgetTables();
    ds = Open();
  }
  // The memo field's ten bytes in the active record of the table file.
  std::string MemoFieldBytes(int recNo) {
    // Reads the record straight from the table file rather than the dataset's buffer. TDETAIL is
    // the third column, and its ten bytes hold the block number as right-aligned text, e.g. block
    // 2 is nine blanks then 2.
    std::vector<uint8_t> image(static_cast<size_t>(ds->DbfFile()->RecordSize()));
    ds->DbfFile()->ReadRecord(recNo, image.data());
    const TDbfFieldDef* def = ds->DbfFile()->DbfFieldDefs().Items(2);
    return std::string(reinterpret_cast<char*>(image.data()) + def->Offset, 10);
  }
  TField& F(const char* name) { return ds->FieldByName(name); }

  std::string path;
  std::unique_ptr<TDbfDataSet> ds;
};

TEST_F(EditingTest, AppendEditDeleteAndMemosPersist) {
  ds->Append();
  F("KEY").SetAsLargeInt(4);
  F("TTITLE").SetAsString("four");
  F("TDETAIL").SetAsString("new memo");
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 4);
  ds->First();
  ds->Edit();
  F("TTITLE").SetAsString("ONE");
  F("TDETAIL").SetAsString("first memo, longer than it was before");
  ds->Post();
  ds->Next();
  // Deletes the second record ("two"); the dataset then stands on the following live record.
  ds->Delete();
  EXPECT_EQ(ds->RecordCount(), 4);  // deleted records stay in the file
  EXPECT_EQ(F("TTITLE").AsString(), "three");
  Reopen();
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"ONE", "three", "four"}));
  ds->First();
  EXPECT_EQ(F("TDETAIL").AsString(), "first memo, longer than it was before");
  ds->Last();
  EXPECT_EQ(F("TDETAIL").AsString(), "new memo");
  EXPECT_EQ(F("KEY").AsLargeInt(), 4);

  bool ok = false;
  // Expected: three live records and one deleted, and record three's blank memo reads back as
  // None.
  const std::string out = RunDbfRead(
      "import dbfread\n"
      "t = dbfread.DBF(\"" + path + "\", load=True)\n"
      "print(len(t.records), len(t.deleted))\n"
      "for r in t.records:\n"
      "  m = r[\"TDETAIL\"]\n"  // the reader keeps the padding of the last block
      "  print(r[\"KEY\"], r[\"TTITLE\"], m.rstrip(\" \") if m else m, sep=\"|\")\n",
      ok);
  if (!ok) GTEST_SKIP() << "python3-dbfread is not available";
  EXPECT_EQ(out,
            "3 1\n"
            "1|ONE|first memo, longer than it was before\n"
            "3|three|None\n"
            "4|four|new memo\n");
}

TEST_F(EditingTest, InsertAppendsAtTheEnd) {
  ds->First();
  ds->Next();
  ds->Insert();
  F("TTITLE").SetAsString("inserted");
  ds->Post();
  ds->Last();
  EXPECT_EQ(F("TTITLE").AsString(), "inserted");
  EXPECT_EQ(ds->RecNo(), 4);
}

TEST_F(EditingTest, CancelledEditLeavesTheFileAlone) {
  const Bytes before = ReadBytes(path);
  ds->Edit();
  F("TTITLE").SetAsString("changed");
  ds->Cancel();
  EXPECT_EQ(F("TTITLE").AsString(), "one");
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(EditingTest, PostingAShownDeletedRecordUndeletesIt) {
  ds->Delete();
  ds->SetShowDeleted(true);
  ds->First();
  EXPECT_EQ(F("TTITLE").AsString(), "one");
  ds->Edit();
  // Posting with no field changed still clears the deletion mark, so the record shows again once
  // deleted records are hidden.
  ds->Post();
  ds->SetShowDeleted(false);
  ds->First();
  EXPECT_EQ(Walk(*ds, "TTITLE"), (Texts{"one", "two", "three"}));
}

TEST_F(EditingTest, MemoStreamsStoreOnlyWhenOpenedForWriting) {
  ds->Last();
  ds->Edit();
  TField* memo = &F("TDETAIL");
  {
    // A read-write stream does not store what is written on release; only a bmWrite stream does,
    // as the next block shows.
    auto stream = ds->CreateBlobStream(memo, bmReadWrite);
    stream->WriteBuffer("discarded", 9);
  }
  EXPECT_EQ(memo->AsString(), "");
  {
    auto stream = ds->CreateBlobStream(memo, bmWrite);
    stream->WriteBuffer("Hello", 5);
  }  // stored on release
  ds->Post();
  EXPECT_EQ(memo->AsString(), "Hello");
  EXPECT_EQ(MemoFieldBytes(3), "         2");  // the first memo took block 1
  ds->Edit();
  {
    auto stream = ds->CreateBlobStream(memo, bmWrite);
    stream->Flush();  // nothing written: an empty memo
  }
  ds->Post();
  // A memo emptied through the stream leaves block number 0 in the field.
  EXPECT_EQ(MemoFieldBytes(3), "         0");
  EXPECT_EQ(memo->AsString(), "");
}

TEST_F(EditingTest, MemoOverwriteKeepsTheTailUnlessCut) {
  ds->Edit();
  auto stream = ds->CreateBlobStream(&F("TDETAIL"), bmWrite);
  auto* blob = dynamic_cast<TDbfBlobStream*>(stream.get());
  ASSERT_NE(blob, nullptr);
  // The first record's memo "first memo" sits in block 1 and is ten bytes long.
  EXPECT_EQ(blob->BlockNo, 1);
  EXPECT_EQ(blob->LoadedSize, 10);
  // A writer from position 0 overwrites; what lies beyond its position goes.
  stream->WriteBuffer("FIRST", 5);
  stream.reset();
  ds->Post();
  EXPECT_EQ(F("TDETAIL").AsString(), "FIRST");
  EXPECT_EQ(MemoFieldBytes(1), "         1");  // stored in place
}

TEST_F(EditingTest, BlankAndZeroMemoFieldsGiveEmptyStreams) {
  ds->Next();  // blank memo field
  auto blank = ds->CreateBlobStream(&F("TDETAIL"), bmRead);
  // A blank memo field gives an empty stream on block 0 and reads as null.
  EXPECT_EQ(blank->Size(), 0);
  EXPECT_EQ(dynamic_cast<TDbfBlobStream*>(blank.get())->BlockNo, 0);
  EXPECT_TRUE(F("TDETAIL").IsNull());
}

class ReadOnlyFileTest : public DataSetFixture {
 protected:
  void SetUp() override {
    path = Make("t.dbf", GlossaryColumns(), {{' ', {"1", "one", "memo"}}});
  }
  std::string path;
};

TEST_F(ReadOnlyFileTest, WritesThroughAReadOnlyFileRaiseAndChangeNothing) {
  const Bytes before = ReadBytes(path);
  // The table is shared read-only; a dataset that is not itself ReadOnly
  // still cannot modify it.
  auto reader = NewDataSet("t.dbf");
  reader->SetReadOnly(true);
  reader->Open();
  auto writer = NewDataSet("t.dbf");
  writer->Open();
  EXPECT_FALSE(writer->CanModify());
  // Each of the four changing operations must raise with a message naming the read-only state;
  // FAIL marks an operation that went through.
  for (auto operation : {&TDataSet::Edit, &TDataSet::Append, &TDataSet::Insert, &TDataSet::Delete}) {
    try {
      (writer.get()->*operation)();
      FAIL() << "a change over a read-only file was accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message().find("read-only") != std::string::npos, true) << e.message();
    }
  }
  // No refused operation may leave the writer in an edit or insert state, and after both datasets
  // close the file must be byte for byte the same.
  EXPECT_EQ(writer->State(), dsBrowse);
  writer->Close();
  reader->Close();
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ReadOnlyFileTest, MemoWriteThroughAReadOnlyFileRaises) {
  const Bytes before = ReadBytes(path);
  auto ds = NewDataSet("t.dbf");
  ds->SetReadOnly(true);
  ds->Open();
  auto stream = ds->CreateBlobStream(&ds->FieldByName("TDETAIL"), bmWrite);
  stream->WriteBuffer("lost", 4);
  // The written text is only held by the stream; the refusal comes when Flush tries to store it.
  EXPECT_THROW(stream->Flush(), Exception);
  stream.reset();
  ds->Close();
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
