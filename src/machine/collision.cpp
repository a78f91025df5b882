// Sprite collision pass, once per frame end in the graphics modes.
//
// Every pair of opaque sprites before the 0xD0 terminator is first tested on
// its coordinates; only pairs close enough to overlap have their pattern
// rows compared. Magnification, the early-clock bit, the four-per-line limit
// and whether the sprites are on screen are not taken into account.
#include <cstdint>

#include "machine/scanline.h"
#include "machine/vdp.h"

namespace {

uint32_t sprite_row(int pattern, int row, int size) {
  const uint8_t* pat = vdp.vram + vdp.sprite_pattern_base;
  if (size == 8) return pat[(pattern * 8 + row) & 0x7FF];
  int base = (pattern & 0xFC) * 8;
  return (static_cast<uint32_t>(pat[(base + row) & 0x7FF]) << 8) | pat[(base + row + 16) & 0x7FF];
}

}  // namespace

void sprite_collision_pass() {
  vdp.status = 0x9F;
  const uint8_t* attr = vdp.vram + vdp.sprite_attr_base;
  int n = 0;
  while (n < 32 && attr[n * 4] != 0xD0) ++n;
  const int s = (vdp.regs[1] & 0x02) ? 16 : 8;
  // ((d - s) mod 256) >= 256 - 2s + 1 holds exactly for d in -(s-1)..(s-1).
  const unsigned near_limit = static_cast<unsigned>(257 - 2 * s);

  for (int i = 0; i < n; ++i) {
    const uint8_t* a = attr + i * 4;
    if ((a[3] & 0x0F) == 0) continue;
    for (int k = i + 1; k < n; ++k) {
      const uint8_t* b = attr + k * 4;
      if ((b[3] & 0x0F) == 0) continue;
      uint8_t dy = static_cast<uint8_t>(a[0] - b[0]);
      if (static_cast<uint8_t>(dy - s) < near_limit) continue;
      uint8_t dx = static_cast<uint8_t>(a[1] - b[1]);
      if (static_cast<uint8_t>(dx - s) < near_limit) continue;

      int sdy = static_cast<int8_t>(dy);
      int sdx = static_cast<int8_t>(dx);
      const uint8_t* upper = sdy < 0 ? a : b;
      const uint8_t* lower = sdy < 0 ? b : a;
      bool upper_is_right = (sdx >= 0) == (upper == a);
      int ady = sdy < 0 ? -sdy : sdy;
      int adx = sdx < 0 ? -sdx : sdx;
      for (int r = 0; r <= s - 1 - ady; ++r) {
        uint32_t up = sprite_row(upper[2], ady + r, s);
        uint32_t lo = sprite_row(lower[2], r, s);
        uint32_t hit = upper_is_right ? (up >> adx) & lo : (lo >> adx) & up;
        if (hit) {
          vdp.status = 0xBF;
          return;
        }
      }
    }
  }
}
