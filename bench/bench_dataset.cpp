// The table component against the engine it stands on, in the same run.
//
// The table is the engine benchmark's: KEY N(10,0), TTITLE C(50), TDETAIL M,
// 1,000,000 records "Term n" (SELV_BENCH_RECORDS overrides the count while
// developing), made once through the engine's write path, plus a 1,000-record
// twin for the open cost.  Counters:
//   scan_ratio     First/Next to the end reading TTITLE AsString and KEY
//                  AsLargeInt, over the engine's own ReadRecord scan
//   locate_ratio   Locate on TTITLE (case-insensitive, partial) of a key no
//                  record has, over the engine's scan
//   open_growth    open and fetch the first 30 records on the big table, over
//                  the same on the small one
//   rss_growth_kb  growth of the peak resident size over the dataset scans
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/GlossaryFields.h"
#include "dataset/TDbfDataSet.h"
#include "dbf/TDbfFile.h"
#include "framework/TField.h"

namespace {

constexpr int kSmallRecords = 1'000;

int BigRecords() {
  const char* text = std::getenv("SELV_BENCH_RECORDS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 1'000'000;
}

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::filesystem::path BenchDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("selv_bench_dataset_" + std::to_string(getpid()));
  return dir;
}

void MakeTable(const std::string& path, int records) {
  TDbfFile table(path, true, true, false);
  table.CreateTable(GlossaryFieldDefs());
  std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
  for (int n = 1; n <= records; ++n) {
    table.InitRecord(image.data());
    int64_t key = n;
    table.WriteFieldValue(0, ftLargeint, image.data(), &key);
    std::string title = "Term " + std::to_string(n);
    table.WriteFieldValue(1, ftString, image.data(), title.c_str());
    table.AppendRecord(image.data());
  }
  table.WriteHeader();
}

struct Tables {
  Tables() {
    std::filesystem::create_directories(BenchDir());
    MakeTable((BenchDir() / "big.dbf").string(), BigRecords());
    MakeTable((BenchDir() / "small.dbf").string(), kSmallRecords);
  }
  ~Tables() { std::filesystem::remove_all(BenchDir()); }
};

void EnsureTables() { static Tables tables; }

std::string TablePath(const char* name) { return (BenchDir() / name).string(); }

int64_t EngineScan() {
  TDbfFile table(TablePath("big.dbf"), false, false, true);
  std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
  char title[51];
  int64_t sum = 0;
  const int32_t count = table.GetRecordCount();
  for (int32_t n = 1; n <= count; ++n) {
    table.ReadRecord(n, image.data());
    int64_t key = 0;
    if (table.ReadFieldValue(0, ftLargeint, &key, image.data())) sum += key;
    if (table.ReadFieldValue(1, ftString, title, image.data()) && title[0] == 'T') ++sum;
  }
  return sum;
}

std::unique_ptr<TDbfDataSet> OpenDataSet(const char* name) {
  auto ds = std::make_unique<TDbfDataSet>();
  ds->SetFilePath(BenchDir().string());
  ds->SetTableName(name);
  ds->SetReadOnly(true);
  ds->Open();
  return ds;
}

int64_t DataSetScan() {
  auto ds = OpenDataSet("big.dbf");
  TField& key = ds->FieldByName("KEY");
  TField& title = ds->FieldByName("TTITLE");
  int64_t sum = 0;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    sum += key.AsLargeInt();
    if (title.AsString()[0] == 'T') ++sum;
  }
  return sum;
}

int64_t DataSetLocate() {
  auto ds = OpenDataSet("big.dbf");
  return ds->Locate("TTITLE", TVariant("no such term"), loCaseInsensitive | loPartialKey) ? 1 : 0;
}

int64_t OpenAndFetch(const char* name) {
  auto ds = OpenDataSet(name);
  TField& title = ds->FieldByName("TTITLE");
  int64_t sum = 0;
  for (int i = 0; i < 30 && !ds->Eof(); ++i, ds->Next()) sum += static_cast<int64_t>(title.AsString().size());
  return sum;
}

template <typename F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(work());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both scans in every iteration, alternating, so that they share the
// machine's state; the quotient is the figure of merit.
void BM_ScanAndLocate(benchmark::State& state) {
  EnsureTables();
  Seconds(EngineScan);  // warm the page cache
  double engine = 0, scan = 0, locate = 0;
  const long rssBefore = MaxRssKb();
  for (auto _ : state) {
    engine += Seconds(EngineScan);
    scan += Seconds(DataSetScan);
    locate += Seconds(DataSetLocate);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["records"] = BigRecords();
  state.counters["engine_s"] = engine / n;
  state.counters["scan_s"] = scan / n;
  state.counters["locate_s"] = locate / n;
  state.counters["scan_ratio"] = scan / engine;
  state.counters["locate_ratio"] = locate / engine;
  state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - rssBefore);
}

void BM_OpenGrowth(benchmark::State& state) {
  EnsureTables();
  constexpr int kRounds = 1000;
  double big = 0, small = 0;
  for (auto _ : state) {
    // The order alternates, so that neither table always comes second.
    for (int i = 0; i < kRounds; ++i) {
      if (i % 2 == 0) small += Seconds([] { return OpenAndFetch("small.dbf"); });
      big += Seconds([] { return OpenAndFetch("big.dbf"); });
      if (i % 2 == 1) small += Seconds([] { return OpenAndFetch("small.dbf"); });
    }
  }
  const double n = static_cast<double>(state.iterations()) * kRounds;
  state.counters["open_small_us"] = small / n * 1e6;
  state.counters["open_big_us"] = big / n * 1e6;
  state.counters["open_growth"] = big / small;
}

}  // namespace

BENCHMARK(BM_ScanAndLocate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
