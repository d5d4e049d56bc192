// Buffered output to a file descriptor (standard output by default).  The
// formats append to Buffer(); Flush writes it out once it has grown.
#pragma once

#include <string>

class TOutput {
 public:
  explicit TOutput(int fd = 1) : fd_(fd) { buffer_.reserve(kChunk + 4096); }
  ~TOutput();
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  std::string& Buffer() { return buffer_; }
  // Writes the buffer when it holds a chunk or more.
  void MaybeFlush() {
    if (buffer_.size() >= kChunk) Flush();
  }
  // Writes everything; throws Exception when the descriptor refuses (a
  // closed pipe included).
  void Flush();

 private:
  static constexpr size_t kChunk = 1 << 20;
  int fd_;
  std::string buffer_;
};
