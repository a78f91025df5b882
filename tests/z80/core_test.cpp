// Run loop, slice timing, interrupt acceptance, reset and the record's
// byte image.
#include "z80/flat_machine.h"

namespace {

// ---- slices ----------------------------------------------------------

TEST(Slices, NopsWithPeriodTwentyEndEveryFifthNop) {
  flat_reset();
  z80.period = 20;
  z80_reset();
  flat.stop_after = 3;
  z80_run();
  ASSERT_EQ(flat.pcs_at_end.size(), 3u);
  EXPECT_EQ(flat.pcs_at_end[0], 5);
  EXPECT_EQ(flat.pcs_at_end[1], 10);
  EXPECT_EQ(flat.budgets_at_end[0], 0);
}

TEST(Slices, OvershootIsDropped) {
  flat_reset();
  z80.period = 22;
  z80_reset();
  flat.stop_after = 3;
  z80_run();
  // Six NOPs: budget -2; the next slice starts with 22 again.
  EXPECT_EQ(flat.pcs_at_end[0], 6);
  EXPECT_EQ(flat.budgets_at_end[0], -2);
  EXPECT_EQ(flat.pcs_at_end[1], 12);
  EXPECT_EQ(flat.budgets_at_end[1], -2);
}

TEST(Slices, LongInstructionOvershootThenFullSlice) {
  flat_reset();
  z80.period = 30;
  z80_reset();
  // INC (IX+0) costs 23: with 3 left the budget ends at -20.
  flat_load(0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xDD, 0x34, 0x00});
  z80.budget = 27;  // six NOPs leave 3
  z80.ix = 0x4000;
  flat.stop_after = 2;
  z80_run();
  EXPECT_EQ(flat.budgets_at_end[0], -20);
  EXPECT_EQ(flat.pcs_at_end[0], 9);
  // The next slice: 30 T-states of NOPs from 9, i.e. 8 NOPs (32).
  EXPECT_EQ(flat.pcs_at_end[1], 17);
}

TEST(Slices, PeriodChangedInCallbackAppliesToNextSlice) {
  flat_reset();
  z80.period = 20;
  z80_reset();
  flat.on_slice_end = [] {
    if (flat.slice_ends == 1) z80.period = 40;
  };
  flat.stop_after = 3;
  z80_run();
  EXPECT_EQ(flat.pcs_at_end[0], 5);
  EXPECT_EQ(flat.pcs_at_end[1], 15);
  EXPECT_EQ(flat.pcs_at_end[2], 25);
}

TEST(Slices, StopReturnsPc) {
  flat_reset();
  z80.period = 8;
  z80_reset();
  flat.stop_after = 1;
  EXPECT_EQ(z80_run(), 2);
}

TEST(Slices, RecordRewrittenInCallbackIsFollowed) {
  flat_reset();
  z80.period = 4;
  z80_reset();
  flat_load(0x3000, {0x3C});  // INC A
  flat.on_slice_end = [] {
    if (flat.slice_ends == 1) {
      Z80State s{};
      s.pc = 0x3000;
      s.period = 4;
      s.af = 0x4100;
      z80 = s;
    }
  };
  flat.stop_after = 2;
  z80_run();
  EXPECT_EQ(z80.af >> 8, 0x42);
  EXPECT_EQ(flat.pcs_at_end[1], 0x3001);
}

// The bus changes where the machine changes z80_plain_reads: at the next
// slice when changed by a slice end, at once for z80_step.
TEST(Slices, BusFollowsPlainReadsFromTheNextSlice) {
  flat_reset();
  z80.period = 8;  // two NOPs a slice
  z80_reset();
  static long at_end[3][2];
  flat.on_slice_end = [] {
    at_end[flat.slice_ends - 1][0] = flat.watched_reads;
    at_end[flat.slice_ends - 1][1] = flat.plain_reads;
    z80_plain_reads = flat.slice_ends == 1;
  };
  flat.stop_after = 3;
  z80_run();
  EXPECT_EQ(at_end[0][0], 2);  // slice 1: watched
  EXPECT_EQ(at_end[0][1], 0);
  EXPECT_EQ(at_end[1][0], 2);  // slice 2: plain
  EXPECT_EQ(at_end[1][1], 2);
  EXPECT_EQ(at_end[2][0], 4);  // slice 3: watched again
  EXPECT_EQ(at_end[2][1], 2);
  z80_plain_reads = true;
  z80_step();
  EXPECT_EQ(flat.plain_reads, 3);
  z80_plain_reads = false;
  z80_step();
  EXPECT_EQ(flat.watched_reads, 5);
}

// An index-prefixed jump to itself still uses up the budget, so the machine
// gets control back every slice.
TEST(Slices, PrefixedJumpToItselfEndsSlices) {
  const std::vector<uint8_t> loops[] = {
      {0xDD, 0xC3, 0x00, 0x10}, {0xFD, 0x18, 0xFD}, {0xDD, 0x10, 0xFD}};
  for (const auto& code : loops) {
    flat_reset();
    z80.period = 100;
    z80_reset();
    z80.pc = 0x1000;
    flat_load(0x1000, code);
    flat.stop_after = 3;
    z80_run();
    EXPECT_EQ(flat.slice_ends, 3);
    EXPECT_EQ(z80.pc, 0x1000);
  }
}

// Arbitrary bytes always execute as something, and the slices keep ending.
TEST(Slices, RandomCodeKeepsRunning) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    flat_reset();
    uint32_t x = seed;
    for (auto& b : flat.memory) {
      x = x * 1103515245u + 12345u;
      b = static_cast<uint8_t>(x >> 16);
    }
    z80.period = 228;
    z80_reset();
    z80.iff = 0x05;
    flat.answers.assign(2000, 0xFFFF);
    for (size_t i = 7; i < flat.answers.size(); i += 13) flat.answers[i] = (i & 1) ? 0x66 : 0x38;
    flat.stop_after = 2000;
    z80_run();
    EXPECT_EQ(flat.slice_ends, 2000) << seed;
  }
}

// ---- interrupts --------------------------------------------------------

struct IrqCase {
  const char* name;
  uint8_t iff;
  uint8_t i;
  uint16_t request;
  int pc_after;  // -1: not accepted
  uint8_t iff_after;
};

const IrqCase kIrqCases[] = {
    {"maskable, IFF1 clear: dropped", 0x02, 0, 0x38, -1, 0x02},
    {"mode 1 accepted", 0x03, 0, 0x38, 0x38, 0x42},
    {"mode 1 ignores the value", 0x03, 0, 0x1234, 0x38, 0x42},
    {"NMI with IFF1 clear", 0x02, 0, 0x66, 0x66, 0x02},
    {"NMI with IFF1 set", 0x01, 0, 0x66, 0x66, 0x40},
    {"mode 2 vector", 0x05, 0x40, 0xFF34, 0xBEEF, 0x44},
    {"mode 0 jumps to the request", 0x01, 0, 0x0100, 0x0100, 0x40},
    {"mode 0 with 0x38", 0x01, 0, 0x0038, 0x0038, 0x40},
    {"bit 5 cleared, bit 6 replaced", 0x63, 0, 0x38, 0x38, 0x42},
};

TEST(Interrupts, Acceptance) {
  for (const auto& c : kIrqCases) {
    flat_reset();
    flat.memory[0x4034] = 0xEF;
    flat.memory[0x4035] = 0xBE;
    z80.pc = 0x1234;
    z80.sp = 0x8000;
    z80.iff = c.iff;
    z80.i = c.i;
    const int32_t budget = z80.budget;
    z80_interrupt(c.request);
    EXPECT_EQ(z80.iff, c.iff_after) << c.name;
    EXPECT_EQ(z80.budget, budget) << c.name << ": acceptance is free";
    if (c.pc_after < 0) {
      EXPECT_EQ(z80.pc, 0x1234) << c.name;
      EXPECT_EQ(z80.sp, 0x8000) << c.name;
    } else {
      EXPECT_EQ(z80.pc, c.pc_after) << c.name;
      EXPECT_EQ(z80.sp, 0x7FFE) << c.name;
      EXPECT_EQ(flat.memory[0x7FFF], 0x12) << c.name;
      EXPECT_EQ(flat.memory[0x7FFE], 0x34) << c.name;
    }
  }
}

TEST(Interrupts, VectorTableWrapsAtTheTop) {
  flat_reset();
  z80.iff = 0x05;
  z80.i = 0xFF;
  z80.sp = 0x8000;
  flat.memory[0xFFFF] = 0x22;
  flat.memory[0x0000] = 0x11;
  z80_interrupt(0xFF);
  EXPECT_EQ(z80.pc, 0x1122);
}

TEST(Interrupts, PushAtSpZeroWraps) {
  flat_reset();
  z80.iff = 0x03;
  z80.sp = 0;
  z80.pc = 0xABCD;
  z80_interrupt(0x38);
  EXPECT_EQ(z80.sp, 0xFFFE);
  EXPECT_EQ(flat.memory[0xFFFF], 0xAB);
  EXPECT_EQ(flat.memory[0xFFFE], 0xCD);
}

// NMI then RETN restores IFF1 as it was when the NMI came.
TEST(Interrupts, NmiAndRetn) {
  for (uint8_t iff1 : {0, 1}) {
    flat_reset();
    flat_load(0x0066, {0xED, 0x45});
    z80.pc = 0x0200;
    z80.sp = 0x8000;
    z80.iff = iff1;
    z80_interrupt(0x66);
    EXPECT_EQ(z80.iff & 1, 0);
    EXPECT_EQ((z80.iff >> 6) & 1, iff1);
    flat_step();
    EXPECT_EQ(z80.pc, 0x0200);
    EXPECT_EQ(z80.iff & 1, iff1);
  }
}

TEST(Interrupts, HaltThenNmiReturnsPastTheHalt) {
  flat_reset();
  z80.period = 100;
  z80_reset();
  flat_load(0x0100, {0x76});
  z80.pc = 0x0100;
  flat.answers = {0x66};
  flat.stop_after = 2;
  z80_run();
  EXPECT_EQ(flat.pcs_at_end[0], 0x0100);
  EXPECT_EQ(flat.budgets_at_end[0], 0);
  EXPECT_EQ(z80.iff & 0x80, 0);
  EXPECT_EQ(flat.memory[0xEFFE], 0x01);
  EXPECT_EQ(flat.memory[0xEFFF], 0x01);
}

// Halted with maskable interrupts off: one HALT and one callback per slice.
TEST(Interrupts, HaltWithInterruptsOffIdles) {
  flat_reset();
  z80.period = 100;
  z80_reset();
  flat_load(0x0100, {0x76});
  z80.pc = 0x0100;
  z80.iff = 0x02;
  flat.answers = {0x38, 0x38, 0x38, 0x38};
  flat.stop_after = 5;
  z80_run();
  ASSERT_EQ(flat.slice_ends, 5);
  for (uint16_t pc : flat.pcs_at_end) EXPECT_EQ(pc, 0x0100);
  EXPECT_EQ(z80.iff, 0x82);
}

// EI as the last instruction of a slice: the request at its end is taken.
TEST(Interrupts, EiTakesEffectAtOnce) {
  flat_reset();
  z80.period = 4;
  z80_reset();
  z80.iff = 0x02;
  flat_load(0, {0xFB});
  flat.answers = {0x38};
  flat.stop_after = 2;
  z80_run();
  EXPECT_EQ(flat.pcs_at_end[1], 0x39);  // one NOP of the handler ran
  EXPECT_EQ(z80.iff, 0x42);
}

// The callback resets the machine and answers NMI: the NMI is taken from
// the reset state.
TEST(Interrupts, ResetInsideCallbackThenNmi) {
  flat_reset();
  z80.period = 40;
  z80_reset();
  z80.pc = 0x3000;
  flat.answers = {0x66};
  flat.on_slice_end = [] {
    if (flat.slice_ends == 1) z80_reset();
  };
  flat.stop_after = 2;
  z80_run();
  EXPECT_EQ(flat.memory[0xEFFE], 0x00);
  EXPECT_EQ(flat.memory[0xEFFF], 0x00);
  EXPECT_EQ(flat.pcs_at_end[1], 0x66 + 10);
}

// ---- reset and record --------------------------------------------------

TEST(Record, ResetValues) {
  flat_reset();
  std::memset(&z80, 0x5A, sizeof z80);
  z80.period = 233;
  z80_reset();
  EXPECT_EQ(z80.pc, 0);
  EXPECT_EQ(z80.sp, 0xF000);
  EXPECT_EQ(z80.af | z80.bc | z80.de | z80.hl | z80.ix | z80.iy, 0);
  EXPECT_EQ(z80.af2 | z80.bc2 | z80.de2 | z80.hl2, 0);
  EXPECT_EQ(z80.iff, 0);
  EXPECT_EQ(z80.i, 0);
  EXPECT_EQ(z80.r, 0x5A);
  EXPECT_EQ(z80.budget, 233);
  EXPECT_EQ(z80.period, 233);
  EXPECT_EQ(z80.reserved40, 0xFFFF);
  EXPECT_EQ(z80.reserved42, 0x5A);
}

TEST(Record, ByteImageOffsets) {
  Z80State s{};
  s.af = 0x0102;
  s.bc = 0x0304;
  s.de = 0x0506;
  s.hl = 0x0708;
  s.ix = 0x090A;
  s.iy = 0x0B0C;
  s.pc = 0x0D0E;
  s.sp = 0x0F10;
  s.af2 = 0x1112;
  s.bc2 = 0x1314;
  s.de2 = 0x1516;
  s.hl2 = 0x1718;
  s.iff = 0x19;
  s.i = 0x1A;
  s.r = 0x1B;
  s.period = 233;
  s.budget = -20;
  s.reserved40 = 0xFFFF;
  s.reserved44[7] = 0x77;
  uint8_t b[kZ80StateSize];
  z80_serialise(s, b);
  const uint8_t expect_head[27] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A,
                                   0x09, 0x0C, 0x0B, 0x0E, 0x0D, 0x10, 0x0F, 0x12, 0x11,
                                   0x14, 0x13, 0x16, 0x15, 0x18, 0x17, 0x19, 0x1A, 0x1B};
  for (int i = 0; i < 27; ++i) EXPECT_EQ(b[i], expect_head[i]) << i;
  EXPECT_EQ(b[27], 0);
  EXPECT_EQ(b[28], 233);
  EXPECT_EQ(b[29], 0);
  EXPECT_EQ(b[32], 0xEC);
  EXPECT_EQ(b[35], 0xFF);
  EXPECT_EQ(b[36], 0);
  EXPECT_EQ(b[40], 0xFF);
  EXPECT_EQ(b[41], 0xFF);
  EXPECT_EQ(b[51], 0x77);
  Z80State back{};
  z80_deserialise(b, back);
  uint8_t again[kZ80StateSize];
  z80_serialise(back, again);
  EXPECT_EQ(std::memcmp(b, again, kZ80StateSize), 0);
  EXPECT_EQ(back.budget, -20);
  EXPECT_EQ(back.hl2, 0x1718);
  EXPECT_EQ(sizeof(Z80State), static_cast<size_t>(kZ80StateSize));
}

// LD A,R moves with the number of reads and the position in the slice;
// LD R,A seeds it.
TEST(Record, RefreshRegisterReads) {
  flat_reset();
  flat_load(0, {0xED, 0x5F, 0xED, 0x5F, 0x3E, 0x40, 0xED, 0x4F, 0xED, 0x5F});
  z80.budget = 100;
  z80.r = 0;
  flat_step();
  EXPECT_EQ(z80.af >> 8, static_cast<uint8_t>(1 - 91));
  flat_step();
  EXPECT_EQ(z80.af >> 8, static_cast<uint8_t>(2 - 82));
  flat_step();
  flat_step();
  EXPECT_EQ(z80.r, 0x40);
  flat_step();
  EXPECT_EQ(z80.r, 0x41);
  EXPECT_EQ(z80.af >> 8, static_cast<uint8_t>(0x41 - z80.budget));
}

}  // namespace
