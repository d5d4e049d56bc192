// Buffered reading of an input file ("-" is standard input), byte by byte or
// line by line, counting lines and bytes for messages and progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TInputSource {
 public:
  // Throws Exception naming |path| when it cannot be opened.
  explicit TInputSource(const std::string& path);
  ~TInputSource();
  TInputSource(const TInputSource&) = delete;
  TInputSource& operator=(const TInputSource&) = delete;

  const std::string& Path() const { return path_; }
  // Size of a regular file; 0 when unknown (a pipe).
  int64_t TotalSize() const { return totalSize_; }
  int64_t BytesRead() const { return consumed_ + static_cast<int64_t>(pos_); }
  // 1-based number of the line the next byte belongs to.
  int64_t LineNumber() const { return line_; }

  // The next byte, or -1 at the end.
  int Get() {
    if (pos_ == end_ && !Fill()) return -1;
    const auto c = static_cast<unsigned char>(buffer_[pos_++]);
    if (c == '\n') ++line_;
    return c;
  }
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  // Reads up to and without the next '\n' (a '\r' before it is dropped).
  // False at the end of the input.
  bool ReadLine(std::string& line);

 private:
  bool Fill();

  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = false;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t consumed_ = 0;  // bytes before the buffer's start
  int64_t totalSize_ = 0;
  int64_t line_ = 1;
  bool eof_ = false;
};
