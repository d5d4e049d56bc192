// A writer killed (SIGKILL) at random points while it appends records with
// memos and an attached index, through the engine and through the table
// component.  After each kill the table must open with every whole record
// intact, and its index must be consistent or be reported by selvdbf check
// and then rebuilt by selvdbf index.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "support/TempDir.h"
#include "tools/ToolRun.h"
#include "tools/WriterProcess.h"
#include "tools/WriterTable.h"

namespace {

constexpr int kKills = 100;
// A writer appends a record every few microseconds, and the table is read
// whole after every kill: a fresh table now and then keeps that quick.
constexpr int kKillsPerTable = 20;

// The lines of selvdbf check's report that concern |path|.
std::vector<std::string> LinesAbout(const std::string& report, const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(path + ":", 0) == 0) out.push_back(line);
  return out;
}

// What selvdbf check may say of the table itself after a kill: the stored
// count and end mark are written when the table closes, so both lag behind
// the records.
bool IsStaleHeaderNote(const std::string& line) {
  for (const char* note : {"no problems found", "the header counts ", "stray bytes after the last record",
                           "not the end mark 0x1A"})
    if (line.find(note) != std::string::npos) return true;
  return false;
}

class KilledWriterTest : public ::testing::TestWithParam<const char*> {
 protected:
  TempDir dir;
  std::string table = dir.File("killed.dbf");
  std::string index = dir.File("killed.ndx");
};

TEST_P(KilledWriterTest, EveryWholeRecordSurvivesAndTheIndexIsCheckedOrRebuilt) {
  const std::string mode = GetParam();
  std::mt19937 random(mode == "engine" ? 1015 : 2015);
  std::uniform_int_distribution<int> delayMicros(0, 500);
  int32_t previous = 0, rebuilt = 0, records = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    if (kill % kKillsPerTable == 1) {
      std::filesystem::remove_all(dir.Path());
      std::filesystem::create_directories(dir.Path());
      CreateWriterTable(table, index);
      records += previous;
      previous = 0;
    }
    {
      WriterProcess writer(mode, table, index);
      ASSERT_TRUE(writer.Ready()) << writer.Errors();
      usleep(static_cast<useconds_t>(delayMicros(random)));
      ASSERT_TRUE(writer.Kill()) << "the writer ended before the kill: " << writer.Errors();
    }
    int32_t count = 0;
    ASSERT_EQ(CheckWriterRecords(table, count), "");
    ASSERT_GE(count, previous) << "whole records were lost";
    previous = count;

    const ToolResult check = RunTool({"check", table, index});
    const std::vector<std::string> indexProblems = LinesAbout(check.Out + check.Err, index);
    for (const std::string& line : LinesAbout(check.Out + check.Err, table))
      EXPECT_TRUE(IsStaleHeaderNote(line)) << line;
    if (check.ExitCode == 0) continue;
    ASSERT_EQ(check.ExitCode, 1) << check.Err;
    if (indexProblems.empty()) continue;
    ++rebuilt;
    const ToolResult rebuild = RunTool({"index", table, index, "--field", "TEXT"});
    ASSERT_EQ(rebuild.ExitCode, 0) << rebuild.Err;
    const ToolResult again = RunTool({"check", table, index});
    ASSERT_EQ(LinesAbout(again.Out + again.Err, index), std::vector<std::string>{})
        << "still damaged after the rebuild";
  }
  records += previous;
  // The writers made progress between the kills, so the kills fell among
  // appends.  How much progress depends on the machine's speed (the
  // sanitizer build writes far fewer records per kill), so only some is
  // asked for.
  EXPECT_GT(records, 0);
  std::printf("%s: %d records written in all, %d kills, index rebuilt %d times\n", mode.c_str(),
              records, kKills, rebuilt);
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWriterTest, ::testing::Values("engine", "dataset"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
