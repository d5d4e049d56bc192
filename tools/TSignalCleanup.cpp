#include "tools/TSignalCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>

#include "platform/Exception.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxFiles = 8;
constexpr size_t kMaxPath = 4096;

// The handler reads these; a name is complete before the count covers it.
char files[kMaxFiles][kMaxPath];
volatile sig_atomic_t fileCount = 0;
struct sigaction previous[3];

extern "C" void OnSignal(int signal) {
  for (int i = 0; i < fileCount; ++i) ::unlink(files[i]);
  // The default action, once this handler returns and unblocks the signal.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

sigset_t SignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

TSignalCleanup::TSignalCleanup() {
  fileCount = 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  action.sa_mask = SignalSet();
  for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

TSignalCleanup::~TSignalCleanup() {
  // After a failure in the final steps the files are gone already; a signal
  // that came meanwhile now ends the process as it would have.
  if (blocked_) {
    const sigset_t set = SignalSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
  for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  fileCount = 0;
}

void TSignalCleanup::Add(const std::string& path) {
  if (fileCount >= kMaxFiles || path.size() >= kMaxPath)
    throw Exception(path + ": too many temporary files or too long a name");
  std::memcpy(files[fileCount], path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);
  fileCount = fileCount + 1;
}

void TSignalCleanup::Clear() { fileCount = 0; }

void TSignalCleanup::EnterFinalSteps() {
  const sigset_t set = SignalSet();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  blocked_ = true;
  sigset_t pending;
  sigpending(&pending);
  for (int s : kSignals) {
    if (sigismember(&pending, s)) {
      // Unblocking delivers it: the handler removes the files and ends the
      // process.
      ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
      blocked_ = false;
      return;
    }
  }
}

void TSignalCleanup::LeaveFinalSteps() {
  const sigset_t set = SignalSet();
  const timespec now = {0, 0};
  while (::sigtimedwait(&set, nullptr, &now) > 0) {
  }
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  blocked_ = false;
}
