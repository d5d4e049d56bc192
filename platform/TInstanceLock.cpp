#include "platform/TInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

const char* RuntimeDirFromEnvironment() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  return (dir != nullptr && dir[0] == '/') ? dir : nullptr;
}

}  // namespace

std::string TInstanceLock::RuntimeDir() {
  if (const char* dir = RuntimeDirFromEnvironment()) return WithSlash(dir);
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  return WithSlash(ec ? std::string("/tmp") : temp.string());
}

bool TInstanceLock::RuntimeDirShared() { return RuntimeDirFromEnvironment() == nullptr; }

std::string TInstanceLock::LockPath(const std::string& name) {
  std::string path = RuntimeDir() + name;
  if (RuntimeDirShared()) path += "-" + std::to_string(getuid());
  return path + ".lock";
}

TInstanceLock::TInstanceLock(const std::string& name) : path_(LockPath(name)) {
  // O_NOFOLLOW: in a shared temporary directory another user could plant a
  // link here; we then refuse it and carry on as if no lock existed.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = TState::Held;
  } else {
    state_ = errno == EWOULDBLOCK ? TState::Taken : TState::Unavailable;
    ::close(fd_);
    fd_ = -1;
  }
}

TInstanceLock::~TInstanceLock() {
  // Closing the descriptor releases the lock.  The file itself stays: removing
  // it would race with a copy that has just opened it and is about to lock.
  if (fd_ >= 0) ::close(fd_);
}
