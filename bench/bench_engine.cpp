// The engine's sequential scan against the floor of any design that reads
// each record from the file: one pread per record.
//
// A table of 1,000,000 records (KEY N(10,0), TTITLE C(50), TDETAIL M) is made
// once through the engine's own write path.  The scan reads every record with
// ReadRecord and decodes KEY as ftLargeint and TTITLE as ftString; the plain
// loop preads the same records and compares the title's first bytes.  The
// counter `ratio` is engine time / plain-loop time, measured in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/GlossaryFields.h"
#include "dbf/TDbfFile.h"

namespace {

constexpr int kRecords = 1'000'000;

long MaxRssKb() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class BenchTable {
 public:
  BenchTable() {
    dir_ = std::filesystem::temp_directory_path() / ("selv_bench_engine_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "bench.dbf").string();
    TDbfFile table(path_, true, true, false);
    table.CreateTable(GlossaryFieldDefs());
    std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
    for (int n = 1; n <= kRecords; ++n) {
      table.InitRecord(image.data());
      int64_t key = n;
      table.WriteFieldValue(0, ftLargeint, image.data(), &key);
      std::string title = "Term " + std::to_string(n);
      table.WriteFieldValue(1, ftString, image.data(), title.c_str());
      table.AppendRecord(image.data());
    }
    table.WriteHeader();
    headerSize_ = table.HeaderSize();
    recordSize_ = table.RecordSize();
  }
  ~BenchTable() { std::filesystem::remove_all(dir_); }

  const std::string& Path() const { return path_; }
  int HeaderSize() const { return headerSize_; }
  int RecordSize() const { return recordSize_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  int headerSize_ = 0;
  int recordSize_ = 0;
};

BenchTable& Table() {
  static BenchTable table;
  return table;
}

int64_t PlainLoop(const BenchTable& t) {
  int fd = open(t.Path().c_str(), O_RDONLY);
  std::vector<char> buffer(static_cast<size_t>(t.RecordSize()));
  int64_t matches = 0;
  for (int n = 1; n <= kRecords; ++n) {
    off_t offset = static_cast<off_t>(t.HeaderSize()) + static_cast<off_t>(n - 1) * t.RecordSize();
    if (pread(fd, buffer.data(), buffer.size(), offset) != static_cast<ssize_t>(buffer.size())) break;
    if (std::memcmp(buffer.data() + 11, "Term", 4) == 0) ++matches;
  }
  close(fd);
  return matches;
}

int64_t EngineScan(const BenchTable& t) {
  TDbfFile table(t.Path(), false, false, true);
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

double Seconds(int64_t (*scan)(const BenchTable&), const BenchTable& t) {
  auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(scan(t));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainLoop(benchmark::State& state) {
  const BenchTable& t = Table();
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoop(t));
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_EngineScan(benchmark::State& state) {
  const BenchTable& t = Table();
  long rssBefore = MaxRssKb();
  for (auto _ : state) benchmark::DoNotOptimize(EngineScan(t));
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - rssBefore);
}

// Both loops in every iteration, alternating, so that they share the same
// machine state; the quotient is the figure of merit.
void BM_EngineVsPlainLoop(benchmark::State& state) {
  const BenchTable& t = Table();
  double plain = 0, engine = 0;
  long rssBefore = MaxRssKb();
  for (auto _ : state) {
    plain += Seconds(PlainLoop, t);
    engine += Seconds(EngineScan, t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_s"] = plain / n;
  state.counters["engine_s"] = engine / n;
  state.counters["ratio"] = engine / plain;
  state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - rssBefore);
}

}  // namespace

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineVsPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
