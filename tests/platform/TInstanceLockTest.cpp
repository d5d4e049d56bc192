// The single-instance lock: one holder at a time, released with its holder,
// placed in the user's run-time directory.
#include "platform/TInstanceLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace {

// Points XDG_RUNTIME_DIR at a temporary folder for each test so lock files land there. TearDown
// restores the old value, or unsets the variable if it was not set before.
class TInstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Records whether the variable existed, so TearDown can unset it instead of setting it to an
    // empty string.
    hadRuntimeDir_ = old != nullptr;
    if (old != nullptr) oldRuntimeDir_ = old;
    ::setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntimeDir_) ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }

  TempDir dir_;
  std::string oldRuntimeDir_;
  bool hadRuntimeDir_ = false;
};

TEST_F(TInstanceLockTest, OneHolderAtATimeUntilItGoes) {
  auto first = std::make_unique<TInstanceLock>("SelvTestMutex");
  EXPECT_EQ(first->State(), TInstanceLock::TState::Held);
  EXPECT_EQ(first->Path(), dir_.File("SelvTestMutex.lock"));
  {
    TInstanceLock second("SelvTestMutex");
    // A second lock on the same name is Taken while the first is held, but a lock on another name
    // is independent.
    EXPECT_EQ(second.State(), TInstanceLock::TState::Taken);
    TInstanceLock other("OtherMutex");
    EXPECT_TRUE(other.Held());
  }
  first.reset();
  // The file stays behind; the lock went with its holder.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("SelvTestMutex.lock")));
  TInstanceLock again("SelvTestMutex");
  EXPECT_TRUE(again.Held());
}

TEST_F(TInstanceLockTest, SharedTemporaryDirectoryNamesTheUser) {
  ::unsetenv("XDG_RUNTIME_DIR");
  // With no run-time directory the shared temporary folder is used, and the lock file name then
  // includes the user id.
  EXPECT_TRUE(TInstanceLock::RuntimeDirShared());
  const std::string path = TInstanceLock::LockPath("SelvTestMutex");
  EXPECT_NE(path.find("SelvTestMutex-" + std::to_string(::getuid()) + ".lock"), std::string::npos) << path;
  // A relative run-time directory is not trusted either.
  ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_TRUE(TInstanceLock::RuntimeDirShared());
}

TEST_F(TInstanceLockTest, PlantedLinkIsNotFollowed) {
  const std::string target = dir_.File("victim");
  std::filesystem::create_symlink(target, dir_.File("SelvTestMutex.lock"));
  TInstanceLock lock("SelvTestMutex");
  // A symlink already at the lock path makes the lock Unavailable, and its target is not created.
  EXPECT_EQ(lock.State(), TInstanceLock::TState::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
