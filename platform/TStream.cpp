/*
 * Implements the checked and bulk helpers of TStream on top of its virtual Read, Write, Seek and
 * Size. ReadBuffer and WriteBuffer throw on a short transfer. ReadToEnd reads the rest of the
 * stream into a string. CopyFrom moves bytes between two streams through a fixed buffer.
 */
#include "platform/TStream.h"

#include <algorithm>

#include "platform/Exception.h"

void TStream::ReadBuffer(void* buffer, size_t count) {
  // A zero count is skipped outright, so the virtual Read is never called for it.
  if (count != 0 && Read(buffer, count) != count) throw Exception("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw Exception("Stream write error");
}

std::string TStream::ReadToEnd() {
  const int64_t remaining = Size() - Position();
  std::string text;
  // A position at or past the end gives an empty string, not a negative resize.
  if (remaining <= 0) return text;
  text.resize(static_cast<size_t>(remaining));
  // Trims to what Read delivered, in case the stream ends before the size it reported.
  text.resize(Read(text.data(), text.size()));
  return text;
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Zero means the whole source: it rewinds to 0 and copies Size() bytes, so an empty source
  // copies nothing.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  char chunk[8192];
  int64_t copied = 0;
  while (copied < count) {
    // The chunk is the smaller of what is left and the buffer; for a count of 20000 the copies are
    // 8192, 8192 and 3616 bytes.
    const size_t want = static_cast<size_t>(std::min<int64_t>(count - copied, sizeof chunk));
    source.ReadBuffer(chunk, want);
    WriteBuffer(chunk, want);
    copied += static_cast<int64_t>(want);
  }
  return copied;
}
