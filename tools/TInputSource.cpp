/*
 * Reads a file or standard input through a 1 MiB buffer. Fill refills the buffer and skips a UTF-8
 * byte-order mark at the very start of the input. Get, Peek and ReadLine consume bytes from the
 * buffer, and consumed_ plus pos_ give the byte offset for progress.
 */
#include "tools/TInputSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"

TInputSource::TInputSource(const std::string& path) : path_(path), buffer_(1 << 20) {
  // Descriptor 0 is not owned, so the destructor leaves standard input open.
  if (path == "-") {
    fd_ = 0;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Exception(path + ": cannot open: " + std::strerror(errno));
    ownsFd_ = true;
  }
  struct stat st {};
  // Only a regular file gets a size; a pipe or terminal keeps 0.
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) totalSize_ = st.st_size;
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    throw Exception(path + ": is a directory");
  }
}

TInputSource::~TInputSource() {
  if (ownsFd_) ::close(fd_);
}

bool TInputSource::Fill() {
  if (eof_) return false;
  // True only before any byte has been read, so a mark is looked for at the start of the input
  // alone.
  const bool first = consumed_ == 0 && end_ == 0;
  consumed_ += static_cast<int64_t>(end_);
  pos_ = end_ = 0;
  // The first fill gathers enough bytes to see a byte-order mark, which
  // Excel and Notepad put before UTF-8 text; it is no part of the data.
  const size_t wanted = first ? 3 : 1;
  // The first fill keeps reading until 3 bytes have arrived, so a mark split over short reads is
  // still seen; end of input stops the loop early.
  while (end_ < wanted) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    // A read interrupted by a signal is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(path_ + ": cannot read: " + std::strerror(errno));
    if (n == 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<size_t>(n);
  }
  if (first && end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  return pos_ < end_;
}

bool TInputSource::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;
    any = true;
    const char* start = buffer_.data() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    if (nl) {
      const size_t len = static_cast<size_t>(static_cast<const char*>(nl) - start);
      line.append(start, len);
      pos_ += len + 1;
      ++line_;
      // A '\r' before the '\n' is dropped, so CRLF input gives the same lines as LF input.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(start, end_ - pos_);
    pos_ = end_;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without a newline is still returned, without advancing the line count; false only
  // when nothing at all was left.
  return any;
}
