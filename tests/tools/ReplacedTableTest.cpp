// A table replaced (selvdbf import --force, or the replacement it uses) while
// readers open it: each reader sees the old table or the new one whole, with
// its own memo file, or is told that the table is missing; never the old
// records with the new memos.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "dataset/TDbfDataSet.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TStringField.h"
#include "platform/Exception.h"
#include "platform/TStream.h"
#include "support/TempDir.h"
#include "tools/TFileReplacement.h"
#include "tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

struct TGeneration {
  char Letter;
  int Count;
  int Stride;  // varies the memo lengths, so that memo blocks differ between generations
};

constexpr TGeneration kOld{'A', 40, 37};
constexpr TGeneration kNew{'B', 57, 53};

std::string Title(char letter, int64_t key) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%04d", letter, static_cast<int>(key));
  return text;
}

// The explanation of |key|: its title, then a run of Thai letters (one byte
// each in code page 874) from none to several memo blocks long.
std::string Detail(const TGeneration& g, int64_t key) {
  return Title(g.Letter, key) + " " + std::string(static_cast<size_t>(key * g.Stride % 1500), '\xA1');
}

const TGeneration* GenerationOf(char letter) {
  return letter == kOld.Letter ? &kOld : letter == kNew.Letter ? &kNew : nullptr;
}

struct TReading {
  char Letter = 0;     // the generation seen; 0 when the open failed
  std::string Fault;   // a record that does not belong to it
  std::string Error;   // why the open failed
};

// Opens selvdata.dbf in |dir| as the glossary program does (read-only, its
// own three fields) and reads every record with its memo, or only the first
// |limit| of them.  A table paired with another's memo file already shows
// in its first record.
TReading ReadAsTheProgram(const std::string& dir, int limit = 1 << 30) {
  TReading reading;
  TDbfDataSet ds;
  ds.SetOpenMode(omNormal);
  ds.SetReadOnly(true);
  auto* key = new TLargeintField(&ds);
  key->SetFieldName("KEY");
  auto* title = new TStringField(&ds, 50);
  title->SetFieldName("TTITLE");
  auto* detail = new TMemoField(&ds);
  detail->SetFieldName("TDETAIL");
  ds.SetFilePath(dir);
  ds.SetTableName("selvdata.dbf");
  try {
    ds.Open();
  } catch (const Exception& e) {
    reading.Error = e.what();
    return reading;
  }
  const std::string first = title->AsString();
  reading.Letter = first.empty() ? '?' : first[0];
  const TGeneration* g = GenerationOf(reading.Letter);
  int count = 0;
  for (; !ds.Eof() && reading.Fault.empty() && count < limit; ds.Next()) {
    ++count;
    const int64_t k = key->AsLargeInt();
    const std::string memo = ds.CreateBlobStream(detail, bmRead)->ReadToEnd();
    if (g == nullptr || k != count || title->AsString() != Title(g->Letter, k) || memo != Detail(*g, k))
      reading.Fault = "record " + std::to_string(count) + " of generation " + reading.Letter +
                      ": title " + title->AsString() + ", memo of " + std::to_string(memo.size()) +
                      " bytes beginning \"" + memo.substr(0, 5) + "\"";
  }
  if (reading.Fault.empty() && g != nullptr && count < limit && count != g->Count)
    reading.Fault = std::to_string(count) + " records in generation " + reading.Letter;
  return reading;
}

class ReplacedTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TGeneration& g : {kOld, kNew}) Import(g, Source(g));
    fs::copy_file(Source(kOld) + ".dbf", dir.File("selvdata.dbf"));
    fs::copy_file(Source(kOld) + ".dbt", dir.File("selvdata.dbt"));
  }

  std::string Source(const TGeneration& g) { return dir.File(std::string("gen") + g.Letter); }

  // Writes generation |g| with the real import into |table|.dbf and .dbt.
  void Import(const TGeneration& g, const std::string& table) {
    const std::string jsonl = dir.File(std::string("gen") + g.Letter + ".jsonl");
    {
      std::ofstream out(jsonl, std::ios::binary);
      for (int k = 1; k <= g.Count; ++k)
        out << "{\"KEY\":" << k << ",\"TTITLE\":\"" << Title(g.Letter, k) << "\",\"TDETAIL\":\""
            << Title(g.Letter, k) << " "
            << [&] {
                 std::string thai;
                 for (int i = 0; i < k * g.Stride % 1500; ++i) thai += "ก";
                 return thai;
               }()
            << "\"}\n";
    }
    const ToolResult r = RunTool({"import", table + ".dbf", "--from", jsonl, "--fields",
                                  "KEY:N:10:0,TTITLE:C:50,TDETAIL:M", "--force"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }

  // Reads the table over and over while |replace| runs in another thread;
  // every reading must be one whole generation or a failed open.
  void ReadWhile(const std::function<void()>& replace) {
    std::atomic<bool> done{false};
    std::thread replacer([&] {
      replace();
      done = true;
    });
    int whole = 0, failed = 0;
    std::string faults, lastError;
    // Bounded, so that a replacement that never ends fails the test
    // instead of hanging it.
    constexpr int kMaxReadings = 1000000;
    int n = 0;
    for (; !done && n < kMaxReadings; ++n) {
      // Mostly short looks, which open the table as often as possible.
      const TReading r = ReadAsTheProgram(dir.Path().string(), n % 16 == 0 ? 1 << 30 : 2);
      if (!r.Fault.empty()) faults += r.Fault + "\n";
      if (r.Letter != 0) ++whole;
      if (r.Letter == 0) {
        ++failed;
        lastError = r.Error;
      }
    }
    replacer.join();
    EXPECT_LT(n, kMaxReadings) << "the replacements did not end";
    EXPECT_EQ(faults, "");
    EXPECT_GT(whole, 0) << lastError;
    // After the last replacement the table is whole again.
    const TReading last = ReadAsTheProgram(dir.Path().string());
    EXPECT_NE(last.Letter, 0) << last.Error;
    EXPECT_EQ(last.Fault, "");
    RecordProperty("whole_readings", whole);
    RecordProperty("failed_opens", failed);
  }

  TempDir dir;
};

// The replacement the import commits with, as fast as it can go, so that
// openings overlap its renames as often as possible.
TEST_F(ReplacedTableTest, ReadersOpeningDuringReplacementsSeeOneWholeGeneration) {
  ReadWhile([&] {
    for (int i = 0; i < 400; ++i) {
      const std::string source = Source(i % 2 ? kOld : kNew);
      const std::string fresh = dir.File("fresh");
      fs::copy_file(source + ".dbf", fresh + ".dbf", fs::copy_options::overwrite_existing);
      fs::copy_file(source + ".dbt", fresh + ".dbt", fs::copy_options::overwrite_existing);
      TFileReplacement replacement;
      replacement.Add(fresh + ".dbt", dir.File("selvdata.dbt"));
      replacement.Add(fresh + ".dbf", dir.File("selvdata.dbf"));
      replacement.Commit();
    }
  });
}

TEST_F(ReplacedTableTest, ReadersOpeningDuringForcedImportsSeeOneWholeGeneration) {
  ReadWhile([&] {
    for (int i = 0; i < 20; ++i) Import(i % 2 ? kOld : kNew, dir.File("selvdata"));
  });
}

}  // namespace
