// Little-endian integers of the file headers and index pages, read and
// written byte by byte so that neither alignment nor the host's byte order
// matters.
#pragma once

#include <cstdint>

inline int32_t LoadInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

inline void StoreInt32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

inline uint16_t LoadUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline void StoreUInt16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
