// Z80 core: flag lookup tables and T-state cost tables.
//
// Flags are looked up, never counted at run time; every page indexes its
// cost table with the same opcode byte it dispatches on.
#pragma once

#include <array>
#include <cstdint>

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
// Index A + 256*C + 512*H + 1024*N; new A in the high byte, new F in the low.
extern const std::array<uint16_t, 2048> daa_table;

// T-states per opcode. Prefix entries are 0: the page that follows charges.
// cycles_main holds the not-taken figure of conditional instructions.
extern const std::array<uint8_t, 256> cycles_main;
extern const std::array<uint8_t, 256> cycles_cb;
// Repeating block instructions are 0 here: they charge inside their loop.
extern const std::array<uint8_t, 256> cycles_ed;
// DD and FD pages. An opcode that runs as its unprefixed instruction costs
// 4 plus its unprefixed cost, so no index-prefixed loop is ever free.
extern const std::array<uint8_t, 256> cycles_index;
// DD CB and FD CB pages.
extern const std::array<uint8_t, 256> cycles_index_cb;
