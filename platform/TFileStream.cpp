/*
 * Opens files under the engine's sharing rules and reads and writes them at explicit offsets.
 * Writable modes take a whole-file lock right after opening; the lock lasts as long as the
 * descriptor, which the destructor closes. Read and Write call ReadAt and WriteAt at the stream's
 * position and then advance it.
 */
#include "platform/TFileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exception.h"

namespace {

std::string SystemError(int err) { return std::strerror(err); }

// Takes a whole-file write lock owned by this open file description, so a
// second writer in this or another process is refused while this one lives.
bool TryWriteLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  // F_OFD_SETLK does not wait: a conflicting lock makes it fail at once with EAGAIN or EACCES.
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

TFileStream::TFileStream(const std::string& path, Mode mode) : path_(path) {
  // O_CLOEXEC keeps the descriptor, and so the lock, out of programs started with exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kOpenRead:
      flags |= O_RDONLY;
      break;
    case Mode::kOpenReadWrite:
      flags |= O_RDWR;
      break;
    case Mode::kCreate:
      flags |= O_RDWR | O_CREAT;
      break;
  }
  // kCreate has no O_TRUNC, so an existing file keeps its contents; the 0666 mode is narrowed by
  // the umask.
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) {
    int err = errno;
    if (mode == Mode::kCreate)
      throw EFCreateError("Cannot create file \"" + path + "\". " + SystemError(err));
    throw EFOpenError("Cannot open file \"" + path + "\". " + SystemError(err));
  }
  struct stat st {};
  // A directory can be opened read-only, so it is caught here instead.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError("Cannot open file \"" + path + "\". It is a directory");
  }
  writable_ = mode != Mode::kOpenRead;
  if (writable_ && !TryWriteLock(fd_)) {
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    // These two codes mean another open description holds a lock; any other error is reported as
    // it is.
    if (err == EAGAIN || err == EACCES)
      throw EFOpenError("Cannot open file \"" + path +
                        "\" for writing. The file is in use by another writer");
    throw EFOpenError("Cannot lock file \"" + path + "\". " + SystemError(err));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

bool TFileStream::IsNamedBy(const std::string& path) const {
  struct stat open {}, named {};
  return ::fstat(fd_, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int64_t TFileStream::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

void TFileStream::SetSize(int64_t size) {
  if (size < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    int err = size < 0 ? EINVAL : errno;
    throw EInOutError("Cannot set the size of file \"" + path_ + "\". " + SystemError(err));
  }
}

size_t TFileStream::ReadAt(int64_t offset, void* buffer, size_t count) {
  if (offset < 0) return 0;
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    // pread may return fewer bytes than asked, so the loop goes on at the advanced offset.
    ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means end of file; the count so far is returned.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t TFileStream::Read(void* buffer, size_t count) {
  size_t n = ReadAt(position_, buffer, count);
  position_ += static_cast<int64_t>(n);
  return n;
}

void TFileStream::WriteAt(int64_t offset, const void* buffer, size_t count) {
  if (offset < 0)
    throw EInOutError("Cannot write to file \"" + path_ + "\". Invalid position");
  size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::pwrite(fd_, in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // pwrite returning zero is reported as a full disk, so the loop cannot spin without
      // progress.
      int err = n < 0 ? errno : ENOSPC;
      throw EInOutError("Cannot write to file \"" + path_ + "\". " + SystemError(err));
    }
    done += static_cast<size_t>(n);
  }
}

void TFileStream::Write(const void* buffer, size_t count) {
  WriteAt(position_, buffer, count);
  // WriteAt throws before this line, so a failed write leaves the position unchanged.
  position_ += static_cast<int64_t>(count);
}
