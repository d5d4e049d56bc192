/*
 * Tests the path helpers. They upper-case ASCII letters only, replace or add extensions, match an
 * extension's case to the file name, and resolve relative names against a base folder. They also
 * find an existing file whatever the case of its folder and file names.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(Paths, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCaseAscii("c:/data/names.dbf"), "C:/DATA/NAMES.DBF");
  // Bytes above the ASCII range are left as they are; only the final letter changes.
  EXPECT_EQ(UpperCaseAscii("\xA1\xE0z"), "\xA1\xE0Z");
}

TEST(Paths, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("/a/names.txt", ".DBF"), "/a/names.DBF");
  EXPECT_EQ(ChangeFileExt("/a/names", ".DBF"), "/a/names.DBF");
  // A dot in a folder name is not taken as the extension.
  EXPECT_EQ(ChangeFileExt("/a.b/names", ".dbt"), "/a.b/names.dbt");
}

TEST(Paths, ExtensionFollowsTheNamesCase) {
  EXPECT_EQ(ExtensionLike("/x/NAMES.DBF", ".dbt"), ".DBT");
  EXPECT_EQ(ExtensionLike("/x/names.dbf", ".DBT"), ".dbt");
  // A name with no extension gives the extension unchanged.
  EXPECT_EQ(ExtensionLike("/x/Names", ".dbt"), ".dbt");
}

TEST(Paths, ExpandFileName) {
  EXPECT_EQ(ExpandFileName("data.dbf", "/opt/selv/"), "/opt/selv/data.dbf");
  EXPECT_EQ(ExpandFileName("data.dbf", "/opt/selv"), "/opt/selv/data.dbf");
  EXPECT_EQ(ExpandFileName("../x/./data.dbf", "/opt/selv/"), "/opt/x/data.dbf");
  EXPECT_EQ(ExpandFileName("/abs/data.dbf", "/opt/selv/"), "/abs/data.dbf");
  // Going above the root with ".." stays at the root.
  EXPECT_EQ(ExpandFileName("/../../data.dbf", "/"), "/data.dbf");
}

TEST(Paths, FindsExistingFilesWithoutRegardToCase) {
  // The folder name includes the process id, so concurrent runs do not share files.
  fs::path dir = fs::temp_directory_path() / ("selv_paths_" + std::to_string(::getpid()));
  fs::create_directories(dir / "SubDir");
  std::ofstream(dir / "SubDir" / "Names.dbf") << "x";

  std::string exact = (dir / "SubDir" / "Names.dbf").string();
  EXPECT_EQ(FindExistingPath(exact), exact);
  EXPECT_EQ(FindExistingPath((dir / "SUBDIR" / "NAMES.DBF").string()), exact);
  EXPECT_EQ(FindExistingPath((dir / "subdir" / "names.DBF").string()), exact);
  // A missing file or a missing folder yields an empty result rather than a guessed path.
  EXPECT_FALSE(FindExistingPath((dir / "subdir" / "other.dbf").string()));
  EXPECT_FALSE(FindExistingPath((dir / "nodir" / "names.dbf").string()));
  fs::remove_all(dir);
}

}  // namespace
