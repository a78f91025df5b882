// Z80 core: T-state cost tables, built at compile time. In a header so
// that each opcode's body is compiled with its own cost as a constant.
#pragma once

#include <array>
#include <cstdint>

namespace z80costs {

// Unprefixed page, Zilog counts, not-taken figures for conditionals.
inline constexpr std::array<uint8_t, 256> kCostMain = {
    // 0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4, 10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7, 4,   // 0x
    8, 10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7, 4,   // 1x
    7, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7, 4,   // 2x
    7, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7, 4,   // 3x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 4x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 5x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 6x
    7, 7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7, 4,   // 7x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 8x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 9x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // Ax
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // Bx
    5, 10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7, 11,  // Cx
    5, 10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7, 11,  // Dx
    5, 10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7, 11,  // Ex
    5, 10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7, 11,  // Fx
};

constexpr std::array<uint8_t, 256> make_cost_cb() {
  std::array<uint8_t, 256> t{};
  for (int op = 0; op < 256; ++op) {
    if ((op & 7) != 6)
      t[op] = 8;
    else
      t[op] = (op >= 0x40 && op < 0x80) ? 12 : 15;
  }
  return t;
}

constexpr std::array<uint8_t, 256> make_cost_ed() {
  std::array<uint8_t, 256> t{};
  for (int op :
       {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x41, 0x49, 0x51, 0x59, 0x61, 0x69, 0x79})
    t[op] = 12;
  for (int op : {0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A}) t[op] = 15;
  for (int op : {0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B, 0x6B, 0x7B}) t[op] = 20;
  t[0x44] = 8;
  t[0x45] = t[0x4D] = 14;
  t[0x46] = t[0x56] = t[0x5E] = 8;
  t[0x47] = t[0x4F] = t[0x57] = t[0x5F] = 9;
  t[0x67] = t[0x6F] = 18;
  for (int op : {0xA0, 0xA1, 0xA2, 0xA3, 0xA8, 0xA9, 0xAA, 0xAB}) t[op] = 16;
  return t;
}

// Opcodes of the index pages that work on IX/IY, IXh/IXl or (IX+d), with
// their counts; the prefixes stay 0; everything else runs as unprefixed.
constexpr std::array<uint8_t, 256> make_cost_index() {
  std::array<uint8_t, 256> t{};
  bool own[256] = {};
  auto set = [&](int op, uint8_t c) {
    t[op] = c;
    own[op] = true;
  };
  for (int op : {0x09, 0x19, 0x29, 0x39}) set(op, 15);
  set(0x21, 14);
  set(0x22, 20);
  set(0x2A, 20);
  set(0x23, 10);
  set(0x2B, 10);
  for (int op : {0x24, 0x25, 0x2C, 0x2D, 0x26, 0x2E}) set(op, 9);
  set(0x34, 23);
  set(0x35, 23);
  set(0x36, 19);
  for (int op : {0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D, 0x7C, 0x7D}) set(op, 9);
  for (int op = 0x60; op <= 0x6F; ++op)
    if (op != 0x66 && op != 0x6E) set(op, 9);
  for (int op : {0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E}) set(op, 19);
  for (int op : {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77}) set(op, 19);
  set(0x76, 19);
  for (int alu = 0x80; alu < 0xC0; alu += 8) {
    set(alu + 4, 9);
    set(alu + 5, 9);
    set(alu + 6, 19);
  }
  set(0xE1, 14);
  set(0xE5, 15);
  set(0xE3, 23);
  set(0xE9, 8);
  set(0xF9, 10);
  for (int op : {0xCB, 0xDD, 0xED, 0xFD}) set(op, 0);
  for (int op = 0; op < 256; ++op)
    if (!own[op]) t[op] = static_cast<uint8_t>(4 + kCostMain[op]);
  return t;
}

constexpr std::array<uint8_t, 256> make_cost_index_cb() {
  std::array<uint8_t, 256> t{};
  for (int op = 0; op < 256; ++op) {
    if (op >= 0x40 && op < 0x80)
      t[op] = 20;
    else if ((op & 7) == 6)
      t[op] = 23;
  }
  return t;
}

}  // namespace z80costs

// T-states per opcode. Prefix entries are 0: the page that follows charges.
// cycles_main holds the not-taken figure of conditional instructions.
inline constexpr std::array<uint8_t, 256> cycles_main = z80costs::kCostMain;
inline constexpr std::array<uint8_t, 256> cycles_cb = z80costs::make_cost_cb();
// Repeating block instructions are 0 here: they charge inside their loop.
inline constexpr std::array<uint8_t, 256> cycles_ed = z80costs::make_cost_ed();
// DD and FD pages. An opcode that runs as its unprefixed instruction costs
// 4 plus its unprefixed cost, so no index-prefixed loop is ever free.
inline constexpr std::array<uint8_t, 256> cycles_index = z80costs::make_cost_index();
// DD CB and FD CB pages.
inline constexpr std::array<uint8_t, 256> cycles_index_cb = z80costs::make_cost_index_cb();
