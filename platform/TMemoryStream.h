// A stream over a growable block of memory.
//
// Blob values are loaded whole into one of these (the memo stream of the
// table component derives from it), so Memory() gives callers direct access
// to the bytes without a copy.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TStream.h"

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;

  // The bytes, valid until the next write or size change.
  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  // Empties the stream and moves the position to 0.
  void Clear();

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};
