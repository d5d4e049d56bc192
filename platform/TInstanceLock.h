// The single-instance rule between processes of one user.
//
// A copy of the program takes an exclusive flock on a lock file named after
// the instance name, and holds it for as long as the object (in practice the
// process) lives.  The kernel drops the lock when the process ends, however it
// ends, so a copy killed outright never blocks the next start.
//
// The lock file lives in $XDG_RUNTIME_DIR, which is private to the user, or
// otherwise in the temporary directory with the user id in its name.
#pragma once

#include <string>

class TInstanceLock {
 public:
  enum class TState {
    Held,         // this process is the first copy
    Taken,        // another process holds the lock: a copy runs already
    Unavailable,  // the lock file could not be opened; nothing is known
  };

  explicit TInstanceLock(const std::string& name);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  TState State() const { return state_; }
  bool Held() const { return state_ == TState::Held; }
  const std::string& Path() const { return path_; }

  // The directory for per-user run-time files ($XDG_RUNTIME_DIR, or the
  // temporary directory), with a trailing '/'.
  static std::string RuntimeDir();
  // True when RuntimeDir() is shared between users, so that names placed
  // there must carry the user id.
  static bool RuntimeDirShared();
  // The path of the lock file for |name|.
  static std::string LockPath(const std::string& name);

 private:
  std::string path_;
  int fd_ = -1;
  TState state_ = TState::Unavailable;
};
