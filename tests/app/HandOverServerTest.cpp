// The first copy's listener: a live copy's socket is never taken over, a
// socket left by a dead copy is cleaned up only under the lock.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/THandOver.h"
#include "app/THandOverServer.h"
#include "support/TempDir.h"

namespace {

class HandOverServerTest : public ::testing::Test {
 protected:
  // Makes the run-time directory owner-only (mode 0700, as the XDG base directory rules require)
  // and points XDG_RUNTIME_DIR at it, keeping the old value for TearDown.
  void SetUp() override {
    ::chmod(runtimeDir_.Path().c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntimeDir_ = old != nullptr;
    if (old != nullptr) oldRuntimeDir_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtimeDir_.Path().c_str(), 1);
  }
  // Restores the variable if there was one and unsets it otherwise, so later tests see the
  // environment as it was.
  void TearDown() override {
    if (hadRuntimeDir_) ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }

  // A socket file whose process is gone: bound, then closed without removal.
  static void LeaveStaleSocket() {
    const std::string path = THandOver::SocketPath().toStdString();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most sizeof(sun_path) - 1 bytes, so the last byte stays zero from the
    // value-initialised address.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // bind creates the socket file; closing the descriptor afterwards leaves that file with
    // nothing listening on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }

  static bool Reachable() {
    QLocalSocket socket;
    socket.connectToServer(THandOver::SocketPath());
    // Waits up to 500 ms. Against a stale file the connection is refused, so this returns false.
    return socket.waitForConnected(500);
  }

  TempDir runtimeDir_;
  std::string oldRuntimeDir_;
  bool hadRuntimeDir_ = false;
  // The window each server is given; it lives as long as the fixture.
  QWidget window_;
};

TEST_F(HandOverServerTest, LiveCopysSocketIsNeverTakenOver) {
  THandOverServer live(&window_);
  ASSERT_TRUE(live.Listen(true));
  // The intruder must fail whether or not it claims the lock, and the live server must keep
  // listening and keep answering after each attempt.
  for (const bool holdingLock : {true, false}) {
    THandOverServer intruder(&window_);
    EXPECT_FALSE(intruder.Listen(holdingLock));
    EXPECT_TRUE(live.IsListening());
    EXPECT_TRUE(Reachable());
  }
}

TEST_F(HandOverServerTest, StaleSocketIsReplacedOnlyUnderTheLock) {
  LeaveStaleSocket();
  ASSERT_TRUE(std::filesystem::exists(THandOver::SocketPath().toStdString()));
  ASSERT_FALSE(Reachable());
  {
    THandOverServer withoutLock(&window_);
    // Without the lock the stale file is not removed, as the exists check below confirms.
    EXPECT_FALSE(withoutLock.Listen(false));
    EXPECT_TRUE(std::filesystem::exists(THandOver::SocketPath().toStdString()));
  }
  THandOverServer withLock(&window_);
  // Holding the lock, the server replaces the stale file and becomes reachable.
  EXPECT_TRUE(withLock.Listen(true));
  EXPECT_TRUE(Reachable());
}

TEST_F(HandOverServerTest, NobodyListeningMeansNoWindowFound) {
  // Both with no socket file at all and with a stale one, there is no running copy to activate.
  EXPECT_FALSE(THandOver::ActivateRunningCopy());
  LeaveStaleSocket();
  EXPECT_FALSE(THandOver::ActivateRunningCopy());
}

}  // namespace
