// Read-only use of a table: it never changes a byte of the table, memo or
// index files, and a reader opening a table while another process appends to
// it sees whole records only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexFile.h"
#include "support/TempDir.h"

namespace {

std::string NameOf(int32_t n) { return "name-" + std::to_string(n * 7919 % 1000); }
std::string MemoOf(int32_t n) { return "memo " + std::to_string(n) + std::string(size_t(n * 37 % 700), 'm'); }

class ReadOnlyAccessTest : public ::testing::Test {
 protected:
  // KEY N 8, NAME C 20, NOTE M; |records| records and an index on NAME.
  void Create(int32_t records) {
    TDbfFile table(path, true, false, false);
    TDbfFieldDefs defs;
    const struct {
      const char* name;
      char letter;
      int size;
    } fields[] = {{"KEY", 'N', 8}, {"NAME", 'C', 20}, {"NOTE", 'M', 10}};
    for (const auto& f : fields) defs.Add(f.name, f.letter, f.size);
    table.CreateTable(defs);
    table.AttachIndex(index, "NAME", false, true, true);
    for (int32_t n = 1; n <= records; ++n) Append(table, n);
    table.WriteHeader();
  }

  static void Append(TDbfFile& table, int32_t n) {
    std::vector<uint8_t> image(size_t(table.RecordSize()));
    table.InitRecord(image.data());
    table.WriteFieldValue(0, ftInteger, image.data(), &n);
    table.WriteFieldValue(1, ftString, image.data(), NameOf(n).c_str());
    int32_t block = 0;
    table.MemoFile()->WriteMemo(block, 0, MemoOf(n));
    table.WriteFieldValue(2, ftInteger, image.data(), &block);
    table.AppendRecord(image.data());
  }

  // Reads record |n| of |table| and checks it is what Append wrote.
  static void ExpectRecord(TDbfFile& table, int32_t n) {
    table.ReadRecord(n, table.RecordBuffer());
    int32_t key = 0, block = 0;
    char name[21] = {};
    ASSERT_TRUE(table.ReadFieldValue(0, ftInteger, &key, table.RecordBuffer())) << n;
    ASSERT_EQ(key, n);
    ASSERT_TRUE(table.ReadFieldValue(1, ftString, name, table.RecordBuffer()));
    ASSERT_EQ(std::string(name), NameOf(n));
    ASSERT_TRUE(table.ReadFieldValue(2, ftInteger, &block, table.RecordBuffer()));
    std::string memo;
    table.MemoFile()->ReadMemo(block, memo);
    ASSERT_EQ(memo, MemoOf(n));
  }

  TempDir dir;
  std::string path = dir.File("r.dbf"), memo = dir.File("r.dbt"), index = dir.File("r.ndx");
};

TEST_F(ReadOnlyAccessTest, AWalkASearchAndACloseChangeNoByte) {
  Create(300);
  const Bytes table = ReadBytes(path), memos = ReadBytes(memo), keys = ReadBytes(index);
  {
    TDbfFile reader(path, false, false, true);
    reader.AttachIndex(index, "", true, false, false);
    TIndexCursor cursor(reader.IndexFiles().back().get());
    int32_t walked = 0;
    cursor.MoveToStart();
    while (cursor.MoveNext()) {
      ExpectRecord(reader, cursor.GetPhysicalRecNo());
      ++walked;
    }
    EXPECT_EQ(walked, 300);
    cursor.SetPhysicalRecNo(123);
    EXPECT_EQ(cursor.GetPhysicalRecNo(), 123);
    cursor.SetPhysicalRecNo(999);  // no such record: a walk of the whole index
  }
  EXPECT_EQ(ReadBytes(path), table);
  EXPECT_EQ(ReadBytes(memo), memos);
  EXPECT_EQ(ReadBytes(index), keys);
}

TEST_F(ReadOnlyAccessTest, AReaderBesideAWriterSeesWholeRecords) {
  Create(1);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    try {
      TDbfFile table(path, false, false, false);
      table.AttachIndex(index, "", false, false, false);
      for (int32_t n = 2; n < 1000000; ++n) Append(table, n);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  // Reads the whole table again and again while it grows, until it has
  // 200 records (or the writer is too slow to get there).
  int32_t last = 0;
  for (int round = 0; round < 2000 && last < 200 && !HasFatalFailure(); ++round) {
    if (round > 0) usleep(1000);
    TDbfFile reader(path, false, false, true);
    const int32_t count = reader.GetRecordCount();
    EXPECT_GE(count, last);
    last = count;
    for (int32_t n = 1; n <= count && !HasFatalFailure(); ++n) ExpectRecord(reader, n);
  }
  kill(writer, SIGKILL);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
  EXPECT_GT(last, 1);
}

}  // namespace
