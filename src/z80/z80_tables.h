// Z80 core: flag lookup tables and (from z80_costs.h) T-state cost tables.
//
// Flags are looked up, never counted at run time; every page indexes its
// cost table with the same opcode byte it dispatches on.
#pragma once

#include <array>
#include <cstdint>

#include "z80/z80_costs.h"

// Bits of F.
constexpr uint8_t kFlagS = 0x80;
constexpr uint8_t kFlagZ = 0x40;
constexpr uint8_t kFlag5 = 0x20;
constexpr uint8_t kFlagH = 0x10;
constexpr uint8_t kFlag3 = 0x08;
constexpr uint8_t kFlagPV = 0x04;
constexpr uint8_t kFlagN = 0x02;
constexpr uint8_t kFlagC = 0x01;

// The flag tables, in one record so that an instruction that looks up two
// of them needs the address of one object only.
struct FlagTables {
  // S and Z of a result byte.
  std::array<uint8_t, 256> zs;
  // zs plus P/V for even parity.
  std::array<uint8_t, 256> pzs;
  // H, P/V (overflow) and C of an 8-bit sum, indexed by (a ^ v ^ sum) AND
  // 0x1FF: the carries into bits 4, 7 and 8. borrow: the same of a
  // difference (the borrows), with N.
  std::array<uint8_t, 512> carry;
  std::array<uint8_t, 512> borrow;
  // S, Z, H and P/V of the result r of INC (N too for DEC); C is kept.
  std::array<uint8_t, 256> inc;
  std::array<uint8_t, 256> dec;
  // Index A + daa_index[F AND 0x13] (256*C + 512*H + 1024*N); new A in the
  // high byte, new F in the low.
  std::array<uint16_t, 2048> daa;
  std::array<uint16_t, 0x14> daa_index;
};
extern const FlagTables flag_tables;
