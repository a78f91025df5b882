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
    // An even count of set bits sets P/V. Zero has no set bits and counts as even, so entry 0 is Z
    // with P/V, 0x44.
    if ((bits & 1) == 0) t[v] = static_cast<uint8_t>(t[v] | kFlagPV);
  }
  return t;
}

constexpr std::array<uint8_t, 256> kPzs = make_pzs();

constexpr std::array<uint8_t, 512> make_carry() {
  std::array<uint8_t, 512> t{};
  for (int x = 0; x < 512; ++x) {
    // Bit 8 of both operands is 0, so bit 8 of x is the carry out of bit 7. Signed overflow is a
    // carry into bit 7 that differs from the carry out: 0x7F + 0x01 gives x = 0xFE, hence H and
    // P/V, 0x14.
    const int into7 = (x >> 7) & 1, out7 = (x >> 8) & 1;
    t[x] = static_cast<uint8_t>((x & kFlagH) | (into7 != out7 ? kFlagPV : 0) | out7);
  }
  return t;
}

constexpr std::array<uint8_t, 256> make_inc_dec(bool dec) {
  std::array<uint8_t, 256> t = make_zs();
  for (int r = 0; r < 256; ++r) {
    // r is the value after the step: INC overflows on reaching 0x80 from 0x7F, DEC on reaching
    // 0x7F from 0x80.
    const bool overflow = dec ? r == 0x7F : r == 0x80;
    const bool half = dec ? (r & 0x0F) == 0x0F : (r & 0x0F) == 0;
    t[r] = static_cast<uint8_t>(t[r] | (overflow ? kFlagPV : 0) | (half ? kFlagH : 0) |
                                (dec ? kFlagN : 0));
  }
  return t;
}

constexpr std::array<uint16_t, 2048> make_daa() {
  std::array<uint16_t, 2048> t{};
  for (int i = 0; i < 2048; ++i) {
    const int a = i & 0xFF;
    const bool c = i & 0x100, h = i & 0x200, n = i & 0x400;
    int corr = (h || (a & 0x0F) > 9) ? 0x06 : 0;
    bool new_c = false;
    // Tested on A before the low digit is corrected: 0x9A without flags takes 0x66, giving A = 0
    // with carry, entry 0x0055.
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
      // After a subtraction H stays set only if taking 6 from the low digit borrows again.
      new_h = h && (a & 0x0F) < 6;
    }
    const int f = kPzs[new_a] | (new_h ? kFlagH : 0) | (new_c ? kFlagC : 0) | (n ? kFlagN : 0) |
                  (new_a & (kFlag5 | kFlag3));
    t[i] = static_cast<uint16_t>((new_a << 8) | f);
  }
  return t;
}

constexpr FlagTables make_tables() {
  FlagTables t{};
  t.zs = make_zs();
  t.pzs = make_pzs();
  t.carry = make_carry();
  for (int x = 0; x < 512; ++x) t.borrow[x] = static_cast<uint8_t>(t.carry[x] | kFlagN);
  t.inc = make_inc_dec(false);
  t.dec = make_inc_dec(true);
  t.daa = make_daa();
  // F AND 0x13 is at most 0x13, which maps to 0x100 + 0x200 + 0x400 = 0x700.
  for (int f = 0; f < 0x14; ++f)
    t.daa_index[f] =
        static_cast<uint16_t>(((f & kFlagC) << 8) | ((f & kFlagH) << 5) | ((f & kFlagN) << 9));
  return t;
}

}  // namespace

// Evaluated by the compiler: a constant expression, no start-up work.
const FlagTables flag_tables = make_tables();
