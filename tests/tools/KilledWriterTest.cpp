// A writer killed at random points: a child process appends records with
// memos to a table with an attached index, through the engine, and is
// killed with SIGKILL; a hundred times over the same files.  After each kill
// the table must open, count exactly its whole records, and read back every
// record and memo as written; the index must be consistent or reported by
// selvdbf check, and selvdbf index must rebuild it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "support/TempDir.h"
#include "tools/TCheckCommand.h"
#include "tools/TIndexCommand.h"

namespace {

// What record |n| holds: KEY n, NAME "name-n", a memo of a length that
// crosses block boundaries now and then.
std::string NameOf(int32_t n) { return "name-" + std::to_string(n); }
std::string MemoOf(int32_t n) {
  return "memo " + std::to_string(n) + ":" + std::string(size_t(n * 37 % 900), char('a' + n % 26));
}

struct CommandResult {
  int exitCode = -1;
  std::string out;
};

// Runs a selvdbf command in-process, keeping what it prints.
CommandResult RunCommand(TCommand&& command, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  CommandResult result;
  try {
    result.exitCode = command.Run(args);
  } catch (...) {
    std::cout.rdbuf(saved);
    throw;
  }
  std::cout.rdbuf(saved);
  result.out = out.str();
  return result;
}

void CreateTable(const std::string& path) {
  TDbfFile table(path, true, false, false);
  TDbfFieldDefs defs;
  const struct {
    const char* name;
    char letter;
    int size;
  } fields[] = {{"KEY", 'N', 8}, {"NAME", 'C', 20}, {"NOTE", 'M', 10}};
  for (const auto& f : fields) {
    TDbfFieldDef* def = defs.Add();
    def->SetFieldName(f.name);
    def->SetNativeFieldType(f.letter);
    def->SetSize(f.size);
  }
  table.CreateTable(defs);
  table.WriteHeader();
}

// The child: appends records until it is killed.  Never returns.
[[noreturn]] void AppendForever(const std::string& path, const std::string& index) {
  try {
    TDbfFile table(path, false, false, false);
    table.AttachIndex(index, "KEY", false, false, false);
    std::vector<uint8_t> image(size_t(table.RecordSize()));
    for (int32_t n = table.GetRecordCount() + 1; n < 1000000; ++n) {
      table.InitRecord(image.data());
      const int32_t key = n;
      table.WriteFieldValue(0, ftInteger, image.data(), &key);
      table.WriteFieldValue(1, ftString, image.data(), NameOf(n).c_str());
      // The memo first, then the record that refers to it.
      int32_t block = 0;
      table.MemoFile()->WriteMemo(block, 0, MemoOf(n));
      table.WriteFieldValue(2, ftInteger, image.data(), &block);
      table.AppendRecord(image.data());
    }
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

TEST(KilledWriterTest, TableAndMemosSurviveAndTheIndexIsReportedAndRebuilt) {
  TempDir dir;
  const std::string path = dir.File("w.dbf"), index = dir.File("w.ndx");
  CreateTable(path);
  ASSERT_EQ(RunCommand(TIndexCommand(), {path, index, "--field", "KEY"}).exitCode, 0);
  std::mt19937 rng(1215);
  int reported = 0, lastCount = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) AppendForever(path, index);
    usleep(useconds_t(rng() % 4000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    {
      TDbfFile table(path, false, false, true);
      const int64_t size = int64_t(std::filesystem::file_size(path));
      const int32_t count = table.GetRecordCount();
      ASSERT_EQ(count, (size - table.HeaderSize()) / table.RecordSize());
      ASSERT_GE(count, lastCount);
      lastCount = count;
      std::vector<char> text(32);
      for (int32_t n = 1; n <= count; ++n) {
        table.ReadRecord(n, table.RecordBuffer());
        int32_t key = 0, block = 0;
        ASSERT_TRUE(table.ReadFieldValue(0, ftInteger, &key, table.RecordBuffer())) << n;
        ASSERT_EQ(key, n);
        ASSERT_TRUE(table.ReadFieldValue(1, ftString, text.data(), table.RecordBuffer()));
        ASSERT_EQ(std::string(text.data()), NameOf(n));
        ASSERT_TRUE(table.ReadFieldValue(2, ftInteger, &block, table.RecordBuffer()));
        std::string memo;
        table.MemoFile()->ReadMemo(block, memo);
        ASSERT_EQ(memo, MemoOf(n)) << "record " << n;
      }
    }

    // The index: whatever check says about it, a rebuild makes it sound.
    const CommandResult check = RunCommand(TCheckCommand(), {path, index});
    const bool indexReported = check.out.find(index) != std::string::npos;
    if (check.exitCode != 0 && indexReported) {
      ++reported;
      ASSERT_EQ(RunCommand(TIndexCommand(), {path, index, "--field", "KEY"}).exitCode, 0);
      const CommandResult again = RunCommand(TCheckCommand(), {path, index});
      ASSERT_EQ(again.out.find(index), std::string::npos) << again.out;
    }
  }
  EXPECT_GT(lastCount, 0);
  RecordProperty("index_reported", reported);
}

}  // namespace
