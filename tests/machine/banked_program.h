// A bank-switched test program built in memory: a 128 KB image whose last
// page (fixed at 0x8000) holds a loop that, many times a frame, selects a
// page from a counter mixed with controller 1's port, reads that page's
// first byte and makes it the backdrop colour. So every frame's picture
// depends on the pages selected, and a state restored without its page
// (or a replay played without its input) shows other frames.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "machine/memory.h"
#include "z80/z80.h"

constexpr int kBankedPages = 8;
constexpr uint16_t kBankedStart = 0x8020;

// The image (malloc'd, for set_banked_cartridge); seed changes every
// page's first byte, so two seeds make two different cartridges.
inline uint8_t* banked_image(int seed) {
  auto* rom = static_cast<uint8_t*>(std::malloc(kBankedPages * kPageSize));
  std::memset(rom, 0xFF, kBankedPages * kPageSize);
  for (int p = 0; p < kBankedPages; ++p)
    rom[p * kPageSize] = static_cast<uint8_t>(p * 2 + 1 + seed);
  static constexpr uint8_t kLoop[] = {
      0x06, 0x00,        // ld b, 0
      0xDB, 0xFC,        // loop: in a, (0xFC)   controller 1
      0xA8,              // xor b
      0xE6, 0x07,        // and 7
      0xC6, 0xC0,        // add a, 0xC0
      0x6F,              // ld l, a
      0x26, 0xFF,        // ld h, 0xFF
      0x7E,              // ld a, (hl)           selects the page
      0x3A, 0x00, 0xC0,  // ld a, (0xC000)       its first byte
      0xE6, 0x0F,        // and 0x0F
      0xD3, 0xBF,        // out (0xBF), a
      0x3E, 0x87,        // ld a, 0x87
      0xD3, 0xBF,        // out (0xBF), a        register 7: the backdrop
      0x04,              // inc b
      0x18, 0xE7,        // jr loop
  };
  uint8_t* last = rom + (kBankedPages - 1) * kPageSize;
  last[0] = 0xAA;
  last[1] = 0x55;
  std::memcpy(last + (kBankedStart - 0x8000), kLoop, sizeof kLoop);
  return rom;
}

// Loads the image and starts the processor at the loop, from a reset.
inline void start_banked_program(int seed) {
  set_banked_cartridge(banked_image(seed), kBankedPages);
  machine_reset();
  z80.pc = kBankedStart;
}
