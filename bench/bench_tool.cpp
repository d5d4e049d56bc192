// selvdbf against the engine it drives, on a table of 1,000,000 records
// (KEY N(10,0), TTITLE C(50), TDETAIL M), every record with a Thai title and
// a Thai memo of one block, as a glossary has them.
//
//   dump_ratio    time of "selvdbf dump TABLE --format jsonl" (output to
//                 /dev/null) / (the engine's scan of the same table, reading
//                 every record, its key, its title and its memo, + the time
//                 to write the dump's bytes to /dev/null).  Must be <= 1.5.
//   import_ratio  time of "selvdbf import" of those 1,000,000 JSON lines /
//                 the engine's raw append of the same records (values already
//                 in the code page, memos written, header written at the
//                 end).  Must be <= 3.
//   range_ratio   time of "selvdbf dump TABLE --index KEY.NDX --low 500001
//                 --high 524000" (24,000 records, output to /dev/null) / (the
//                 time of the full dump above x 24,000 / 1,000,000): a range
//                 costs about what reading its records costs, not a walk of
//                 the whole index.  Must be <= 2.
//
// The tool is the real executable, run as a child process: SELVDBF in the
// environment, or tools/selvdbf of the build this benchmark belongs to.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/GlossaryFields.h"
#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"

extern char** environ;

namespace {

constexpr int kRecords = 1'000'000;

// Thai text in code page 874: "คำศัพท์" (term) and "ความหมายของคำ" (the
// meaning of the word).
const std::string kTerm = "\xA4\xD3\xC8\xD1\xBE\xB7\xEC";
const std::string kMeaning = "\xA4\xC7\xD2\xC1\xCB\xC1\xD2\xC2\xA2\xCD\xA7\xA4\xD3";

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string ToolPath() {
  if (const char* env = std::getenv("SELVDBF")) return env;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "tools" / "selvdbf").string();
}

// Runs selvdbf with |args|, standard output to |outPath|; throws unless it
// exits with 0.
void RunTool(const std::vector<std::string>& args, const std::string& outPath) {
  const std::string tool = ToolPath();
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + tool);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(tool + " failed");
}

struct TRecordValues {
  int64_t Key;
  std::string Title;
  std::string Memo;
};

class BenchData {
 public:
  BenchData() {
    dir_ = std::filesystem::temp_directory_path() / ("selv_bench_tool_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    records_.reserve(kRecords);
    for (int n = 1; n <= kRecords; ++n) {
      std::string memo;
      for (int i = 0; i < 10; ++i) memo += kMeaning + " " + std::to_string(n) + "\r\n";
      records_.push_back({n, kTerm + " " + std::to_string(n), memo});
    }
    appendSeconds_ = Append(Table());
    // The JSON Lines for import are the dump of the table.
    RunTool({"dump", Table(), "--format", "jsonl"}, Jsonl());
  }
  ~BenchData() { std::filesystem::remove_all(dir_); }

  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  std::string Table() const { return File("bench.dbf"); }
  std::string Jsonl() const { return File("bench.jsonl"); }
  // An index on KEY, made by the tool the first time it is asked for.
  std::string KeyIndex() {
    if (!std::filesystem::exists(File("key.ndx")))
      RunTool({"index", Table(), File("key.ndx"), "--field", "KEY"}, "/dev/null");
    return File("key.ndx");
  }

  // The engine's raw append of every record into a new table at |path|.
  double Append(const std::string& path) const {
    const auto start = Clock::now();
    TDbfFile table(path, true, true, false);
    table.CreateTable(GlossaryFieldDefs());
    std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
    for (const TRecordValues& r : records_) {
      table.InitRecord(image.data());
      table.WriteFieldValue(0, ftLargeint, image.data(), &r.Key);
      table.WriteFieldValue(1, ftString, image.data(), r.Title.c_str());
      int32_t block = 0;
      table.MemoFile()->WriteMemo(block, 0, r.Memo);
      table.WriteFieldValue(2, ftInteger, image.data(), &block);
      table.AppendRecord(image.data());
    }
    table.WriteHeader();
    return Since(start);
  }

  double AppendSeconds() const { return appendSeconds_; }

 private:
  std::filesystem::path dir_;
  std::vector<TRecordValues> records_;
  double appendSeconds_ = 0;
};

BenchData& Data() {
  static BenchData data;
  return data;
}

// The engine's scan: every record, its key, title and memo.
int64_t EngineScan(const std::string& path) {
  TDbfFile table(path, false, false, true);
  std::vector<uint8_t> image(static_cast<size_t>(table.RecordSize()));
  char title[51];
  std::string memo;
  int64_t sum = 0;
  const int32_t count = table.GetRecordCount();
  for (int32_t n = 1; n <= count; ++n) {
    table.ReadRecord(n, image.data());
    int64_t key = 0;
    if (table.ReadFieldValue(0, ftLargeint, &key, image.data())) sum += key;
    if (table.ReadFieldValue(1, ftString, title, image.data())) sum += title[0];
    int32_t block = 0;
    if (table.ReadFieldValue(2, ftInteger, &block, image.data())) {
      memo.clear();
      table.MemoFile()->ReadMemo(block, memo);
      sum += static_cast<int64_t>(memo.size());
    }
  }
  return sum;
}

// Writes the file at |path| to /dev/null in 1 MiB chunks, as the tool writes.
double WriteToDevNull(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const int fd = open("/dev/null", O_WRONLY);
  const auto start = Clock::now();
  for (size_t at = 0; at < bytes.size(); at += 1 << 20) {
    const size_t n = std::min<size_t>(1 << 20, bytes.size() - at);
    if (write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
  }
  const double seconds = Since(start);
  close(fd);
  return seconds;
}

void BM_DumpJsonl(benchmark::State& state) {
  BenchData& data = Data();
  double tool = 0, scan = 0, write = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(EngineScan(data.Table()));
    scan += Since(start);
    write += WriteToDevNull(data.Jsonl());
    start = Clock::now();
    RunTool({"dump", data.Table(), "--format", "jsonl"}, "/dev/null");
    const double t = Since(start);
    tool += t;
    state.SetIterationTime(t);
  }
  state.counters["dump_ratio"] = tool / (scan + write);
  state.counters["engine_scan_s"] = scan / static_cast<double>(state.iterations());
  state.counters["devnull_write_s"] = write / static_cast<double>(state.iterations());
  state.counters["tool_dump_s"] = tool / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DumpJsonl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  BenchData& data = Data();
  double tool = 0, append = 0;
  const std::string copy = data.File("copy.dbf");
  for (auto _ : state) {
    std::filesystem::remove(copy);
    std::filesystem::remove(data.File("copy.dbt"));
    append += data.Append(data.File("raw.dbf"));
    const auto start = Clock::now();
    RunTool({"import", copy, "--from", data.Jsonl(), "--fields", "KEY:N:10:0,TTITLE:C:50,TDETAIL:M"},
            "/dev/null");
    const double t = Since(start);
    tool += t;
    state.SetIterationTime(t);
  }
  state.counters["import_ratio"] = tool / append;
  state.counters["engine_append_s"] = append / static_cast<double>(state.iterations());
  state.counters["tool_import_s"] = tool / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Import)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_RangeDump(benchmark::State& state) {
  BenchData& data = Data();
  constexpr int kLow = 500'001;
  constexpr int kInRange = 24'000;
  const std::string index = data.KeyIndex();
  double full = 0, range = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    RunTool({"dump", data.Table(), "--format", "jsonl"}, "/dev/null");
    full += Since(start);
    start = Clock::now();
    RunTool({"dump", data.Table(), "--format", "jsonl", "--index", index, "--low", std::to_string(kLow), "--high",
             std::to_string(kLow + kInRange - 1)},
            "/dev/null");
    const double t = Since(start);
    range += t;
    state.SetIterationTime(t);
  }
  const double share = static_cast<double>(kInRange) / kRecords;
  state.counters["range_ratio"] = range / (full * share);
  state.counters["tool_full_dump_s"] = full / static_cast<double>(state.iterations());
  state.counters["tool_range_dump_s"] = range / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kInRange);
}
BENCHMARK(BM_RangeDump)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
