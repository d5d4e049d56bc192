// The single-instance rule with real copies of the program.  Each test gets
// its own run-time directory, so the lock file and the hand-over socket are
// private to it; the test process asks the running copy about its window
// through the same socket.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppIdentity.h"
#include "app/THandOver.h"
#include "platform/TInstanceLock.h"
#include "support/TempDir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  // Gives each test a private owner-only run-time directory, mode 0700 as the XDG rules require,
  // and remembers the previous value of the variable.
  void SetUp() override {
    ::chmod(runtimeDir_.Path().c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old != nullptr) oldRuntimeDir_ = old;
    hadRuntimeDir_ = old != nullptr;
    ::setenv("XDG_RUNTIME_DIR", runtimeDir_.Path().c_str(), 1);
  }

  void TearDown() override {
    // Every copy still running is killed and waited for before the environment is restored, so no
    // copy outlives its test.
    for (auto& process : processes_) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
    if (hadRuntimeDir_) {
      ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  QProcess* Start() {
    processes_.push_back(std::make_unique<QProcess>());
    QProcess* process = processes_.back().get();
    // The copy's stderr appears in the test output and its stdout is discarded.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral(SELVORAN_PATH), {});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(process->waitForStarted(5000));
    return process;
  }

  // Waits until a copy's main window answers on the hand-over socket.
  static QString WaitForWindow(int timeoutMs = 15000) {
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms. Each Ask waits up to 1000 ms, and an empty result means nobody answered.
    // Gives up with an empty string after timeoutMs.
    while (clock.elapsed() < timeoutMs) {
      const QString state = THandOver::Ask(QStringLiteral("state"), 1000);
      if (!state.isEmpty()) return state;
      QThread::msleep(50);
    }
    return {};
  }

  static bool EndsWithZero(QProcess* process, int timeoutMs = 10000) {
    // A copy that has already ended is not waited for. It counts only on a normal exit with code
    // 0, so a crash or a timeout gives false.
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(timeoutMs)) return false;
    return process->exitStatus() == QProcess::NormalExit &&
           process->exitCode() == 0;
  }

  TempDir runtimeDir_;
  std::string oldRuntimeDir_;
  bool hadRuntimeDir_ = false;
  // Owned here so that TearDown can reach every copy started.
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstanceTest, SecondCopyRestoresAndActivatesTheFirstAndEnds) {
  QProcess* first = Start();
  ASSERT_TRUE(WaitForWindow().startsWith(QLatin1String("visible=1")));
  // The first copy is minimized through the socket, so that the second copy's hand-over has
  // something to restore.
  ASSERT_EQ(THandOver::Ask(QStringLiteral("minimize")), QLatin1String("ok"));
  ASSERT_TRUE(THandOver::Ask(QStringLiteral("state")).startsWith(QLatin1String("visible=1 minimized=1")));

  QProcess* second = Start();
  EXPECT_TRUE(EndsWithZero(second));
  // The second copy exits with 0, and the first copy is then visible, restored and active.
  EXPECT_EQ(THandOver::Ask(QStringLiteral("state")), QLatin1String("visible=1 minimized=0 active=1"));
  EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, SecondCopyDuringStartUpEndsQuietly) {
  // The lock held without a listening window is a first copy still starting.
  TInstanceLock starting(kInstanceMutexName);
  // The test process holds the lock with no window listening, which a second copy takes as a first
  // copy still starting.
  ASSERT_TRUE(starting.Held());
  QProcess* second = Start();
  EXPECT_TRUE(EndsWithZero(second));
  // The second copy left nothing answering on the socket.
  EXPECT_TRUE(THandOver::Ask(QStringLiteral("state"), 200).isEmpty());
}

TEST_F(SingleInstanceTest, NewStartRunsAfterTheFirstCopyEnded) {
  // Runs twice: once after a normal terminate, and once after SIGKILL, which gives the copy no
  // chance to clean up after itself.
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed with SIGKILL" : "ended normally");
    QProcess* first = Start();
    ASSERT_FALSE(WaitForWindow().isEmpty());
    if (killed) {
      ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    } else {
      first->terminate();
    }
    ASSERT_TRUE(first->waitForFinished(5000));

    QProcess* next = Start();
    EXPECT_TRUE(WaitForWindow().startsWith(QLatin1String("visible=1")));
    EXPECT_EQ(next->state(), QProcess::Running);
    // Ends this copy so that the next pass starts from nothing running.
    next->kill();
    next->waitForFinished(5000);
  }
}

TEST_F(SingleInstanceTest, TwoCopiesStartedTogetherGiveOneWindow) {
  QProcess* a = Start();
  QProcess* b = Start();
  ASSERT_FALSE(WaitForWindow().isEmpty());
  // One of them hands over (or finds the other still starting) and ends.
  QElapsedTimer clock;
  clock.start();
  // Loops until either copy stops or 10 s pass. The short waitForFinished calls let each QProcess
  // notice that its process has ended.
  while (a->state() == QProcess::Running && b->state() == QProcess::Running && clock.elapsed() < 10000) {
    QThread::msleep(50);
    a->waitForFinished(10);
    b->waitForFinished(10);
  }
  // If neither copy ended, b is treated as the ended one, and EndsWithZero then fails after its
  // own wait.
  QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
  QProcess* running = ended == a ? b : a;
  EXPECT_TRUE(EndsWithZero(ended));
  // The remaining copy must still be running a second later and must still answer on the socket.
  EXPECT_FALSE(running->waitForFinished(1000));
  EXPECT_EQ(running->state(), QProcess::Running);
  EXPECT_FALSE(THandOver::Ask(QStringLiteral("state")).isEmpty());
}

}  // namespace
