// The index engine against the floor of any design that writes every change
// through and reads pages from the file: one 512-byte pwrite or pread per
// page transfer.
//
// Three cases, each on a table of 1,000,000 records with a C(20) key made
// through the engine's own write path:
//   FillSorted    FillIndex (through AttachIndex) with the records already in
//                 key order;
//   FillRandom    FillIndex with the records in random order;
//   AddKey        100,000 AddKey calls with random keys on the 1,000,000-key
//                 index of FillRandom.
// Each case counts the page reads and writes (and, for a fill, the record
// reads) the index work made, then times a plain loop issuing the same number
// of 512-byte pwrite and pread calls on a file of the index's size.  The
// counter `ratio` is index time / plain-loop time, measured in the same run.
// The index holds one page per tree level whatever its size: `chain_bytes`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dbf/TDbfFile.h"
#include "dbf/TIndexFile.h"
#include "dbf/TIndexPage.h"

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kAddedKeys = 100'000;
constexpr int kKeyLength = 20;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string KeyText(uint32_t n) {
  char text[kKeyLength + 1];
  std::snprintf(text, sizeof text, "KEY%017u", n);
  return text;
}

class BenchDir {
 public:
  BenchDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("selv_bench_index_" + std::to_string(getpid()));
    std::filesystem::create_directories(path_);
  }
  ~BenchDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

BenchDir& Dir() {
  static BenchDir dir;
  return dir;
}

// A table of kRecords records whose KEY C(20) holds the keys 0 .. kRecords-1,
// in key order or shuffled.
std::unique_ptr<TDbfFile> MakeTable(const std::string& path, bool sorted) {
  auto table = std::make_unique<TDbfFile>(path, true, true, false);
  TDbfFieldDefs defs;
  defs.Add("KEY", 'C', kKeyLength);
  table->CreateTable(defs);
  std::vector<uint32_t> order(kRecords);
  std::iota(order.begin(), order.end(), 0u);
  if (!sorted) std::shuffle(order.begin(), order.end(), std::mt19937(42));
  std::vector<uint8_t> image(static_cast<size_t>(table->RecordSize()));
  for (uint32_t n : order) {
    table->InitRecord(image.data());
    const std::string key = KeyText(n * 2);  // even keys: room for added odd ones
    std::memcpy(image.data() + 1, key.data(), kKeyLength);
    table->AppendRecord(image.data());
  }
  table->WriteHeader();
  return table;
}

// The same number of 512-byte writes and reads, interleaved, at scattered
// pages of a file of |pages| pages.
double PlainLoop(const std::string& path, int64_t pages, uint64_t writes, uint64_t reads) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::ftruncate(fd, (pages + 1) * 512) != 0) return 0;
  uint8_t page[512] = {1};
  const auto start = Clock::now();
  const uint64_t steps = std::max(writes, reads);
  uint64_t sink = 0;
  for (uint64_t i = 0; i < steps; ++i) {
    if (i < writes) {
      page[0] = uint8_t(i);
      sink += uint64_t(::pwrite(fd, page, 512, off_t((i * 7919 % pages + 1) * 512)));
    }
    if (i < reads) sink += uint64_t(::pread(fd, page, 512, off_t((i * 104729 % pages + 1) * 512)));
  }
  const double seconds = Seconds(start);
  benchmark::DoNotOptimize(sink);
  ::close(fd);
  std::filesystem::remove(path);
  return seconds;
}

void Report(benchmark::State& state, TIndexFile& index, double indexSeconds, uint64_t keys,
            uint64_t pagesRead, uint64_t pagesWritten, uint64_t recordsRead) {
  const int64_t pages = std::max<int64_t>(index.PageCount(), 1);
  const double floorSeconds = PlainLoop(Dir().File("floor.bin"), pages, pagesWritten,
                                        pagesRead + recordsRead);
  state.SetIterationTime(indexSeconds);
  state.counters["ratio"] = indexSeconds / floorSeconds;
  state.counters["index_s"] = indexSeconds;
  state.counters["floor_s"] = floorSeconds;
  state.counters["keys_per_s"] = double(keys) / indexSeconds;
  state.counters["pages_read"] = double(pagesRead);
  state.counters["pages_written"] = double(pagesWritten);
  state.counters["records_read"] = double(recordsRead);
  state.counters["levels"] = index.LevelCount();
  state.counters["chain_bytes"] = double(index.LevelCount()) * sizeof(TIndexPage);
}

void Fill(benchmark::State& state, bool sorted, const char* name) {
  for (auto _ : state) {
    auto table = MakeTable(Dir().File(std::string(name) + ".dbf"), sorted);
    const std::string indexPath = Dir().File(std::string(name) + ".ndx");
    const auto start = Clock::now();
    table->AttachIndex(indexPath, "KEY", false, true, false);
    const double seconds = Seconds(start);
    TIndexFile& index = *table->IndexFiles().front();
    Report(state, index, seconds, kRecords, index.PagesRead(), index.PagesWritten(), kRecords);
  }
}

void BM_FillSorted(benchmark::State& state) { Fill(state, true, "sorted"); }
void BM_FillRandom(benchmark::State& state) { Fill(state, false, "random"); }

void BM_AddKey(benchmark::State& state) {
  for (auto _ : state) {
    auto table = MakeTable(Dir().File("add.dbf"), false);
    table->AttachIndex(Dir().File("add.ndx"), "KEY", false, true, false);
    TIndexFile& index = *table->IndexFiles().front();
    std::vector<uint32_t> added(kAddedKeys);
    std::mt19937 rng(7);
    for (uint32_t& n : added) n = (rng() % kRecords) * 2 + 1;
    std::vector<uint8_t> image(static_cast<size_t>(table->RecordSize()), ' ');
    const uint64_t read0 = index.PagesRead(), written0 = index.PagesWritten();
    int32_t recNo = kRecords;
    const auto start = Clock::now();
    for (uint32_t n : added) {
      const std::string key = KeyText(n);
      std::memcpy(image.data() + 1, key.data(), kKeyLength);
      index.AddKey(++recNo, image.data());
    }
    const double seconds = Seconds(start);
    Report(state, index, seconds, kAddedKeys, index.PagesRead() - read0,
           index.PagesWritten() - written0, 0);
  }
}

}  // namespace

BENCHMARK(BM_FillSorted)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRandom)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddKey)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
