// Two processes on one table: a writer (table_writer) appends while this
// process tries to write too, reads, or only looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dataset/TDbfDataSet.h"
#include "dataset/TDbfIndexDef.h"
#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "framework/TField.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TStream.h"
#include "support/TempDir.h"
#include "tools/WriterProcess.h"
#include "tools/WriterTable.h"
#include "tools/writer/WriterRecord.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ConcurrentUseTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { CreateWriterTable(table, index); }
  void TearDown() override { ForgetTables(); }

  // The registry keeps tables open after Close; these must go before the
  // next open so that it reads the file afresh.
  void ForgetTables() { DbfDatabase().ForgetTablesIn(dir.Path().string()); }

  std::unique_ptr<TDbfDataSet> DataSet(bool readOnly, bool indexed) {
    auto ds = std::make_unique<TDbfDataSet>();
    ds->SetFilePath(dir.Path().string());
    ds->SetTableName("shared.dbf");
    ds->SetReadOnly(readOnly);
    if (indexed) {
      TDbfIndexDef* def = ds->Indexes().Add();
      def->SetIndexFile("shared.ndx");
      def->SetSortField("TEXT");
    }
    return ds;
  }

  // Walks the dataset from the first record and compares every record, memo
  // included, with what the writer put there; returns the count or -1.
  int WalkWhole(TDbfDataSet& ds) {
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      ++n;
      if (ds.FieldByName("ID").AsInteger() != n || ds.FieldByName("TEXT").AsString() != WriterText(n)) {
        ADD_FAILURE() << "record " << n << ": ID " << ds.FieldByName("ID").AsString() << ", TEXT "
                      << ds.FieldByName("TEXT").AsString();
        return -1;
      }
      std::unique_ptr<TStream> memo = ds.CreateBlobStream(&ds.FieldByName("NOTE"), bmRead);
      if (memo->ReadToEnd() != WriterMemo(n)) {
        ADD_FAILURE() << "record " << n << ": memo differs";
        return -1;
      }
    }
    return n;
  }

  TempDir dir;
  std::string table = dir.File("shared.dbf");
  std::string index = dir.File("shared.ndx");
};

TEST_P(ConcurrentUseTest, ASecondWriterIsRefusedAndAReaderSeesWholeRecords) {
  WriterProcess writer(GetParam(), table, index);
  ASSERT_TRUE(writer.Ready()) << writer.Errors();

  try {
    TDbfFile second(table, false, false, false);
    ADD_FAILURE() << "a second writer was admitted through the engine";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.message(), "Cannot open file \"" + table +
                               "\" for writing. The file is in use by another writer");
  }
  {
    auto ds = DataSet(false, true);
    try {
      ds->Open();
      ADD_FAILURE() << "a second writer was admitted through the table component";
    } catch (const Exception& e) {
      EXPECT_NE(e.message().find("in use by another writer"), std::string::npos) << e.message();
      EXPECT_NE(e.message().find(table), std::string::npos) << e.message();
    }
    EXPECT_FALSE(ds->Active());
  }
  ForgetTables();

  // Each reader sees the whole records there were when it opened, and later
  // readers see more of them.
  int previous = 0;
  for (int round = 0; round < 5; ++round) {
    auto ds = DataSet(true, false);
    ds->Open();
    const int seen = WalkWhole(*ds);
    ASSERT_GE(seen, previous) << "round " << round;
    previous = seen;
    ds->Close();
    ForgetTables();
    usleep(2000);
  }
  EXPECT_GT(previous, 0);
  EXPECT_TRUE(writer.Kill()) << writer.Errors();
}

// A table closed by its writer, and one whose writer was killed (its header
// count and end mark lag behind): neither may be touched by a reader.
TEST_P(ConcurrentUseTest, OpeningReadOnlyNeverChangesAByte) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed writer" : "closed writer");
    {
      WriterProcess writer(GetParam(), table, index, 200);
      ASSERT_TRUE(writer.Ready()) << writer.Errors();
      if (killed) {
        usleep(300);
        ASSERT_TRUE(writer.Kill());
      } else {
        ASSERT_TRUE(writer.Finish()) << writer.Errors();
      }
    }
    const std::string memo = dir.File("shared.dbt");
    const std::string before[] = {Contents(table), Contents(memo), Contents(index)};
    {
      auto ds = DataSet(true, true);
      // A kill may have left the index short of the last key, so that table
      // is walked in record order; the index stays attached all the same.
      if (!killed) ds->SetIndexName("TEXT");
      ds->Open();
      const int count = WalkWhole(*ds);
      ASSERT_GT(count, 0);
      if (!killed) {
        EXPECT_EQ(count, 200);
      }
      EXPECT_TRUE(ds->Locate("TEXT", TVariant(WriterText(count / 2 + 1)), 0));
      EXPECT_EQ(ds->FieldByName("ID").AsInteger(), count / 2 + 1);
      ds->Close();
    }
    ForgetTables();
    EXPECT_TRUE(before[0] == Contents(table)) << "the table changed";
    EXPECT_TRUE(before[1] == Contents(memo)) << "the memo file changed";
    EXPECT_TRUE(before[2] == Contents(index)) << "the index changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentUseTest, ::testing::Values("engine", "dataset"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
