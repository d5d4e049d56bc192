// Test support: the table_writer helper as a child process that the test
// can kill or let finish.
#pragma once

#include <sys/types.h>

#include <string>

class WriterProcess {
 public:
  // Starts table_writer with |mode| ("engine" or "dataset") on |table| and
  // |index|; returns once the writer has the table open (or has failed).
  // |limit| < 0 appends until killed.
  WriterProcess(const std::string& mode, const std::string& table, const std::string& index,
                long limit = -1);
  ~WriterProcess();
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  // False when the writer ended before opening the table; Errors() says why.
  bool Ready() const { return ready_; }
  // Sends SIGKILL and reaps the child; true when the signal ended it.
  bool Kill();
  // Lets a writer with a limit close its table and exit; true on status 0.
  bool Finish();
  std::string Errors() const;

 private:
  int Reap();
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool ready_ = false;
  std::string errPath_;
};
