/*
 * Keeps a stream's bytes in a vector, with a position that may lie past the end; Read copies from
 * the position, Write grows the vector as needed, and Seek only moves the position.
 */
#include "platform/TMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"

size_t TMemoryStream::Read(void* buffer, size_t count) {
  const int64_t size = Size();
  // A position at or past the end reads nothing.
  if (position_ >= size || count == 0) return 0;
  const size_t n = static_cast<size_t>(std::min<int64_t>(size - position_, static_cast<int64_t>(count)));
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += static_cast<int64_t>(n);
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Writing past the end after a Seek beyond it fills the gap with zero bytes through resize.
  const int64_t end = position_ + static_cast<int64_t>(count);
  // Growing through the vector keeps amortised doubling, so a writer that
  // appends in small pieces does not copy the whole value each time.
  if (end > Size()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == soCurrent) base = position_;
  if (origin == soEnd) base = Size();
  const int64_t target = base + offset;
  // Seeking past the end is allowed; only a negative target fails.
  if (target < 0) throw Exception("Stream seek before the beginning");
  position_ = target;
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw Exception("Stream size below zero");
  data_.resize(static_cast<size_t>(size));
  // Shrinking pulls a later position back to the new end.
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}
