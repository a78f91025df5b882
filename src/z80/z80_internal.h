// Z80 core internals shared by the page executors: register access, bus
// helpers, flag arithmetic and the page dispatch tables.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "z80/z80.h"
#include "z80/z80_tables.h"

// The helpers below and the instruction bodies' parts are always inlined:
// each opcode's entry is then one function with no calls but to the bus,
// whatever the inliner's size limits make of a core built for two buses.
#define Z80_INLINE __attribute__((always_inline)) inline

namespace z80core {

using Handler = void (*)();
using IndexCbHandler = void (*)(uint16_t address);

// How the instruction bodies read memory. Every body is built twice: once
// reading through z80_read, which may act on the read (a bank-switched
// cartridge selects its page), and once through z80_read_plain for an
// address space where no read acts, so that reading costs no more than the
// array access behind it. z80_run picks one build by z80_plain_reads.
struct WatchedBus {
  static Z80_INLINE uint8_t read(uint16_t a) { return z80_read(a); }
};
struct PlainBus {
  static Z80_INLINE uint8_t read(uint16_t a) { return z80_read_plain(a); }
};

// The unprefixed page's dispatch table, one handler per opcode byte (built
// in z80_main_page.cpp for both buses).
template <class B>
struct MainPage {
  static const std::array<Handler, 256> handlers;
};

// Page entries reached from a prefix byte.
template <class B>
void enter_cb();
template <class B>
void enter_ed();
template <class B>
void enter_ix();
template <class B>
void enter_iy();

// ---- bus --------------------------------------------------------------

template <class B>
Z80_INLINE uint8_t fetch() {
  return B::read(z80.pc++);
}

template <class B>
Z80_INLINE uint16_t fetch16() {
  const uint8_t lo = fetch<B>();
  const uint8_t hi = fetch<B>();
  return static_cast<uint16_t>(lo | (hi << 8));
}

template <class B>
Z80_INLINE uint16_t read16(uint16_t a) {
  const uint8_t lo = B::read(a);
  const uint8_t hi = B::read(static_cast<uint16_t>(a + 1));
  return static_cast<uint16_t>(lo | (hi << 8));
}

Z80_INLINE void write16(uint16_t a, uint16_t v) {
  z80_write(a, static_cast<uint8_t>(v));
  z80_write(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
}

Z80_INLINE void push(uint16_t v) {
  --z80.sp;
  z80_write(z80.sp, static_cast<uint8_t>(v >> 8));
  --z80.sp;
  z80_write(z80.sp, static_cast<uint8_t>(v));
}

template <class B>
Z80_INLINE uint16_t pop() {
  const uint8_t lo = B::read(z80.sp++);
  const uint8_t hi = B::read(z80.sp++);
  return static_cast<uint16_t>(lo | (hi << 8));
}

// ---- registers --------------------------------------------------------

Z80_INLINE uint8_t hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
Z80_INLINE uint8_t lo(uint16_t w) { return static_cast<uint8_t>(w); }

// A half of a register pair is stored as the byte it is in the host's
// memory (one byte store instead of a read, a merge and a word store).
// Bytes may stand for any object, so this is well defined on every host.
constexpr int kHighByte = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 1 : 0;
Z80_INLINE void set_hi(uint16_t& w, uint8_t v) { reinterpret_cast<uint8_t*>(&w)[kHighByte] = v; }
Z80_INLINE void set_lo(uint16_t& w, uint8_t v) {
  reinterpret_cast<uint8_t*>(&w)[1 - kHighByte] = v;
}

Z80_INLINE uint8_t A() { return hi(z80.af); }
Z80_INLINE uint8_t F() { return lo(z80.af); }
Z80_INLINE void set_A(uint8_t v) { set_hi(z80.af, v); }
Z80_INLINE void set_F(uint8_t v) { set_lo(z80.af, v); }
Z80_INLINE void set_AF(uint8_t a, uint8_t f) { z80.af = static_cast<uint16_t>((a << 8) | f); }

// The pair that HL names on a page: M = 0 HL, 1 IX, 2 IY.
template <int M>
Z80_INLINE uint16_t& hl_of() {
  if constexpr (M == 0)
    return z80.hl;
  else if constexpr (M == 1)
    return z80.ix;
  else
    return z80.iy;
}

// 8-bit register by its operand code: B C D E H L - A (6 is memory and is
// never passed here). On an index page H and L are IXh/IXl or IYh/IYl.
template <int R, int M>
Z80_INLINE uint8_t get8() {
  static_assert(R != 6, "memory operand");
  if constexpr (R == 0)
    return hi(z80.bc);
  else if constexpr (R == 1)
    return lo(z80.bc);
  else if constexpr (R == 2)
    return hi(z80.de);
  else if constexpr (R == 3)
    return lo(z80.de);
  else if constexpr (R == 4)
    return hi(hl_of<M>());
  else if constexpr (R == 5)
    return lo(hl_of<M>());
  else
    return A();
}

template <int R, int M>
Z80_INLINE void set8(uint8_t v) {
  static_assert(R != 6, "memory operand");
  if constexpr (R == 0)
    set_hi(z80.bc, v);
  else if constexpr (R == 1)
    set_lo(z80.bc, v);
  else if constexpr (R == 2)
    set_hi(z80.de, v);
  else if constexpr (R == 3)
    set_lo(z80.de, v);
  else if constexpr (R == 4)
    set_hi(hl_of<M>(), v);
  else if constexpr (R == 5)
    set_lo(hl_of<M>(), v);
  else
    set_A(v);
}

// Address of the memory operand: (HL), or (IX+d) with d fetched now.
template <int M, class B>
Z80_INLINE uint16_t mem_operand() {
  if constexpr (M == 0) {
    return z80.hl;
  } else {
    const int8_t d = static_cast<int8_t>(fetch<B>());
    return static_cast<uint16_t>(hl_of<M>() + d);
  }
}

// Condition codes NZ Z NC C PO PE P M.
template <int CC>
Z80_INLINE bool condition() {
  const uint8_t f = F();
  if constexpr (CC == 0)
    return !(f & kFlagZ);
  else if constexpr (CC == 1)
    return f & kFlagZ;
  else if constexpr (CC == 2)
    return !(f & kFlagC);
  else if constexpr (CC == 3)
    return f & kFlagC;
  else if constexpr (CC == 4)
    return !(f & kFlagPV);
  else if constexpr (CC == 5)
    return f & kFlagPV;
  else if constexpr (CC == 6)
    return !(f & kFlagS);
  else
    return f & kFlagS;
}

// ---- flag arithmetic --------------------------------------------------

// ALU operation Y (ADD ADC SUB SBC AND XOR OR CP) of A with v. For the
// sums and differences, a ^ v ^ result holds the carry (or borrow) into
// every bit: bit 4 is H, bit 8 is C, and bit 7 against bit 8 gives the
// overflow, all three read from one table.
template <int Y>
Z80_INLINE void alu(uint8_t v) {
  const unsigned a = A();
  if constexpr (Y == 0 || Y == 1) {
    const unsigned c = (Y == 1) ? (F() & kFlagC) : 0;
    const unsigned sum = a + v + c;
    const uint8_t r = static_cast<uint8_t>(sum);
    set_AF(r, static_cast<uint8_t>(flag_tables.zs[r] | flag_tables.carry[(a ^ v ^ sum) & 0x1FF]));
  } else if constexpr (Y == 2 || Y == 3 || Y == 7) {
    const unsigned c = (Y == 3) ? (F() & kFlagC) : 0;
    const unsigned diff = a - v - c;
    const uint8_t r = static_cast<uint8_t>(diff);
    const uint8_t f =
        static_cast<uint8_t>(flag_tables.zs[r] | flag_tables.borrow[(a ^ v ^ diff) & 0x1FF]);
    if constexpr (Y == 7)
      set_F(f);
    else
      set_AF(r, f);
  } else if constexpr (Y == 4) {
    const uint8_t r = static_cast<uint8_t>(a & v);
    set_AF(r, static_cast<uint8_t>(flag_tables.pzs[r] | kFlagH));
  } else if constexpr (Y == 5) {
    const uint8_t r = static_cast<uint8_t>(a ^ v);
    set_AF(r, flag_tables.pzs[r]);
  } else {
    const uint8_t r = static_cast<uint8_t>(a | v);
    set_AF(r, flag_tables.pzs[r]);
  }
}

Z80_INLINE uint8_t inc8(uint8_t v) {
  const uint8_t r = static_cast<uint8_t>(v + 1);
  set_F(static_cast<uint8_t>((F() & kFlagC) | flag_tables.inc[r]));
  return r;
}

Z80_INLINE uint8_t dec8(uint8_t v) {
  const uint8_t r = static_cast<uint8_t>(v - 1);
  set_F(static_cast<uint8_t>((F() & kFlagC) | flag_tables.dec[r]));
  return r;
}

// ADD HL,rr (and ADD IX,rr): S, Z, P/V, bits 5 and 3 kept.
Z80_INLINE uint16_t add16(uint16_t a, uint16_t b) {
  const unsigned r = unsigned{a} + b;
  set_F(static_cast<uint8_t>((F() & 0xEC) | (r >> 16) | (((a ^ b ^ r) >> 8) & kFlagH)));
  return static_cast<uint16_t>(r);
}

// Rotate or shift Y of the CB pages (RLC RRC RL RR SLA SRA SLL SRL).
template <int Y>
Z80_INLINE uint8_t rotate(uint8_t v) {
  unsigned r, c;
  if constexpr (Y == 0) {
    c = v >> 7;
    r = (v << 1) | c;
  } else if constexpr (Y == 1) {
    c = v & 1;
    r = (v >> 1) | (c << 7);
  } else if constexpr (Y == 2) {
    c = v >> 7;
    r = (v << 1) | (F() & kFlagC);
  } else if constexpr (Y == 3) {
    c = v & 1;
    r = (v >> 1) | ((F() & kFlagC) << 7);
  } else if constexpr (Y == 4) {
    c = v >> 7;
    r = v << 1;
  } else if constexpr (Y == 5) {
    c = v & 1;
    r = (v >> 1) | (v & 0x80);
  } else if constexpr (Y == 6) {
    c = v >> 7;
    r = (v << 1) | 1;
  } else {
    c = v & 1;
    r = v >> 1;
  }
  const uint8_t res = static_cast<uint8_t>(r);
  set_F(static_cast<uint8_t>(flag_tables.pzs[res] | c));
  return res;
}

// The value an operation X of the CB pages makes of v: rotate or shift Y
// (X 0), RES Y (X 2) or SET Y (X 3). BIT (X 1) goes through bit_test.
template <int X, int Y>
Z80_INLINE uint8_t cb_apply(uint8_t v) {
  if constexpr (X == 0)
    return rotate<Y>(v);
  else if constexpr (X == 2)
    return static_cast<uint8_t>(v & ~(1 << Y));
  else
    return static_cast<uint8_t>(v | (1 << Y));
}

Z80_INLINE void bit_test(int b, uint8_t v) {
  set_F(static_cast<uint8_t>((F() & 0xAD) | kFlagH | ((v >> b) & 1 ? 0 : kFlagZ)));
}

// HALT: stay on the 76 byte and end the slice.
Z80_INLINE void halt() {
  z80.iff = static_cast<uint8_t>(z80.iff | kIffHalted);
  --z80.pc;
  z80.budget = 0;
}

// Charges an opcode's cost from its page's table, resolved at compile time
// (one subtraction of a constant; nothing for the 0 of a prefix entry).
template <int Cost>
Z80_INLINE void charge() {
  if constexpr (Cost != 0) z80.budget -= Cost;
}

// Builds a 256-entry table from a template over the opcode byte.
template <template <unsigned> class Op, typename T, unsigned... I>
constexpr std::array<T, 256> page_table(std::integer_sequence<unsigned, I...>) {
  return {{&Op<I>::run...}};
}

}  // namespace z80core
