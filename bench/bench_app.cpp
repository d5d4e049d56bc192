// The glossary program on a big table and on the sample.
//
// Every measurement starts the program in a fresh child process (fork, then
// the program's own start-up: application object, main window, help window,
// show) on Qt's offscreen platform, with the table beside it:
//   - the 200-and-more-record glossary built from data/glossary.jsonl;
//   - a generated 1,000,000-record glossary: the same records first, then
//     generated Thai titles "คำทดสอบ 0000201" ... "คำทดสอบ 1000000" without
//     explanations (memo blocks for a million records would only fill the
//     disk; the window reads one explanation at a time either way).
//
// Counters:
//   open_growth   time from the start until the main window has drawn its
//                 first rows, big table / sample.  Must be <= 1.5.
//   rss_growth    the process's resident memory at that moment, big / sample.
//                 Must be <= 1.5.
//   search_ratio  on the big table: the window's search for the last title
//                 (button click: Locate, the list and the viewer following,
//                 the focus moving) / the dataset's Locate alone for the same
//                 key on the same table.  Must be <= 2.
// Each figure is the best of a few runs, to keep other load on the machine
// out of it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/THelpForm.h"
#include "app/TMainForm.h"
#include "app/TMessageBox.h"
#include "app/TSelvoranApplication.h"
#include "app/TTextCodec.h"
#include "app/controls/TDBGrid.h"
#include "dataset/TDbfDataSet.h"
#include "framework/TVariant.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBigRecords = 1'000'000;
constexpr int kRuns = 3;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct TFigures {
  double OpenSeconds = 0;
  double RssBytes = 0;
  double SearchSeconds = 0;
  double LocateSeconds = 0;
  int Failed = 0;
};

QString GeneratedTitle(int key) {
  return QStringLiteral("คำทดสอบ %1").arg(key, 7, 10, QLatin1Char('0'));
}

double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
  }
  return 0;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A directory that looks like the program's: table, memo file, help text.
fs::path MakeProgramDir(const fs::path& root, const std::string& name, const fs::path& jsonl) {
  const fs::path dir = root / name;
  fs::create_directories(dir);
  Run(std::string(SELVDBF_PATH) + " import " + (dir / "selvdata.dbf").string() + " --from " +
      jsonl.string() + " --fields KEY:N:10:0,TTITLE:C:50,TDETAIL:M --force > /dev/null");
  fs::copy_file(SELV_HELP_PATH, dir / "SelvHelp.txt", fs::copy_options::overwrite_existing);
  return dir;
}

fs::path MakeBigSource(const fs::path& root) {
  const fs::path path = root / "big.jsonl";
  std::ifstream sample(SELV_GLOSSARY_PATH);
  std::ofstream out(path);
  std::string line;
  int key = 0;
  while (std::getline(sample, line)) {
    if (line.empty()) continue;
    out << line << '\n';
    ++key;
  }
  while (key < kBigRecords) {
    ++key;
    out << "{\"KEY\": " << key << ", \"TTITLE\": \"" << GeneratedTitle(key).toStdString() << "\"}\n";
  }
  return path;
}

// Waits for the first paint of the list's rows.
class TFirstRows : public QObject {
 public:
  explicit TFirstRows(TDBGrid* grid) : grid_(grid) { grid->viewport()->installEventFilter(this); }
  bool Seen() const { return seen_; }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && grid_->RowCount() > 0) seen_ = true;
    return QObject::eventFilter(object, event);
  }

 private:
  TDBGrid* grid_;
  bool seen_ = false;
};

// In the child: the program's start-up up to the first rows, then the search.
TFigures MeasureHere(const fs::path& dir, const QString& lastTitle) {
  TFigures figures;
  const Clock::time_point start = Clock::now();
  int argc = 1;
  char name[] = "selvoran";
  char* argv[] = {name, nullptr};
  TSelvoranApplication application(argc, argv);
  TMessageBox::SetHook([&](TMessageBox::TKind, const QString&, const QString& text) {
    std::fprintf(stderr, "bench_app: %s\n", text.toUtf8().constData());
    ++figures.Failed;
  });
  const std::string exeDir = dir.string() + "/";
  TMainForm mainForm(exeDir);
  THelpForm helpForm(exeDir);
  mainForm.SetHelpForm(&helpForm);
  TFirstRows firstRows(mainForm.DBGrid1);
  mainForm.show();
  while (!firstRows.Seen() && figures.Failed == 0 && Since(start) < 60) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  figures.OpenSeconds = Since(start);
  figures.RssBytes = ResidentBytes();
  if (lastTitle.isEmpty()) return figures;

  mainForm.SearchText->setText(lastTitle);
  const Clock::time_point searchStart = Clock::now();
  mainForm.SearchBtnClick();
  QCoreApplication::processEvents();
  figures.SearchSeconds = Since(searchStart);
  if (QApplication::focusWidget() != mainForm.DBGrid1) ++figures.Failed;

  TDbfDataSet alone;
  alone.SetReadOnly(true);
  alone.SetOpenMode(omNormal);
  alone.SetFilePath(exeDir);
  alone.SetTableName("selvdata.dbf");
  alone.Open();
  std::string key;
  TTextCodec::ToCp874(lastTitle, key);
  const Clock::time_point locateStart = Clock::now();
  if (!alone.Locate("TTitle", TVariant(key), loCaseInsensitive | loPartialKey)) ++figures.Failed;
  figures.LocateSeconds = Since(locateStart);
  return figures;
}

TFigures MeasureInChild(const fs::path& dir, const QString& lastTitle) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    TFigures figures;
    try {
      figures = MeasureHere(dir, lastTitle);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "bench_app: %s\n", error.what());
      figures.Failed = 1;
    }
    if (::write(pipeFds[1], &figures, sizeof figures) != sizeof figures) _exit(1);
    _exit(0);
  }
  ::close(pipeFds[1]);
  TFigures figures;
  figures.Failed = 1;
  if (::read(pipeFds[0], &figures, sizeof figures) != sizeof figures) figures.Failed = 1;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return figures;
}

TFigures Best(const fs::path& dir, const QString& lastTitle) {
  TFigures best;
  for (int run = 0; run < kRuns; ++run) {
    const TFigures figures = MeasureInChild(dir, lastTitle);
    if (figures.Failed != 0) throw std::runtime_error("a run of the program failed");
    if (run == 0) {
      best = figures;
      continue;
    }
    best.OpenSeconds = std::min(best.OpenSeconds, figures.OpenSeconds);
    best.RssBytes = std::min(best.RssBytes, figures.RssBytes);
    best.SearchSeconds = std::min(best.SearchSeconds, figures.SearchSeconds);
    best.LocateSeconds = std::min(best.LocateSeconds, figures.LocateSeconds);
  }
  return best;
}

void BM_GlossaryProgram(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path root = fs::temp_directory_path() / ("selv_bench_app_" + std::to_string(::getpid()));
  fs::create_directories(root);
  try {
    const fs::path smallDir = MakeProgramDir(root, "small", SELV_GLOSSARY_PATH);
    const fs::path bigDir = MakeProgramDir(root, "big", MakeBigSource(root));
    for (auto _ : state) {
      const TFigures small = Best(smallDir, {});
      const TFigures big = Best(bigDir, GeneratedTitle(kBigRecords));
      state.SetIterationTime(big.OpenSeconds);
      state.counters["open_small_ms"] = small.OpenSeconds * 1e3;
      state.counters["open_big_ms"] = big.OpenSeconds * 1e3;
      state.counters["open_growth"] = big.OpenSeconds / small.OpenSeconds;
      state.counters["rss_small_mb"] = small.RssBytes / 1048576.0;
      state.counters["rss_big_mb"] = big.RssBytes / 1048576.0;
      state.counters["rss_growth"] = big.RssBytes / small.RssBytes;
      state.counters["search_ms"] = big.SearchSeconds * 1e3;
      state.counters["locate_ms"] = big.LocateSeconds * 1e3;
      state.counters["search_ratio"] = big.SearchSeconds / big.LocateSeconds;
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
  fs::remove_all(root);
}
BENCHMARK(BM_GlossaryProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
