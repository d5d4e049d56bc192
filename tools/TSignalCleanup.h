// Removes a command's temporary files when SIGINT, SIGTERM or SIGHUP ends
// it, then lets the signal end the process as it normally would (so the
// shell sees the usual status, 130 for Ctrl-C).
//
// While an object lives, its handlers are installed; the files it names are
// removed by the handler with async-signal-safe calls only.  One object at a
// time.
#pragma once

#include <string>

class TSignalCleanup {
 public:
  TSignalCleanup();
  ~TSignalCleanup();
  TSignalCleanup(const TSignalCleanup&) = delete;
  TSignalCleanup& operator=(const TSignalCleanup&) = delete;

  // Names a file to remove on a signal; call it before the file is created.
  // Names beyond the first few, or too long for the handler's buffer, throw.
  void Add(const std::string& path);
  // Forgets every name (once the files are gone or in place).
  void Clear();

  // The last steps of a command, which must not be cut: blocks the signals,
  // and ends the process at once (through the handler) when one has come
  // already.
  void EnterFinalSteps();
  // Ends the final steps after they succeeded: a signal that came meanwhile
  // is discarded, since the command has completed, and the signals are
  // unblocked.  (Destroyed inside the final steps, the object unblocks
  // them, and a pending signal then takes its course.)
  void LeaveFinalSteps();

 private:
  bool blocked_ = false;
};
