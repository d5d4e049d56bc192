/*
 * Tests TFileReplacement, which puts new table, memo and index files in place of old ones through
 * a rename function that can be injected and, when a rename fails, restores the old files before
 * throwing. It also covers the static helpers: a write check from mode bits, CheckReplaceable on
 * real paths, and NamingTarget, which rewrites messages. Put, Get and Names write, read and list
 * files in a TempDir so that each case compares whole directory contents.
 */
#include "tools/TFileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Exception.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Binary mode, and any earlier content is replaced.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // A file that cannot be opened reads as "(none)", so absence compares like any other content.
  return in ? s.str() : "(none)";
}

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  // Sorted so the comparison does not depend on directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

// A table with a memo file replaced by a new pair (or by a table without
// memo file), the system's rename failing at its |failAt|-th call (0: none).
struct ReplaceCase {
  std::string name;
  bool newMemo;
  int failAt;
};

// With a new memo there are 4 renames, otherwise 3; failAt 0 through steps gives 5 + 4 = 9 cases,
// with 0 meaning success.
TEST(TFileReplacement, AFailedStepLeavesTheOldFilesAsTheyWere) {
  std::vector<ReplaceCase> cases;
  for (bool newMemo : {true, false}) {
    // Old table aside, old memo aside, [new memo in place], new table in place.
    const int steps = newMemo ? 4 : 3;
    for (int failAt = 0; failAt <= steps; ++failAt)
      cases.push_back({(newMemo ? "memo, fail at " : "no memo, fail at ") + std::to_string(failAt), newMemo, failAt});
  }
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Put(dir.File("g.dbf"), "old table");
    Put(dir.File("g.dbt"), "old memo");
    Put(dir.File("new.dbf"), "new table");
    if (c.newMemo) Put(dir.File("new.dbt"), "new memo");
    int calls = 0;
    // The injected rename fails its failAt-th call with EACCES, so the thrown message must carry
    // that errno's text, "Permission denied".
    TFileReplacement replacement([&](const std::string& from, const std::string& to) {
      if (++calls == c.failAt) {
        errno = EACCES;
        return -1;
      }
      return std::rename(from.c_str(), to.c_str());
    });
    // With no new memo the source is empty, and on success the old g.dbt is gone, which the
    // success branch expects.
    replacement.Add(c.newMemo ? dir.File("new.dbt") : "", dir.File("g.dbt"));
    replacement.Add(dir.File("new.dbf"), dir.File("g.dbf"));
    // On success, only the target names may be left in the folder, with no aside copies.
    if (c.failAt == 0) {
      replacement.Commit();
      EXPECT_EQ(Get(dir.File("g.dbf")), "new table");
      EXPECT_EQ(Get(dir.File("g.dbt")), c.newMemo ? "new memo" : "(none)");
      EXPECT_EQ(Names(dir), c.newMemo ? (std::vector<std::string>{"g.dbf", "g.dbt"}) : (std::vector<std::string>{"g.dbf"}));
      continue;
    }
    try {
      replacement.Commit();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("nothing was changed"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
    // Whichever rename failed, including one after earlier renames went through, both old files
    // are back with their old content.
    EXPECT_EQ(Get(dir.File("g.dbf")), "old table");
    EXPECT_EQ(Get(dir.File("g.dbt")), "old memo");
    // The new files are back under their own names for the caller to remove.
    EXPECT_EQ(Get(dir.File("new.dbf")), "new table");
    EXPECT_EQ(Names(dir), c.newMemo ? (std::vector<std::string>{"g.dbf", "g.dbt", "new.dbf", "new.dbt"})
                                    : (std::vector<std::string>{"g.dbf", "g.dbt", "new.dbf"}));
  }
}

// A default-constructed replacement moves a new file onto a missing target, and an empty source
// with a missing target leaves nothing behind.
TEST(TFileReplacement, ANewFileWithoutOldOneIsJustPutInPlace) {
  TempDir dir;
  Put(dir.File("new.ndx"), "index");
  TFileReplacement replacement;
  replacement.Add(dir.File("new.ndx"), dir.File("a.ndx"));
  replacement.Add("", dir.File("none.dbt"));
  replacement.Commit();
  EXPECT_EQ(Names(dir), std::vector<std::string>{"a.ndx"});
}

struct ModeCase {
  mode_t mode;
  uid_t uid;
  std::vector<gid_t> groups;
  bool allowed;
};

// 0464 means owner read-only and group read-write: uid 1000 owns the file and is refused even in
// group 100, while uid 1001 in group 100 may write. 0446 refuses group member 1001 but allows 1001
// outside the group through the other bits. Uid 0 is allowed only when some write bit is set
// (0644, 0442) and refused for 0444 and 0400.
TEST(TFileReplacement, WritePermissionFollowsTheFileMode) {
  // The file belongs to user 1000, group 100.
  const std::vector<ModeCase> cases = {
      {0644, 1000, {1000}, true},  {0444, 1000, {1000}, false}, {0464, 1000, {100}, false},
      {0464, 1001, {100}, true},   {0446, 1001, {100}, false},  {0446, 1001, {5}, true},
      {0644, 1001, {5}, false},    {0200, 1000, {}, true},      {0444, 0, {0}, false},
      {0400, 0, {0}, false},       {0644, 0, {0}, true},        {0442, 0, {0}, true},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " uid " + std::to_string(c.uid));
    EXPECT_EQ(TFileReplacement::ModeAllowsWriting(c.mode, 1000, 100, c.uid, c.groups), c.allowed);
  }
}

TEST(TFileReplacement, RefusesReadOnlyFilesAndFolders) {
  TempDir dir;
  Put(dir.File("ro.dbf"), "x");
  ::chmod(dir.File("ro.dbf").c_str(), 0444);
  Put(dir.File("rw.dbf"), "x");
  fs::create_directory(dir.File("folder.dbf"));
  // A read-only file and a folder are refused, while a writable file and a path that does not
  // exist pass.
  EXPECT_THROW(TFileReplacement::CheckReplaceable(dir.File("ro.dbf")), Exception);
  EXPECT_THROW(TFileReplacement::CheckReplaceable(dir.File("folder.dbf")), Exception);
  EXPECT_NO_THROW(TFileReplacement::CheckReplaceable(dir.File("rw.dbf")));
  EXPECT_NO_THROW(TFileReplacement::CheckReplaceable(dir.File("none.dbf")));
}

// The temporary path may appear in full, upper-cased or as an upper-cased base name, and every
// form is replaced by the target path.
TEST(TFileReplacement, MessagesNameTheTargetInsteadOfTheTemporaryFile) {
  const std::string temp = "/d/.g.dbf.import-12.dbf";
  for (const char* message : {"Cannot create table /D/.G.DBF.IMPORT-12.DBF: too long",
                                     "Cannot create table .G.DBF.IMPORT-12.DBF: too long",
                                     "Cannot create table /d/.g.dbf.import-12.dbf: too long"})
    EXPECT_EQ(TFileReplacement::NamingTarget(message, temp, "/d/g.dbf"), "Cannot create table /d/g.dbf: too long");
}

}  // namespace
