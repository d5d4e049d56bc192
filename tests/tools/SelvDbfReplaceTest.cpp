// selvdbf import --force and index replacing existing files: nothing of the
// old table is lost when a step fails, is interrupted or is not allowed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Reads the whole file as bytes, for comparing snapshots.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SelvDbfReplace : public ::testing::Test {
 public:
  std::string File(const std::string& name) const { return dir_.File(name); }

  // Every call rewrites in.csv, so one input file serves all imports of a test; --force is added
  // only when asked.
  ToolResult Import(const std::string& table, const std::string& fields, const std::string& csv,
                    bool force = false) {
    WriteText(File("in.csv"), csv);
    std::vector<std::string> args = {"import", File(table), "--from", File("in.csv"), "--fields", fields};
    if (force) args.push_back("--force");
    return RunTool(args);
  }

  // Sorted because directory_iterator gives no set order, so two lists of the same folder compare
  // equal.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The bytes of every file in the folder but the input, by name.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : Names())
      if (name != "in.csv") files[name] = fs::is_directory(File(name)) ? "(folder)" : ReadText(File(name));
    return files;
  }

  TempDir dir_;
};

TEST_F(SelvDbfReplace, ARefusedReplacementLeavesEveryOldFileAsItWas) {
  struct Case {
    std::string name;
    std::function<void(SelvDbfReplace&)> prepare;
    std::string target;
    std::string message;
  };
  // The folder case has g.dbf as a directory beside a 512-byte memo file and no table. The last
  // case names the table G.DBF while the files are lower case, and the tool must still find g.dbf
  // and refuse it.
  const std::vector<Case> cases = {
      {"table is a folder",
       [](SelvDbfReplace& t) {
         fs::create_directory(t.File("g.dbf"));
         WriteText(t.File("g.dbt"), std::string(512, 'm'));
       },
       "g", "g.dbf: not a regular file"},
      {"read-only table", [](SelvDbfReplace& t) { ::chmod(t.File("g.dbf").c_str(), 0444); }, "g",
       "g.dbf: the file is read-only"},
      {"read-only memo file", [](SelvDbfReplace& t) { ::chmod(t.File("g.dbt").c_str(), 0444); }, "g",
       "g.dbt: the file is read-only"},
      {"read-only table named in another case", [](SelvDbfReplace& t) { ::chmod(t.File("g.dbf").c_str(), 0400); },
       "G.DBF", "g.dbf: the file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder; remove_all also takes the g.dbf directory of the
    // folder case.
    for (const std::string& name : Names()) fs::remove_all(File(name));
    // The folder case makes no table first: its g.dbf must be the directory that prepare creates.
    if (c.name != "table is a folder") {
      ASSERT_EQ(Import("g", "A:C:5,M:M", "A,M\nold,old memo\n").ExitCode, 0);
      ASSERT_EQ(RunTool({"index", File("g"), File("a.ndx"), "--field", "A"}).ExitCode, 0);
    }
    // The files are changed after the import and the index exist, so the snapshot holds the
    // prepared state, a.ndx included.
    c.prepare(*this);
    const auto before = Snapshot();
    // Even with --force the import must fail with exit code 1 and leave every file, the index too,
    // byte for byte as before.
    ToolResult r = Import(c.target, "A:C:5,M:M", "A,M\nnew,new memo\n", true);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(Contains(r.Err, c.message)) << r.Err;
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(SelvDbfReplace, ForceReplacesTheExistingTableWithAllItsFiles) {
  struct Case {
    std::string name;
    std::string oldFields, oldCsv;
    std::string target;  // as the user spells it
    std::string newFields, newCsv;
    std::vector<std::string> files;  // afterwards
    std::string dump;
  };
  // The first case replaces a memo table with one without memos, so the old g.dbt must go. The
  // last creates GLOSS, then replaces it under the name gloss, and the files keep their upper-case
  // names.
  const std::vector<Case> cases = {
      {"memo table by one without memos", "A:C:5,M:M", "A,M\nold,memo\n", "g", "A:C:5", "A\nnew\n",
       {"g.dbf", "in.csv"}, "{\"A\":\"new\"}\n"},
      {"memo table by a memo table", "A:C:5,M:M", "A,M\nold,memo\n", "g", "A:C:5,M:M", "A,M\nnew,fresh\n",
       {"g.dbf", "g.dbt", "in.csv"}, "{\"A\":\"new\",\"M\":\"fresh\"}\n"},
      {"upper-case table named in lower case", "A:C:5,M:M", "A,M\nold,memo\n", "GLOSS", "A:C:5,M:M",
       "A,M\nnew,fresh\n", {"GLOSS.DBF", "GLOSS.DBT", "in.csv"}, "{\"A\":\"new\",\"M\":\"fresh\"}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : Names()) fs::remove_all(File(name));
    ASSERT_EQ(Import(c.target, c.oldFields, c.oldCsv).ExitCode, 0);
    // Only the GLOSS case is spelled differently for the replacing import.
    const std::string lower = c.target == "GLOSS" ? "gloss" : c.target;
    ToolResult r = Import(lower, c.newFields, c.newCsv, true);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Names keeps in.csv, so each expected list has it; any leftover file fails the match.
    EXPECT_EQ(Names(), c.files);
    EXPECT_EQ(RunTool({"dump", File(lower)}).Out, c.dump);
  }
}

TEST_F(SelvDbfReplace, IndexRefusesAReadOnlyIndexFile) {
  ASSERT_EQ(Import("g", "A:C:5", "A\nx\n").ExitCode, 0);
  ASSERT_EQ(RunTool({"index", File("g"), File("a.ndx"), "--field", "A"}).ExitCode, 0);
  ::chmod(File("a.ndx").c_str(), 0444);
  const auto before = Snapshot();
  // A.NDX is the read-only a.ndx written in another case: the tool must match it, refuse it and
  // leave the folder unchanged.
  ToolResult r = RunTool({"index", File("g"), File("A.NDX"), "--field", "A"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "a.ndx: the file is read-only")) << r.Err;
  EXPECT_EQ(Snapshot(), before);
}

// Starts an import reading standard input from a pipe, waits until its
// temporary files exist, sends |signal| and returns the wait status.
int InterruptedImport(const std::string& table, const std::string& folder, int signal) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  // In the child, the pipe's read end becomes standard input and the write end is closed, so only
  // the parent holds it; output and errors go to /dev/null. _exit(127) ends the child if exec
  // fails.
  if (pid == 0) {
    dup2(fds[0], 0);
    close(fds[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(SELVDBF_PATH, SELVDBF_PATH, "import", table.c_str(), "--from", "-", "--format", "csv", "--fields",
          "A:C:5,M:M", "--force", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  const std::string start = "A,M\nnew,memo\n";
  // The header and one row are written, but the write end stays open, so the import waits for more
  // input while its temporary files exist.
  if (write(fds[1], start.data(), start.size()) < 0) return -1;
  // The temporary files exist once the import reads its input.
  for (int i = 0; i < 1000; ++i) {
    bool found = false;
    for (const auto& e : fs::directory_iterator(folder)) found = found || Contains(e.path().filename().string(), ".import-");
    if (found) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // After up to 1000 polls of 5 ms each, a further 20 ms pass before the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, signal);
  // The write end is closed only after the signal, so the import cannot reach the end of its input
  // first.
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(SelvDbfReplace, ASignalDuringImportRemovesTheTemporaryFiles) {
  ASSERT_EQ(Import("g", "A:C:5,M:M", "A,M\nold,old memo\n").ExitCode, 0);
  fs::remove(File("in.csv"));
  const auto before = Snapshot();
  // Each run replaces g with --force and is killed while doing so; g must be unchanged before the
  // next signal.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int status = InterruptedImport(File("g"), dir_.Path().string(), signal);
    // The process must die by the very signal sent, not exit normally. The folder must match the
    // snapshot: temporary files removed, old table and memo untouched.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(SelvDbfReplace, CheckRecognisesWhatACutOffReplacementLeaves) {
  ASSERT_EQ(Import("g", "A:C:5,M:M", "A,M\nold,memo\n").ExitCode, 0);
  // The moved-aside files below carry this number after .replaced-, and check must repeat it.
  const std::string pid = "4242";
  // Cut off between moving the old files aside and putting the new ones in place.
  fs::rename(File("g.dbf"), File(".g.dbf.replaced-" + pid));
  fs::rename(File("g.dbt"), File(".g.dbt.replaced-" + pid));
  // With only the moved-aside files present, check must exit with 1, say the table is missing,
  // tell the user to rename the old one back, and name the old memo file.
  ToolResult r = RunTool({"check", File("g")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Out, "g.dbf: the table is missing")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, ".g.dbf.replaced-4242: the old table")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "rename it back to g.dbf")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, ".g.dbt.replaced-4242: the old memo file")) << r.Out;
  // Cut off after the new table was in place, before the old one was removed.
  ASSERT_EQ(Import("g", "A:C:5", "A\nnew\n").ExitCode, 0);
  // The import needed no --force, since g.dbf was missing; with a new table in place, check must
  // call each moved-aside file removable.
  r = RunTool({"check", File("g")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Out, "the new table is in place, remove this file")) << r.Out;
  fs::remove(File(".g.dbf.replaced-" + pid));
  fs::remove(File(".g.dbt.replaced-" + pid));
  // An empty file named like an import's temporary table is enough for check to name it as left by
  // a cut-off import.
  WriteText(File(".g.dbf.import-77.dbf"), "");
  r = RunTool({"check", File("g")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Out, ".g.dbf.import-77.dbf: a temporary file of an import that was cut off")) << r.Out;
}

}  // namespace
