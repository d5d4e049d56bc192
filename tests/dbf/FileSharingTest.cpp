// Sharing rules between processes: one writer at a time, readers never
// blocked.  A forked child holds the file while the parent tries to open it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "support/DbfBytes.h"

namespace {

// Runs |hold| in a child that opens the file and keeps it open until the
// parent has finished |probe|.
template <typename Hold, typename Probe>
void WithChildHolding(Hold hold, Probe probe) {
  // ready tells the parent that the child holds the file; done tells the child it may let go. This
  // order keeps probe running only while the child's handle is open.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // In the child, an exception from hold exits with code 3, which the parent's status check
  // reports. _exit avoids running the copied process's exit handlers.
  if (pid == 0) {
    char c = 'x';
    try {
      // held keeps the handle open until the parent writes to done.
      auto held = hold();
      (void)!write(ready[1], &c, 1);
      (void)!read(done[0], &c, 1);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  probe();
  c = 'y';
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  // Reaps the child; a non-zero exit status means hold threw.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

class FileSharingTest : public ::testing::Test {
 protected:
  // Rewrites the file before each test, so its single record reads back as " abc".
  void SetUp() override { WriteBytes(path, MakeDbf(0x03, {{"A", 'C', 3}}, {" abc"})); }
  std::unique_ptr<TDbfFile> Open(bool readOnly) {
    return std::make_unique<TDbfFile>(path, false, false, readOnly);
  }
  TempDir dir;
  std::string path = dir.File("shared.dbf");
};

// While the child holds the file for writing, a second writer fails with EFOpenError whose message
// contains the path and "in use", yet a reader still opens the file and reads record 1.
TEST_F(FileSharingTest, ASecondWriterIsRefusedWithAMessageNamingTheFile) {
  WithChildHolding([&] { return Open(false); },
                   [&] {
                     try {
                       Open(false);
                       ADD_FAILURE() << "second writer admitted";
                     } catch (const EFOpenError& e) {
                       EXPECT_NE(e.message().find(path), std::string::npos) << e.message();
                       EXPECT_NE(e.message().find("in use"), std::string::npos) << e.message();
                     }
                     auto reader = Open(true);
                     uint8_t image[4] = {};
                     reader->ReadRecord(1, image);
                     EXPECT_EQ(std::string(image, image + 4), " abc");
                   });
}

// A reader in the child does not stop the parent from opening the file for writing and appending a
// record.
TEST_F(FileSharingTest, ReadersNeverBlockAWriter) {
  WithChildHolding([&] { return Open(true); },
                   [&] {
                     auto writer = Open(false);
                     writer->AppendRecord(reinterpret_cast<const uint8_t*>(" def"));
                     EXPECT_EQ(writer->GetRecordCount(), 2);
                   });
}

// The writer is destroyed at the end of its block, which releases the lock, so the next writable
// open succeeds.
TEST_F(FileSharingTest, TheWriteLockEndsWithTheFile) {
  { auto writer = Open(false); }
  EXPECT_NO_THROW(Open(false));
}

}  // namespace
