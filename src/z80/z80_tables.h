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

// S and Z of a result byte.
extern const std::array<uint8_t, 256> zs_flags;
// zs_flags plus P/V for even parity.
extern const std::array<uint8_t, 256> pzs_flags;
// H, P/V (overflow) and C of an 8-bit sum or difference, indexed by
// (a ^ v ^ result) AND 0x1FF: the carries into bits 4, 7 and 8.
extern const std::array<uint8_t, 512> carry_flags;
// S, Z, H and P/V of the result r of INC (N too for DEC); C is kept.
extern const std::array<uint8_t, 256> inc_flags;
extern const std::array<uint8_t, 256> dec_flags;
// Index A + 256*C + 512*H + 1024*N; new A in the high byte, new F in the low.
extern const std::array<uint16_t, 2048> daa_table;
