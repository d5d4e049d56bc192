/*
 * Tests TFileStream: positioned reads and writes with resizing, whether a path still names the
 * open file, error messages that include the file name, and refusal of a second writer on a file
 * within the same process.
 */
#include "platform/TFileStream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Exception.h"
#include "support/TempDir.h"

namespace {

TEST(TFileStream, ReadsWritesAndResizesAtOffsets) {
  TempDir dir;
  const std::string path = dir.File("f.bin");
  TFileStream file(path, TFileStream::Mode::kCreate);
  // Writing at offset 4 of an empty file extends it to 7 bytes; the check after SetSize shows the
  // gap is filled with zeros.
  file.WriteAt(4, "abc", 3);
  EXPECT_EQ(file.Size(), 7);
  char buffer[8] = "-------";
  // A read asked for 7 bytes from offset 4 gets 3, and the buffer past those is left untouched.
  EXPECT_EQ(file.ReadAt(4, buffer, 7), 3u) << "short read reports what arrived";
  EXPECT_EQ(std::string(buffer, 7), "abc----");
  file.Seek(1);
  file.Write("Z", 1);
  EXPECT_EQ(file.Position(), 2);
  file.SetSize(2);
  EXPECT_EQ(ReadBytes(path), (Bytes{0, 'Z'}));
  // A negative size raises EInOutError.
  EXPECT_THROW(file.SetSize(-1), EInOutError);
}

// What a reader checks to find out that a file was replaced under it.
TEST(TFileStream, KnowsWhetherItsPathStillNamesIt) {
  TempDir dir;
  const std::string path = dir.File("t.dbf");
  WriteBytes(path, Bytes{1});
  TFileStream file(path, TFileStream::Mode::kOpenRead);
  EXPECT_TRUE(file.IsNamedBy(path));
  EXPECT_FALSE(file.IsNamedBy(dir.File("other.dbf"))) << "missing path";
  // Identity follows the open file, not the name: after the rename the new name matches and the
  // old one does not.
  std::filesystem::rename(path, dir.File("aside.dbf"));
  EXPECT_FALSE(file.IsNamedBy(path)) << "moved away";
  EXPECT_TRUE(file.IsNamedBy(dir.File("aside.dbf")));
  WriteBytes(path, Bytes{1});
  // A new file created at the old path is a different file, so it does not match.
  EXPECT_FALSE(file.IsNamedBy(path)) << "another file in its place";
}

TEST(TFileStream, ErrorsNameTheFile) {
  TempDir dir;
  const std::string missing = dir.File("missing.bin");
  try {
    TFileStream file(missing, TFileStream::Mode::kOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.message().find(missing), std::string::npos);
  }
  WriteBytes(dir.File("ro.bin"), Bytes{1});
  TFileStream reader(dir.File("ro.bin"), TFileStream::Mode::kOpenRead);
  try {
    reader.WriteAt(0, "x", 1);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_NE(e.message().find("ro.bin"), std::string::npos);
  }
  // Opening a directory for reading raises EFOpenError.
  EXPECT_THROW(TFileStream(dir.Path().string(), TFileStream::Mode::kOpenRead), EFOpenError);
}

TEST(TFileStream, OneWriterPerFileEvenInOneProcess) {
  TempDir dir;
  const std::string path = dir.File("f.bin");
  TFileStream writer(path, TFileStream::Mode::kCreate);
  // Read-write opening is refused while a writer holds the file, but read-only opening still
  // succeeds.
  EXPECT_THROW(TFileStream(path, TFileStream::Mode::kOpenReadWrite), EFOpenError);
  EXPECT_NO_THROW(TFileStream(path, TFileStream::Mode::kOpenRead));
}

}  // namespace
