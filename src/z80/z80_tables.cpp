// Z80 core: the constant flag tables, built at compile time.
#include "z80/z80_tables.h"

namespace {

constexpr std::array<uint8_t, 256> make_zs() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v)
    t[v] = static_cast<uint8_t>((v & 0x80 ? kFlagS : 0) | (v == 0 ? kFlagZ : 0));
  return t;
}

constexpr std::array<uint8_t, 256> make_pzs() {
  std::array<uint8_t, 256> t = make_zs();
  for (int v = 0; v < 256; ++v) {
    int bits = 0;
    for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
    if ((bits & 1) == 0) t[v] = static_cast<uint8_t>(t[v] | kFlagPV);
  }
  return t;
}

constexpr std::array<uint8_t, 256> kPzs = make_pzs();

constexpr std::array<uint16_t, 2048> make_daa() {
  std::array<uint16_t, 2048> t{};
  for (int i = 0; i < 2048; ++i) {
    const int a = i & 0xFF;
    const bool c = i & 0x100, h = i & 0x200, n = i & 0x400;
    int corr = (h || (a & 0x0F) > 9) ? 0x06 : 0;
    bool new_c = false;
    if (c || a > 0x99) {
      corr += 0x60;
      new_c = true;
    }
    int new_a = 0;
    bool new_h = false;
    if (!n) {
      new_a = (a + corr) & 0xFF;
      new_h = (a & 0x0F) > 9;
    } else {
      new_a = (a - corr) & 0xFF;
      new_h = h && (a & 0x0F) < 6;
    }
    const int f = kPzs[new_a] | (new_h ? kFlagH : 0) | (new_c ? kFlagC : 0) | (n ? kFlagN : 0) |
                  (new_a & (kFlag5 | kFlag3));
    t[i] = static_cast<uint16_t>((new_a << 8) | f);
  }
  return t;
}

// Evaluated by the compiler: a constant expression, no start-up work.
constexpr std::array<uint8_t, 256> kZs = make_zs();
constexpr std::array<uint16_t, 2048> kDaa = make_daa();

}  // namespace

const std::array<uint8_t, 256> zs_flags = kZs;
const std::array<uint8_t, 256> pzs_flags = kPzs;
const std::array<uint16_t, 2048> daa_table = kDaa;
