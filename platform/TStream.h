// The byte stream interface through which blob and memo values travel.
//
// The dataset framework hands a field's blob value to its callers as a
// stream, so that a memo is read or written without knowing where it lives
// (a memo file, memory).  Positions and sizes are 64-bit even though blob
// values are small: streams are also used over whole files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to |count| bytes at the position and advances it; returns how
  // many arrived (fewer only at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes |count| bytes at the position and advances it; returns how many
  // were written.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves the position; returns the new position.  A position past the end
  // is allowed (a later write fills the gap with zero bytes).
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
  // Truncates or extends; the position is kept unless it lies beyond the end.
  virtual void SetSize(int64_t size) = 0;
  // Hands what was written on to where the stream keeps it (a memo file)
  // and raises that store's errors.  Streams that keep nothing elsewhere do
  // nothing.
  virtual void Flush() {}

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }

  // Like Read and Write, but a short transfer throws Exception ("Stream read
  // error" / "Stream write error"): for callers that know how much is there.
  void ReadBuffer(void* buffer, size_t count);
  void WriteBuffer(const void* buffer, size_t count);

  // The bytes from the position to the end, as one string (blob text).
  std::string ReadToEnd();
  // Copies |count| bytes from |source|'s position (all of it from position 0
  // when |count| is 0); returns the number copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};
