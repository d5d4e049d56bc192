// Where the component looks for its table: path completion against the
// executable's directory, upper-cased names, FilePath and TableName.
#include <gtest/gtest.h>

#include <ostream>

#include "dataset/DataSetFixture.h"
#include "dataset/DbfPaths.h"
#include "dbf/DbfFieldCodec.h"
#include "framework/EDatabaseError.h"
#include "platform/ExecutableDir.h"
#include "platform/Paths.h"

namespace {

// One case: a base directory, a path to complete against it, and the expected result.
struct PathCase {
  std::string base, path, expected;
};

// Lets gtest print a case as "base + path" when it fails.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.base << " + " << c.path; }

class CompletePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CompletePathTest, Completes) {
  EXPECT_EQ(CompletePath(GetParam().base, GetParam().path), GetParam().expected);
}

// The results are upper-cased and end in '/'. An empty path gives the base, "." and ".." are
// resolved, and an absolute path ignores the base.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletePathTest,
    ::testing::Values(PathCase{"/opt/selv/", "", "/OPT/SELV/"},
                      PathCase{"/opt/selv/", "data", "/OPT/SELV/DATA/"},
                      PathCase{"/opt/selv/", "data/", "/OPT/SELV/DATA/"},
                      PathCase{"/opt/selv/", "./a/../b", "/OPT/SELV/B/"},
                      PathCase{"/opt/selv/", "../other", "/OPT/OTHER/"},
                      PathCase{"/opt/selv/", "/srv/Glossary", "/SRV/GLOSSARY/"},
                      PathCase{"/opt/selv/", "/srv/x/../y/", "/SRV/Y/"},
                      // Only ASCII letters change case: Thai bytes stay.
                      PathCase{"/opt/", "\xA1\xC3x", "/OPT/\xA1\xC3X/"}));

TEST(DbfPaths, FileNamesKeepTheirNamePart) {
  // Only the directory part is completed and upper-cased; the file name keeps its letter case.
  EXPECT_EQ(CompleteFileName("/opt/selv/", "sub/title.ndx"), "/OPT/SELV/SUB/title.ndx");
  EXPECT_EQ(CompleteFileName("/opt/selv/", "title"), "/OPT/SELV/title");
  EXPECT_EQ(CompleteFileName("/opt/selv/", "/srv/t.ndx"), "/SRV/t.ndx");
}

TEST(DbfPaths, RelativeDirectories) {
  EXPECT_EQ(RelativeDirectory("/opt/selv/", "/opt/selv/"), "");
  EXPECT_EQ(RelativeDirectory("/opt/selv/", "/opt/selv/data/"), "data/");
  // The base is matched without regard to case, but the rest keeps its case ("Data/"). Outside the
  // base the result climbs with "../", and a relative input is resolved against the base first.
  EXPECT_EQ(RelativeDirectory("/opt/selv/", "/OPT/SELV/Data"), "Data/");
  EXPECT_EQ(RelativeDirectory("/opt/selv/", "/srv/glossary/"), "../../srv/glossary/");
  EXPECT_EQ(RelativeDirectory("/opt/selv/", "data/../x"), "x/");
}

TEST(DbfPaths, ModuleStartSetsBasePathAndTrimming) {
  TDbfDataSet ds;  // the component's start-up has run
  EXPECT_EQ(DbfBasePath(), ExecutableDir());
  EXPECT_TRUE(TrimLeadingBlanks());
  // An empty FilePath means the executable's directory, not the current one.
  EXPECT_EQ(ds.AbsolutePath(), UpperCaseAscii(ExecutableDir()));
  ds.SetFilePath("data");
  EXPECT_EQ(ds.AbsolutePath(), UpperCaseAscii(ExecutableDir()) + "DATA/");
  // The version text is fixed: SetVersion leaves both Version and ComponentInfo as they were.
  EXPECT_EQ(ds.Version(), "TDbfDataSet V5.002");
  ds.SetVersion("something else");
  EXPECT_EQ(ds.ComponentInfo(), "TDbfDataSet V5.002");
}

TEST(DbfPaths, TableNameWithDirectorySetsRelativeFilePath) {
  TDbfDataSet ds;
  ds.SetTableName("/srv/glossary/Terms.dbf");
  EXPECT_EQ(ds.TableName(), "Terms.dbf");
  // A directory in the table name becomes a FilePath relative to the base path, and only the name
  // part is kept as TableName.
  EXPECT_EQ(ds.FilePath(), RelativeDirectory(DbfBasePath(), "/srv/glossary/"));
  EXPECT_EQ(ds.AbsolutePath(), "/SRV/GLOSSARY/");
  ds.SetTableName("other");
  EXPECT_EQ(ds.TableName(), "other");
  // A later name without a directory keeps the earlier path.
  EXPECT_EQ(ds.AbsolutePath(), "/SRV/GLOSSARY/");
}

class OpenPathTest : public DataSetFixture {};

TEST_F(OpenPathTest, FindsTheTableWhateverTheLetterCase) {
  Make("Glossary.dbf", GlossaryColumns(), {{' ', {"1", "one", ""}}});
  // All three names open Glossary.dbf: letter case is ignored, and a ".txt" extension is replaced
  // by the table's.
  for (const std::string name : {"glossary", "GLOSSARY.DBF", "Glossary.txt"}) {
    auto ds = NewDataSet(name);
    ds->SetOpenMode(omNormal);
    ds->Open();
    EXPECT_EQ(ds->FieldByName("TTITLE").AsString(), "one") << name;
  }
}

TEST_F(OpenPathTest, FilePathOnlyWhileClosed) {
  Make("t.dbf", GlossaryColumns(), {});
  auto ds = NewDataSet("t.dbf");
  ds->Open();
  const std::string before = ds->AbsolutePath();
  EXPECT_THROW(ds->SetFilePath("/elsewhere"), EDatabaseError);
  // A refused path change leaves the absolute path as it was.
  EXPECT_EQ(ds->AbsolutePath(), before);
  // The name part is stored before the directory part is refused.
  EXPECT_THROW(ds->SetTableName("/elsewhere/u.dbf"), EDatabaseError);
  EXPECT_EQ(ds->TableName(), "u.dbf");
  EXPECT_EQ(ds->AbsolutePath(), before);
}

}  // namespace
