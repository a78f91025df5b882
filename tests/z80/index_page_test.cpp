// DD and FD pages and their CB pages: operand substitution, displacements,
// prefix chains, the ED escape and costs.
#include "z80/flat_machine.h"

namespace {

// Checks the DD and FD instruction pages against fixed expected results. Each table row gives code
// bytes, a starting state, the state expected afterwards, a cost and sometimes an end address, and
// flat_run_case plays the rows one by one. The later tests work on the shared z80 and flat globals
// directly, for what a row does not show: chains of prefixes, sweeps over opcodes and a HALT ended
// by an interrupt. Those that step or run the machine call flat_reset first, since state would
// otherwise carry over between them.
const InstrCase kIndexCases[] = {
    {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, "", "IX=1234 IXL=34 IXH=12", 14},
    {"LD IY,nn", {0xFD, 0x21, 0x34, 0x12}, "", "IY=1234 HL=0000", 14},
    {"LD A,(IX-5)", {0xDD, 0x7E, 0xFB}, "IX=4005 (4000)=5C", "A=5C", 19},
    {"LD (IX+0),n", {0xDD, 0x36, 0x00, 0x99}, "IX=4000", "(4000)=99", 19},
    {"LD (IY+127),n", {0xFD, 0x36, 0x7F, 0x11}, "IY=4000", "(407F)=11", 19},
    {"LD H,(IX+2) loads H", {0xDD, 0x66, 0x02}, "IX=4000 (4002)=77 HL=0000", "H=77 IX=4000", 19},
    {"LD (IX+1),L stores L", {0xDD, 0x75, 0x01}, "IX=4000 HL=1234", "(4001)=34", 19},
    {"LD IXh,n", {0xDD, 0x26, 0x99}, "IX=1234", "IX=9934", 9},
    {"LD IYl,n", {0xFD, 0x2E, 0x99}, "IY=1234", "IY=1299", 9},
    {"LD B,IXl", {0xDD, 0x45}, "IX=1234", "B=34", 9},
    {"LD IXh,IXl", {0xDD, 0x65}, "IX=1234 HL=5678", "IX=3434 HL=5678", 9},
    {"LD IYl,A", {0xFD, 0x6F}, "A=AB", "IY=00AB", 9},
    {"INC IXh", {0xDD, 0x24}, "IX=7F00 F=01", "IX=8000 F=95", 9},
    {"DEC IYl", {0xFD, 0x2D}, "IY=0000 F=00", "IY=00FF F=92", 9},
    {"ADD A,IXh", {0xDD, 0x84}, "A=7F IX=0100 F=00", "A=80 F=94", 9},
    {"CP IYl", {0xFD, 0xBD}, "A=30 IY=0028 F=00", "A=30 F=12", 9},
    {"SUB (IX+d)", {0xDD, 0x96, 0x01}, "A=00 IX=4000 (4001)=01 F=00", "A=FF F=93", 19},
    {"XOR (IY-1)", {0xFD, 0xAE, 0xFF}, "A=FF IY=4001 (4000)=0F", "A=F0 F=84", 19},
    {"EX DE,HL stays on HL", {0xDD, 0xEB}, "DE=1111 HL=2222 IX=3333", "DE=2222 HL=1111 IX=3333", 8},
    {"EXX stays on HL", {0xDD, 0xD9}, "HL=1 HL'=2 IX=3", "HL=2 HL'=1 IX=3", 8},
    {"ADD IX,IX", {0xDD, 0x29}, "IX=8000 F=00", "IX=0000 F=01", 15},
    {"ADD IY,DE", {0xFD, 0x19}, "IY=0FFF DE=0001 HL=0005 F=FF", "IY=1000 HL=0005 F=FC", 15},
    {"INC (IX+1)", {0xDD, 0x34, 0x01}, "IX=4000 (4001)=7F F=01", "(4001)=80 F=95", 23},
    {"DEC (IY+0)", {0xFD, 0x35, 0x00}, "IY=4000 (4000)=00 F=00", "(4000)=FF F=92", 23},
    {"INC IX", {0xDD, 0x23}, "IX=FFFF", "IX=0000", 10},
    {"DEC IY", {0xFD, 0x2B}, "IY=0000", "IY=FFFF", 10},
    {"LD (nn),IX", {0xDD, 0x22, 0x00, 0x40}, "IX=1234", "(4000)=34 (4001)=12", 20},
    {"LD IY,(nn)", {0xFD, 0x2A, 0x00, 0x40}, "(4000)=34 (4001)=12", "IY=1234", 20},
    {"PUSH IX", {0xDD, 0xE5}, "SP=4000 IX=1234", "SP=3FFE (3FFF)=12 (3FFE)=34", 15},
    {"POP IY", {0xFD, 0xE1}, "SP=4000 (4000)=34 (4001)=12", "SP=4002 IY=1234", 14},
    {"EX (SP),IX",
     {0xDD, 0xE3},
     "SP=4000 IX=1234 (4000)=78 (4001)=56",
     "IX=5678 (4000)=34 (4001)=12",
     23},
    {"JP (IX)", {0xDD, 0xE9}, "IX=2000", "", 8, 0x2000},
    {"LD SP,IY", {0xFD, 0xF9}, "IY=4321", "SP=4321", 10},
    {"DD NOP", {0xDD, 0x00}, "", "", 8},
    {"DD LD B,C", {0xDD, 0x41}, "C=55", "B=55", 8},
    {"DD JP to itself", {0xDD, 0xC3, 0x00, 0x10}, "", "", 14, 0x1000},
    {"DD JR to itself", {0xDD, 0x18, 0xFD}, "", "", 16, 0x1000},
    {"FD JR NZ not taken", {0xFD, 0x20, 0x05}, "F=40", "", 11},
    {"FD CALL Z taken", {0xFD, 0xCC, 0x00, 0x20}, "SP=4000 F=40", "SP=3FFE (3FFE)=04", 21, 0x2000},
    {"DD RET C taken", {0xDD, 0xD8}, "SP=4000 (4000)=34 (4001)=12 F=01", "", 15, 0x1234},
    {"DD DJNZ taken", {0xDD, 0x10, 0xFD}, "B=02", "B=01", 17, 0x1000},
    {"DD HALT", {0xDD, 0x76}, "", "IFF=80 BUDGET=0", 1000, 0x1001},
    {"DD ED consumed", {0xDD, 0xED, 0xB0}, "", "", 0, 0x1002},
    {"DD DD is one DD", {0xDD, 0xDD, 0x21}, "", "", 0, 0x1001},
    {"DD CB 05 06 RLC", {0xDD, 0xCB, 0x05, 0x06}, "IX=4000 (4005)=81 F=00", "(4005)=03 F=05", 23},
    {"DD CB 05 47 BIT", {0xDD, 0xCB, 0x05, 0x47}, "IX=4000 (4005)=01 F=FF", "F=BD", 20},
    {"DD CB 05 46 BIT", {0xDD, 0xCB, 0x05, 0x46}, "IX=4000 (4005)=01 F=FF", "F=BD", 20},
    {"DD CB 05 7E BIT 7 clear", {0xDD, 0xCB, 0x05, 0x7E}, "IX=4000 (4005)=01 F=00", "F=50", 20},
    {"DD CB 05 00 nothing",
     {0xDD, 0xCB, 0x05, 0x00},
     "IX=4000 (4005)=81 B=12 F=00",
     "(4005)=81 B=12 F=00",
     0},
    {"FD CB FF C6 SET 0", {0xFD, 0xCB, 0xFF, 0xC6}, "IY=4000 (3FFF)=F0", "(3FFF)=F1", 23},
    {"FD CB 02 BE RES 7", {0xFD, 0xCB, 0x02, 0xBE}, "IY=4000 (4002)=FF F=00", "(4002)=7F F=00", 23},
    {"DD CB 00 36 SLL", {0xDD, 0xCB, 0x00, 0x36}, "IX=4000 (4000)=80", "(4000)=01 F=01", 23},
    {"DD CB 00 2E SRA", {0xDD, 0xCB, 0x00, 0x2E}, "IX=4000 (4000)=81", "(4000)=C0 F=85", 23},
};

// Row code sits at 1000, so DD JR with offset FD ends at 1000 + 3 - 3 = 1000. Index displacements
// are signed in the same way: FB on IX=4005 reads 4000, while 7F on IY=4000 writes 407F.
TEST(IndexPage, Instructions) {
  for (const auto& c : kIndexCases) flat_run_case(c);
}

// A run of prefixes acts as its last one.
TEST(IndexPage, PrefixChains) {
  // A run of prefixes ending in LD of 1234, with the IX and IY it must leave. The register that
  // the last prefix does not pick has to stay 0.
  struct Chain {
    std::vector<uint8_t> code;
    uint16_t ix, iy;
  } chains[] = {
      {{0xDD, 0xDD, 0x21, 0x34, 0x12}, 0x1234, 0},
      {{0xDD, 0xFD, 0x21, 0x34, 0x12}, 0, 0x1234},
      {{0xFD, 0xDD, 0xFD, 0xDD, 0x21, 0x34, 0x12}, 0x1234, 0},
  };
  for (const auto& c : chains) {
    flat_reset();
    flat_load(0, c.code);
    // Steps until PC passes the code, because a superseded prefix takes a step of its own: for DD
    // DD 21 34 12 the first step stops at PC 1 for 0 T-states and the second loads IX for 14.
    int cost = 0;
    while (z80.pc < c.code.size()) cost += flat_step();
    EXPECT_EQ(z80.ix, c.ix);
    EXPECT_EQ(z80.iy, c.iy);
    // The same 14 as with a single prefix, so the extra ones must add nothing.
    EXPECT_EQ(cost, 14);
  }
}

// DD ED B0: the ED byte goes with the prefix; B0 then runs as OR B.
TEST(IndexPage, EdAfterPrefixIsDropped) {
  flat_reset();
  flat_load(0, {0xDD, 0xED, 0xB0});
  z80.af = 0x0100;
  // B=02 is the operand for OR B, and BC is also the counter that a block copy would run down, so
  // an unchanged BC rules the copy out.
  z80.bc = 0x0200;
  z80.hl = 0x4000;
  EXPECT_EQ(flat_step(), 0);
  EXPECT_EQ(z80.pc, 2);
  // 4 is the unprefixed cost of OR B, which shows that the DD no longer applies; a prefixed
  // register load such as DD 41 costs 8.
  EXPECT_EQ(flat_step(), 4);
  // 01 | 02 = 03, and two set bits are even parity, hence F=04.
  EXPECT_EQ(z80.af, 0x0304);
  EXPECT_EQ(z80.bc, 0x0200);  // no block copy happened
}

// Index CB forms other than BIT with bits 2..0 not 6 touch nothing at all.
TEST(IndexPage, IndexCbRegisterFormsDoNothing) {
  for (int op = 0; op < 256; ++op) {
    const bool bit = op >= 0x40 && op < 0x80;
    // Skips the 64 BIT opcodes and the 24 others that work on (IX+d), which leaves 168 to try.
    if (bit || (op & 7) == 6) continue;
    flat_reset();
    flat_load(0, {0xDD, 0xCB, 0x01, static_cast<uint8_t>(op)});
    z80.ix = 0x4000;
    // Displacement 01 on IX=4000 points here. A stray write would show: RLC turns A5 into 4B and
    // RES 0 turns it into A4.
    flat.memory[0x4001] = 0xA5;
    z80.bc = 0x1234;
    z80.de = 0x5678;
    z80.hl = 0x9ABC;
    z80.af = 0xDEF0;
    const Z80State before = z80;
    EXPECT_EQ(flat_step(), 0) << op;
    EXPECT_EQ(z80.pc, 4) << op;
    // PC is the one field allowed to move. Putting it back lets the comparison cover the whole
    // struct, including fields this test never sets, such as iy and iff.
    z80.pc = before.pc;
    EXPECT_EQ(std::memcmp(&z80, &before, sizeof z80), 0) << op;
    EXPECT_EQ(flat.memory[0x4001], 0xA5) << op;
  }
}

// No index-page opcode costs nothing except the prefixes themselves, so an
// index-prefixed loop always uses up the budget.
TEST(IndexPage, OnlyPrefixesAreFree) {
  for (int op = 0; op < 256; ++op) {
    // CB counts as a prefix here because its cost depends on the opcode after the displacement: 23
    // for RLC, 20 for BIT.
    const bool prefix = op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD;
    EXPECT_EQ(cycles_index[op] == 0, prefix) << op;
  }
  // Both samples are the plain cost plus 4 for the prefix: NOP 4 + 4, JP nn 10 + 4.
  EXPECT_EQ(cycles_index[0x00], 8);
  EXPECT_EQ(cycles_index[0xC3], 14);
}

// DD 76 halts on the 76 byte; the interrupt returns past it.
TEST(IndexPage, PrefixedHaltResumesPastTheHalt) {
  flat_reset();
  flat_load(0x0100, {0xDD, 0x76});
  z80.pc = 0x0100;
  z80.sp = 0x8000;
  // FFFF asks for no interrupt, so the second slice begins still halted; 66, the Z80's
  // non-maskable interrupt address, then ends the halt.
  flat.answers = {0xFFFF, 0x66};
  flat.stop_after = 3;
  z80_run();
  EXPECT_EQ(flat.pcs_at_end[0], 0x0101);
  EXPECT_EQ(flat.pcs_at_end[1], 0x0101);
  // The pushed return address is 0102, low byte at the lower address, one past the 76 at 0101.
  EXPECT_EQ(flat.memory[0x7FFE], 0x02);
  EXPECT_EQ(flat.memory[0x7FFF], 0x01);
}

}  // namespace
