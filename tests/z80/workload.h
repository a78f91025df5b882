// The workload program (programs/workload.asm): loading it and the host's
// own computation of its results.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace workload {

// Gives the Z80 addresses of the workload's data and results, and recomputes on the host what the
// program should leave there. The output of block is the input for crc16.
constexpr uint16_t kBlock = 0x8000, kSorted = 0x8100, kCrc = 0x9000, kTable = 0x9100,
                   kBcdSum = 0x9400, kBcdDiff = 0x9404, kFound = 0x9406, kIrqCount = 0x9410,
                   kDone = 0x9411, kRepeat = 0x9412, kRounds = 0x9414;

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> load(const char* path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

// Starts 01, 16, 7F, 8C in hexadecimal. The sequence has full period, so each byte value occurs
// exactly once.
inline std::array<uint8_t, 256> block() {
  std::array<uint8_t, 256> b{};
  uint8_t x = 1;
  for (auto& v : b) {
    v = x;
    x = static_cast<uint8_t>(5 * x + 17);
  }
  return b;
}

inline uint16_t crc16(const std::array<uint8_t, 256>& b) {
  uint16_t crc = 0xFFFF;
  for (uint8_t v : b) {
    crc = static_cast<uint16_t>(crc ^ (v << 8));
    for (int i = 0; i < 8; ++i)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Packed BCD of n, low byte first.
inline std::vector<uint8_t> bcd(unsigned n, int bytes) {
  std::vector<uint8_t> out;
  // For 499500 in 3 bytes this gives 00, 95, 49; higher digits are dropped.
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<uint8_t>((n % 10) | ((n / 10 % 10) << 4)));
    n /= 100;
  }
  return out;
}

}  // namespace workload
