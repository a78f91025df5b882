// Z80 core: the instruction bodies of the unprefixed page, written once for
// HL and reused by the DD and FD pages with IX or IY in its place.
//
// Op<OP, M, B> executes opcode OP with M = 0 (HL), 1 (IX) or 2 (IY), reading
// memory through bus B (z80_internal.h). On an index
// page every 16-bit HL becomes the index register, (HL) becomes (IX+d) with
// the displacement fetched right after the opcode, and H or L become the
// index register's halves unless the instruction also has an (IX+d) operand.
// EX DE,HL and EXX keep working on HL. The opcode's cost has already been
// charged from the page's table; bodies add only taken-branch extras. The
// decoding below is resolved at compile time: each opcode gets its own body.
#pragma once

#include "z80/z80_internal.h"

namespace z80core {

template <unsigned OP, int M, class B>
struct Op {
  static constexpr int x = OP >> 6;
  static constexpr int y = (OP >> 3) & 7;
  static constexpr int z = OP & 7;
  static constexpr int p = y >> 1;
  static constexpr int q = y & 1;

  // rp table: BC DE HL SP; rp2 table: BC DE HL AF.
  static Z80_INLINE uint16_t& rp(int which) {
    switch (which) {
      case 0:
        return z80.bc;
      case 1:
        return z80.de;
      case 2:
        return hl_of<M>();
      default:
        return z80.sp;
    }
  }
  static Z80_INLINE uint16_t& rp2(int which) {
    if (which == 3) return z80.af;
    return rp(which);
  }

  static Z80_INLINE void run() {
    if constexpr (x == 1) {
      if constexpr (OP == 0x76) {
        halt();
      } else if constexpr (z == 6) {
        set8<y, 0>(B::read(mem_operand<M, B>()));
      } else if constexpr (y == 6) {
        const uint16_t a = mem_operand<M, B>();
        z80_write(a, get8<z, 0>());
      } else {
        set8<y, M>(get8<z, M>());
      }
    } else if constexpr (x == 2) {
      if constexpr (z == 6)
        alu<y>(B::read(mem_operand<M, B>()));
      else
        alu<y>(get8<z, M>());
    } else if constexpr (x == 0) {
      run_x0();
    } else {
      run_x3();
    }
  }

  static Z80_INLINE void relative_jump() {
    const int8_t d = static_cast<int8_t>(fetch<B>());
    z80.pc = static_cast<uint16_t>(z80.pc + d);
    z80.budget -= 5;
  }

  static Z80_INLINE void run_x0() {
    if constexpr (z == 0) {
      if constexpr (y == 0) {
        // NOP
      } else if constexpr (y == 1) {
        const uint16_t t = z80.af;
        z80.af = z80.af2;
        z80.af2 = t;
      } else if constexpr (y == 2) {
        set_hi(z80.bc, static_cast<uint8_t>(hi(z80.bc) - 1));
        if (hi(z80.bc) != 0)
          relative_jump();
        else
          ++z80.pc;
      } else if constexpr (y == 3) {
        const int8_t d = static_cast<int8_t>(fetch<B>());
        z80.pc = static_cast<uint16_t>(z80.pc + d);
      } else {
        if (condition<y - 4>())
          relative_jump();
        else
          ++z80.pc;
      }
    } else if constexpr (z == 1) {
      if constexpr (q == 0)
        rp(p) = fetch16<B>();
      else
        hl_of<M>() = add16(hl_of<M>(), rp(p));
    } else if constexpr (z == 2) {
      if constexpr (OP == 0x02)
        z80_write(z80.bc, A());
      else if constexpr (OP == 0x12)
        z80_write(z80.de, A());
      else if constexpr (OP == 0x22)
        write16(fetch16<B>(), hl_of<M>());
      else if constexpr (OP == 0x32)
        z80_write(fetch16<B>(), A());
      else if constexpr (OP == 0x0A)
        set_A(B::read(z80.bc));
      else if constexpr (OP == 0x1A)
        set_A(B::read(z80.de));
      else if constexpr (OP == 0x2A)
        hl_of<M>() = read16<B>(fetch16<B>());
      else
        set_A(B::read(fetch16<B>()));
    } else if constexpr (z == 3) {
      if constexpr (q == 0)
        ++rp(p);
      else
        --rp(p);
    } else if constexpr (z == 4 || z == 5) {
      if constexpr (y == 6) {
        const uint16_t a = mem_operand<M, B>();
        const uint8_t v = B::read(a);
        z80_write(a, z == 4 ? inc8(v) : dec8(v));
      } else {
        set8<y, M>(z == 4 ? inc8(get8<y, M>()) : dec8(get8<y, M>()));
      }
    } else if constexpr (z == 6) {
      if constexpr (y == 6) {
        const uint16_t a = mem_operand<M, B>();
        z80_write(a, fetch<B>());
      } else {
        set8<y, M>(fetch<B>());
      }
    } else {
      run_accumulator();
    }
  }

  // RLCA RRCA RLA RRA DAA CPL SCF CCF.
  static Z80_INLINE void run_accumulator() {
    const uint8_t a = A();
    const uint8_t f = F();
    if constexpr (y == 0) {
      set_AF(static_cast<uint8_t>((a << 1) | (a >> 7)),
             static_cast<uint8_t>((f & 0xEC) | (a >> 7)));
    } else if constexpr (y == 1) {
      set_AF(static_cast<uint8_t>((a >> 1) | (a << 7)), static_cast<uint8_t>((f & 0xEC) | (a & 1)));
    } else if constexpr (y == 2) {
      set_AF(static_cast<uint8_t>((a << 1) | (f & kFlagC)),
             static_cast<uint8_t>((f & 0xEC) | (a >> 7)));
    } else if constexpr (y == 3) {
      set_AF(static_cast<uint8_t>((a >> 1) | (f << 7)), static_cast<uint8_t>((f & 0xEC) | (a & 1)));
    } else if constexpr (y == 4) {
      z80.af = flag_tables.daa[a | flag_tables.daa_index[f & (kFlagC | kFlagH | kFlagN)]];
    } else if constexpr (y == 5) {
      set_AF(static_cast<uint8_t>(~a), static_cast<uint8_t>(f | kFlagH | kFlagN));
    } else if constexpr (y == 6) {
      set_F(static_cast<uint8_t>((f | kFlagC) & ~(kFlagH | kFlagN)));
    } else {
      set_F(static_cast<uint8_t>(((f & ~(kFlagH | kFlagN)) ^ kFlagC) | ((f & kFlagC) << 4)));
    }
  }

  static Z80_INLINE void run_x3() {
    if constexpr (z == 0) {
      if (condition<y>()) {
        z80.pc = pop<B>();
        z80.budget -= 6;
      }
    } else if constexpr (z == 1) {
      if constexpr (q == 0)
        rp2(p) = pop<B>();
      else if constexpr (p == 0)
        z80.pc = pop<B>();
      else if constexpr (p == 1) {
        uint16_t t = z80.bc;
        z80.bc = z80.bc2;
        z80.bc2 = t;
        t = z80.de;
        z80.de = z80.de2;
        z80.de2 = t;
        t = z80.hl;
        z80.hl = z80.hl2;
        z80.hl2 = t;
      } else if constexpr (p == 2)
        z80.pc = hl_of<M>();
      else
        z80.sp = hl_of<M>();
    } else if constexpr (z == 2) {
      if (condition<y>())
        z80.pc = fetch16<B>();
      else
        z80.pc = static_cast<uint16_t>(z80.pc + 2);
    } else if constexpr (z == 3) {
      if constexpr (y == 0) {
        z80.pc = fetch16<B>();
      } else if constexpr (y == 1) {
        enter_cb<B>();  // reached only through the table's prefix entry
      } else if constexpr (y == 2) {
        const uint8_t n = fetch<B>();
        z80_out(n, A());
      } else if constexpr (y == 3) {
        const uint8_t n = fetch<B>();
        set_A(z80_in(n));
      } else if constexpr (y == 4) {
        uint16_t& r = hl_of<M>();
        const uint8_t l = B::read(z80.sp);
        z80_write(z80.sp, lo(r));
        const uint16_t sp1 = static_cast<uint16_t>(z80.sp + 1);
        const uint8_t h = B::read(sp1);
        z80_write(sp1, hi(r));
        r = static_cast<uint16_t>(l | (h << 8));
      } else if constexpr (y == 5) {
        const uint16_t t = z80.de;
        z80.de = z80.hl;
        z80.hl = t;
      } else if constexpr (y == 6) {
        z80.iff = static_cast<uint8_t>(z80.iff & ~kIffEnabled);
      } else {
        z80.iff = static_cast<uint8_t>(z80.iff | kIffEnabled);
      }
    } else if constexpr (z == 4) {
      if (condition<y>()) {
        const uint16_t target = fetch16<B>();
        push(z80.pc);
        z80.pc = target;
        z80.budget -= 7;
      } else {
        z80.pc = static_cast<uint16_t>(z80.pc + 2);
      }
    } else if constexpr (z == 5) {
      if constexpr (q == 0) {
        push(rp2(p));
      } else if constexpr (p == 0) {
        const uint16_t target = fetch16<B>();
        push(z80.pc);
        z80.pc = target;
      }
      // DD, ED and FD are prefixes: the page tables route them elsewhere.
    } else if constexpr (z == 6) {
      alu<y>(fetch<B>());
    } else {
      push(z80.pc);
      z80.pc = static_cast<uint16_t>(y * 8);
    }
  }
};

}  // namespace z80core
