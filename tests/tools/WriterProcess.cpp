/*
 * Runs table_writer as a child: its stdin and stdout are pipes, and its stderr goes to a temporary
 * file that Errors reads. The constructor blocks until one byte arrives from the child, and that
 * byte counts as readiness. Kill and Finish end the child and reap it. The destructor kills a
 * child that was never reaped, closes both pipe ends and removes the error file.
 */
#include "tools/WriterProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

WriterProcess::WriterProcess(const std::string& mode, const std::string& table,
                             const std::string& index, long limit) {
  char name[] = "/tmp/table-writer-XXXXXX";
  const int errFd = mkstemp(name);
  errPath_ = name;
  int in[2], out[2];
  // Pipes are made with O_CLOEXEC so the parent's ends close at exec, while the descriptors dup2
  // puts on 0 and 1 do not carry the flag. On failure pid_ stays -1 and ready_ stays false.
  if (errFd < 0 || pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  // Built before fork so the child only calls dup2, execv and _exit.
  const std::string limitText = std::to_string(limit);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    const char* argv[] = {TABLE_WRITER_PATH, mode.c_str(), table.c_str(), index.c_str(),
                          limitText.c_str(), nullptr};
    execv(TABLE_WRITER_PATH, const_cast<char* const*>(argv));
    _exit(127);
  }
  close(errFd);
  close(in[0]);
  // Closing the write end here means the read below returns 0 rather than blocking if the child
  // ends without writing.
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  char c = 0;
  ready_ = pid_ > 0 && read(fromChild_, &c, 1) == 1;
}

WriterProcess::~WriterProcess() {
  if (pid_ > 0) Kill();
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
  std::remove(errPath_.c_str());
}

int WriterProcess::Reap() {
  int status = 0;
  // A missing child or a failed wait yields -1. Resetting pid_ keeps the destructor from killing
  // the process a second time.
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) status = -1;
  pid_ = -1;
  return status;
}

bool WriterProcess::Kill() {
  if (pid_ <= 0) return false;
  kill(pid_, SIGKILL);
  const int status = Reap();
  return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool WriterProcess::Finish() {
  // The child's stdin is closed before waiting, and toChild_ is reset so the destructor does not
  // close it again.
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  const int status = Reap();
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string WriterProcess::Errors() const {
  std::ifstream in(errPath_, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
