// Little-endian byte helpers for every file format and save-state record:
// values are written and read byte by byte, so a file means the same on
// every host whatever its byte order or word size. Kept here, in the
// processor library, because that library depends on nothing and every
// other one may include it.
#pragma once

#include <cstdint>

inline void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put_le32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t get_le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Two's complement, as the records store signed fields.
inline int32_t get_le32_signed(const uint8_t* p) { return static_cast<int32_t>(get_le32(p)); }
