// Z80 core: the ED page. Port I/O through register C, 16-bit ADC/SBC and
// loads, NEG, RETN/RETI, IM, the I and R transfers, RRD/RLD and the block
// instructions; the repeating forms loop here until they finish or the
// slice's budget runs out, then step PC back onto the ED byte to resume in
// the next slice. Undocumented encodings consume both bytes and do nothing
// at no cost; ED ED restarts the ED page from the second ED byte. Built for
// each bus.
#include "z80/z80_internal.h"

namespace z80core {
namespace {

// Runs the second byte of an ED instruction: enter_ed fetches it and calls through a 256-entry
// table whose entries are specialised on the opcode at compile time. An entry charges its table
// cost, then picks a body from the bit fields of the opcode. Block instructions share step helpers
// that move one byte and update the pointers and counter but leave F alone, so the caller sets
// flags afterwards from the updated counter. All state is in the global z80, whose budget the
// repeat loops also draw on directly.
Z80_INLINE uint16_t& rp(int which) {
  switch (which) {
    case 0:
      return z80.bc;
    case 1:
      return z80.de;
    case 2:
      return z80.hl;
    default:
      return z80.sp;
  }
}

Z80_INLINE uint8_t iff1_pv() { return (z80.iff & kIffEnabled) ? kFlagPV : 0; }

// F after CPI/CPD (and their repeats): C kept, N set, S Z H from A - v.
Z80_INLINE uint8_t compare_flags(uint8_t a, uint8_t v) {
  // P/V comes from BC as it stands, so cp_step must already have counted this byte. The XOR
  // exposes the borrow into bit 4: 10 - 01 gives 0F, and 10 ^ 01 ^ 0F = 1E has H set.
  const uint8_t r = static_cast<uint8_t>(a - v);
  return static_cast<uint8_t>((F() & kFlagC) | kFlagN | flag_tables.zs[r] | ((a ^ v ^ r) & kFlagH) |
                              (z80.bc != 0 ? kFlagPV : 0));
}

template <int DIR, class B>
Z80_INLINE void ld_step() {
  z80_write(z80.de, B::read(z80.hl));
  z80.hl = static_cast<uint16_t>(z80.hl + DIR);
  z80.de = static_cast<uint16_t>(z80.de + DIR);
  // A BC of 0 on entry wraps to FFFF, so a repeating form started with 0 moves 65536 bytes.
  --z80.bc;
}

template <int DIR, class B>
Z80_INLINE uint8_t cp_step() {
  const uint8_t v = B::read(z80.hl);
  z80.hl = static_cast<uint16_t>(z80.hl + DIR);
  --z80.bc;
  return v;
}

template <int DIR, class B>
Z80_INLINE void in_step() {
  const uint8_t v = z80_in(lo(z80.bc));
  z80_write(z80.hl, v);
  z80.hl = static_cast<uint16_t>(z80.hl + DIR);
  // B alone is the counter, and 0 wraps to FF, giving 256 rounds when repeated.
  set_hi(z80.bc, static_cast<uint8_t>(hi(z80.bc) - 1));
}

template <int DIR, class B>
Z80_INLINE void out_step() {
  const uint8_t v = B::read(z80.hl);
  z80.hl = static_cast<uint16_t>(z80.hl + DIR);
  z80_out(lo(z80.bc), v);
  set_hi(z80.bc, static_cast<uint8_t>(hi(z80.bc) - 1));
}

// PC is past both bytes here. The registers already hold the progress made, so running the
// instruction again simply carries on.
Z80_INLINE void suspend() { z80.pc = static_cast<uint16_t>(z80.pc - 2); }

template <int DIR, class B>
void ld_repeat() {
  for (;;) {
    ld_step<DIR, B>();
    z80.budget -= 21;
    // The end test must precede the budget test: suspending with BC at 0 would resume as a fresh
    // 65536-byte copy.
    if (z80.bc == 0) {
      // The last round costs 16 rather than 21, so BC = 3 costs 21 + 21 + 16 = 58 in the loop.
      z80.budget += 5;
      // E9 keeps S, Z, C and bits 5 and 3, and clears H, P/V and N.
      set_F(static_cast<uint8_t>(F() & 0xE9));
      return;
    }
    if (z80.budget <= 0) {
      set_F(static_cast<uint8_t>((F() & 0xE9) | kFlagPV));
      suspend();
      return;
    }
  }
}

template <int DIR, class B>
void cp_repeat() {
  const uint8_t a = A();
  for (;;) {
    const uint8_t v = cp_step<DIR, B>();
    z80.budget -= 21;
    // Either a match or an exhausted count ends the search. Z tells which, since a match on the
    // last byte gives Z set with P/V clear.
    if (z80.bc == 0 || a == v) {
      z80.budget += 5;
      set_F(compare_flags(a, v));
      return;
    }
    if (z80.budget <= 0) {
      set_F(compare_flags(a, v));
      suspend();
      return;
    }
  }
}

// INIR, INDR (IN true), OTIR, OTDR.
template <bool IN, int DIR, class B>
void io_repeat() {
  for (;;) {
    if constexpr (IN)
      in_step<DIR, B>();
    else
      out_step<DIR, B>();
    z80.budget -= 21;
    if (hi(z80.bc) == 0) {
      z80.budget += 5;
      // F is replaced whole, so carry is not preserved. The suspended case below leaves Z clear
      // because B is not yet 0.
      set_F(kFlagZ | kFlagN);
      return;
    }
    if (z80.budget <= 0) {
      set_F(kFlagN);
      suspend();
      return;
    }
  }
}

template <class B>
struct EdPage {
  template <unsigned OP>
  struct Entry {
    // For example, B1 is 10 110 001: x = 2, y = 6, z = 1, which selects CPIR.
    static constexpr int x = OP >> 6;
    static constexpr int y = (OP >> 3) & 7;
    static constexpr int z = OP & 7;
    static constexpr int p = y >> 1;
    static constexpr int q = y & 1;

    static void run() {
      // The charge must come before the body, because LD A,R computes its result from the
      // remaining budget.
      charge<cycles_ed[OP]>();
      if constexpr (OP == 0xED) {
        --z80.pc;
      } else if constexpr (x == 1) {
        run_x1();
      } else if constexpr (x == 2 && y >= 4 && z <= 3) {
        run_block();
      }
      // Everything else: no operation.
    }

    static void run_x1() {
      if constexpr (z == 0) {
        const uint8_t v = z80_in(lo(z80.bc));
        set_F(static_cast<uint8_t>((F() & kFlagC) | flag_tables.pzs[v]));
        // Register code 6 has no register behind it, so opcode 70 sets the flags and drops the
        // value.
        if constexpr (y != 6) set8<y, 0>(v);
      } else if constexpr (z == 1) {
        if constexpr (y != 6) z80_out(lo(z80.bc), get8<y, 0>());
      } else if constexpr (z == 2) {
        // Working in unsigned keeps the carry or borrow out of bit 15 visible in bit 16 of r.
        const unsigned h = z80.hl, v = rp(p), c = F() & kFlagC;
        unsigned r;
        uint8_t f;
        if constexpr (q == 1) {
          r = h + v + c;
          // Addition overflows when both operands differ in sign from the result: 7FFF + 0001 =
          // 8000 sets P/V.
          f = static_cast<uint8_t>(((h ^ r) & (v ^ r) & 0x8000) ? kFlagPV : 0);
        } else {
          r = h - v - c;
          // Subtraction overflows when the operands differ in sign and the result's sign differs
          // from HL's.
          f = static_cast<uint8_t>(kFlagN | (((h ^ v) & (h ^ r) & 0x8000) ? kFlagPV : 0));
        }
        const uint16_t r16 = static_cast<uint16_t>(r);
        f = static_cast<uint8_t>(f | (r16 & 0x8000 ? kFlagS : 0) | (r16 == 0 ? kFlagZ : 0) |
                                 (((h ^ v ^ r) >> 8) & kFlagH) | ((r >> 16) & kFlagC));
        z80.hl = r16;
        set_F(f);
      } else if constexpr (z == 3) {
        const uint16_t a = fetch16<B>();
        if constexpr (q == 0)
          write16(a, rp(p));
        else
          rp(p) = read16<B>(a);
      } else if constexpr (OP == 0x44) {
        const uint8_t old = A();
        const uint8_t r = static_cast<uint8_t>(0 - old);
        // Negating 0 is the one case without a borrow, and 80 is the one value that overflows, as
        // it negates to itself.
        set_AF(r, static_cast<uint8_t>(kFlagN | flag_tables.zs[r] | ((r ^ old) & kFlagH) |
                                       (old != 0 ? kFlagC : 0) | (old == 0x80 ? kFlagPV : 0)));
      } else if constexpr (OP == 0x45) {
        z80.pc = pop<B>();
        z80.iff = static_cast<uint8_t>((z80.iff & ~kIffEnabled) |
                                       ((z80.iff & kIffSaved) ? kIffEnabled : 0));
      } else if constexpr (OP == 0x4D) {
        // Unlike RETN above, this leaves the interrupt bits untouched.
        z80.pc = pop<B>();
      } else if constexpr (OP == 0x46 || OP == 0x56 || OP == 0x5E) {
        z80.iff =
            static_cast<uint8_t>((z80.iff & ~(kIffMode1 | kIffMode2)) | (OP == 0x56   ? kIffMode1
                                                                         : OP == 0x5E ? kIffMode2
                                                                                      : 0));
      } else if constexpr (OP == 0x47) {
        z80.i = A();
      } else if constexpr (OP == 0x4F) {
        // LD R,A stores A: the next LD A,R counts on from that value.
        z80.r = A();
      } else if constexpr (OP == 0x57) {
        const uint8_t a = z80.i;
        set_AF(a, static_cast<uint8_t>((F() & kFlagC) | flag_tables.zs[a] | iff1_pv()));
      } else if constexpr (OP == 0x5F) {
        z80.r = static_cast<uint8_t>(z80.r + 1);
        // A rises as the budget falls, so z80.r acts as an offset. With r = 10 and a budget of 5
        // after the charge, r becomes 11 and A reads 0C.
        const uint8_t a = static_cast<uint8_t>(z80.r - z80.budget);
        set_AF(a, static_cast<uint8_t>((F() & kFlagC) | flag_tables.zs[a] | iff1_pv()));
      } else if constexpr (OP == 0x67 || OP == 0x6F) {
        const uint8_t m = B::read(z80.hl);
        const uint8_t a = A();
        uint8_t na;
        // A nibble rotation through A's low half. From A = 12 and memory 34, RRD leaves memory 23
        // and A = 14, while RLD leaves memory 42 and A = 13.
        if constexpr (OP == 0x67) {
          z80_write(z80.hl, static_cast<uint8_t>((a << 4) | (m >> 4)));
          na = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
        } else {
          z80_write(z80.hl, static_cast<uint8_t>((m << 4) | (a & 0x0F)));
          na = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
        }
        set_AF(na, static_cast<uint8_t>((F() & kFlagC) | flag_tables.pzs[na]));
      }
      // Other encodings of NEG, RETN and IM, and 77, 7F: no operation.
    }

    static void run_block() {
      // Within this group, opcode bit 3 selects the direction and bit 4 the repeating form.
      constexpr int dir = (y & 1) ? -1 : 1;
      constexpr bool repeat = y >= 6;
      if constexpr (z == 0) {
        if constexpr (repeat) {
          ld_repeat<dir, B>();
        } else {
          ld_step<dir, B>();
          set_F(static_cast<uint8_t>((F() & 0xE9) | (z80.bc != 0 ? kFlagPV : 0)));
        }
      } else if constexpr (z == 1) {
        if constexpr (repeat) {
          cp_repeat<dir, B>();
        } else {
          const uint8_t a = A();
          // The step runs as an argument, so BC is already decremented when compare_flags reads
          // it.
          set_F(compare_flags(a, cp_step<dir, B>()));
        }
      } else if constexpr (z == 2) {
        if constexpr (repeat) {
          io_repeat<true, dir, B>();
        } else {
          in_step<dir, B>();
          set_F(static_cast<uint8_t>(kFlagN | (hi(z80.bc) == 0 ? kFlagZ : 0)));
        }
      } else {
        if constexpr (repeat) {
          io_repeat<false, dir, B>();
        } else {
          out_step<dir, B>();
          set_F(static_cast<uint8_t>(kFlagN | (hi(z80.bc) == 0 ? kFlagZ : 0)));
        }
      }
    }
  };
};

template <class B>
constexpr std::array<Handler, 256> ed_page =
    page_table<EdPage<B>::template Entry, Handler>(std::make_integer_sequence<unsigned, 256>{});

}  // namespace

template <class B>
void enter_ed() {
  const uint8_t op = fetch<B>();
  ed_page<B>[op]();
}

// The template is defined in this source file, so both buses are instantiated here for callers
// that see just the declaration.
template void enter_ed<WatchedBus>();
template void enter_ed<PlainBus>();

}  // namespace z80core
