#include "tools/ToolRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string TempFile() {
  char name[] = "/tmp/selvdbf-test-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The argument vector for execv, pointing into |program| and |args|.  Built
// before fork: a child of a process with other threads may only make
// async-signal-safe calls, and an allocation can wait forever on a lock that
// another thread held at the fork.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// In a forked child: puts |in|, |out| and |err| on the standard streams and
// runs argv[0]; never returns.
[[noreturn]] void ExecChild(char* const* argv, int in, int out, int err) {
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input) {
  const std::string inPath = TempFile(), outPath = TempFile(), errPath = TempFile();
  {
    std::ofstream in(inPath, std::ios::binary);
    in << input;
  }
  ToolResult result;
  const std::vector<char*> argv = Argv(program, args);
  const pid_t pid = fork();
  if (pid == 0) {
    ExecChild(argv.data(), open(inPath.c_str(), O_RDONLY),
              open(outPath.c_str(), O_WRONLY | O_TRUNC), open(errPath.c_str(), O_WRONLY | O_TRUNC));
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = Slurp(outPath);
  result.Err = Slurp(errPath);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}

ToolResult RunTool(const std::vector<std::string>& args, const std::string& input) {
  return RunProgram(SELVDBF_PATH, args, input);
}

ToolResult RunToolOnTerminal(const std::vector<std::string>& args) {
  ToolResult result;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
  const std::string slaveName = ptsname(master);
  const std::string program = SELVDBF_PATH;
  const std::vector<char*> argv = Argv(program, args);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    ExecChild(argv.data(), null, null, open(slaveName.c_str(), O_RDWR | O_NOCTTY));
  }
  // The terminal is read while the child runs, so that it never blocks on a
  // full terminal buffer; reading ends when the child has gone (EIO).
  int status = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.Err.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (waitpid(pid, &status, 0) == pid)
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(master);
  return result;
}
