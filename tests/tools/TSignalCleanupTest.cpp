/*
 * Tests TSignalCleanup in forked children: each child registers a partial file and runs one
 * action, and the parent checks how the child ended and whether the file is still there. A signal
 * outside the final steps is expected to remove the registered files and end the child with that
 * same signal. A signal inside the final steps, followed by Clear and LeaveFinalSteps, is expected
 * to leave the file and let the child exit normally.
 */
#include "tools/TSignalCleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/TempDir.h"

namespace {

struct SignalCase {
  std::string name;
  // Runs in a child process with the cleanup in place and the file named.
  std::function<void(TSignalCleanup&)> act;
  int signal;         // that ends the child; 0: it exits normally
  bool fileRemains;
};

TEST(TSignalCleanup, RemovesTheFilesAndEndsAsTheSignalWould) {
  const std::vector<SignalCase> cases = {
      {"SIGINT", [](TSignalCleanup&) { raise(SIGINT); }, SIGINT, false},
      {"SIGTERM", [](TSignalCleanup&) { raise(SIGTERM); }, SIGTERM, false},
      {"SIGHUP", [](TSignalCleanup&) { raise(SIGHUP); }, SIGHUP, false},
      {"signal before the final steps",
       [](TSignalCleanup& c) {
         // SIGTERM is made pending while blocked, so it arrives at the unblock, before
         // EnterFinalSteps is reached.
         sigset_t set;
         sigemptyset(&set);
         sigaddset(&set, SIGTERM);
         sigprocmask(SIG_BLOCK, &set, nullptr);
         raise(SIGTERM);
         sigprocmask(SIG_UNBLOCK, &set, nullptr);
         c.EnterFinalSteps();
       },
       SIGTERM, false},
      {"signal during the final steps",
       [](TSignalCleanup& c) {
         // The case expects a normal exit with the file kept: Clear empties the list before the
         // steps are left.
         c.EnterFinalSteps();
         raise(SIGINT);
         c.Clear();
         c.LeaveFinalSteps();
       },
       0, true},
      {"final steps failed", [](TSignalCleanup& c) {
         // The steps are never left, and the case still expects removal and death by SIGHUP.
         c.EnterFinalSteps();
         raise(SIGHUP);
       }, SIGHUP, false},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File(".t.ndx.build-1");
    std::ofstream(path) << "partial";
    const pid_t pid = fork();
    // The inner braces end the cleanup's lifetime before _exit, and _exit keeps the child from
    // running the parent's test state at exit.
    if (pid == 0) {
      {
        TSignalCleanup cleanup;
        cleanup.Add(path);
        c.act(cleanup);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    // Checked in the parent after the child has been reaped, so every removal the child made is
    // already done.
    EXPECT_EQ(std::filesystem::exists(path), c.fileRemains);
  }
}

}  // namespace
