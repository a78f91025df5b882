// ED page: port I/O, 16-bit arithmetic, NEG, RRD/RLD, single and repeating
// block instructions, the system instructions and the undocumented encodings.
#include "z80/flat_machine.h"

namespace {

// Each row goes through flat_run_case: code at 0x1000, registers set from the first text, one
// step, then the second text, the cost and the PC checked. All numbers in the texts are hex, and a
// register missing from the second text is not checked. In the LD A,R row BUDGET=64 is 100; the 9
// T-states leave 91, R goes to 0x11, and A becomes 17 - 91 = -74, which is 0xB6. RETN copies IFF
// bit 6 into bit 0 (40 gives 41, 03 gives 02), while RETI leaves IFF alone.
const InstrCase kEdCases[] = {
    {"NEG 80", {0xED, 0x44}, "A=80 F=00", "A=80 F=87", 8},
    {"NEG 00", {0xED, 0x44}, "A=00 F=00", "A=00 F=42", 8},
    {"NEG 01", {0xED, 0x44}, "A=01 F=00", "A=FF F=93", 8},
    {"SBC HL,DE overflow", {0xED, 0x52}, "HL=8000 DE=0001 F=00", "HL=7FFF F=16", 15},
    {"SBC HL,HL with carry", {0xED, 0x62}, "HL=1234 F=01", "HL=FFFF F=93", 15},
    {"ADC HL,BC overflow", {0xED, 0x4A}, "HL=7FFF BC=0001 F=00", "HL=8000 F=94", 15},
    {"ADC HL,SP to zero", {0xED, 0x7A}, "HL=FFFF SP=0000 F=01", "HL=0000 F=51", 15},
    {"LD (nn),BC", {0xED, 0x43, 0x00, 0x40}, "BC=1234", "(4000)=34 (4001)=12", 20},
    {"LD SP,(nn)", {0xED, 0x7B, 0x00, 0x40}, "(4000)=78 (4001)=56", "SP=5678", 20},
    {"LD (nn),HL long form", {0xED, 0x63, 0x00, 0x40}, "HL=ABCD", "(4000)=CD (4001)=AB", 20},
    {"LD HL,(nn) long form", {0xED, 0x6B, 0x00, 0x40}, "(4000)=CD (4001)=AB", "HL=ABCD", 20},
    {"RLD", {0xED, 0x6F}, "A=12 HL=4000 (4000)=34 F=00", "A=13 (4000)=42 F=00", 18},
    {"RRD", {0xED, 0x67}, "A=12 HL=4000 (4000)=34 F=00", "A=14 (4000)=23 F=04", 18},
    {"RRD keeps C", {0xED, 0x67}, "A=00 HL=4000 (4000)=00 F=01", "A=00 F=45", 18},
    {"LDI last",
     {0xED, 0xA0},
     "HL=4000 DE=5000 BC=0001 (4000)=77 F=FF",
     "(5000)=77 HL=4001 DE=5001 BC=0000 F=E9",
     16},
    {"LDI more", {0xED, 0xA0}, "HL=4000 DE=5000 BC=0002 F=00", "BC=0001 F=04", 16},
    {"LDD",
     {0xED, 0xA8},
     "HL=4000 DE=5000 BC=0002 (4000)=77",
     "(5000)=77 HL=3FFF DE=4FFF BC=0001",
     16},
    {"CPI match", {0xED, 0xA1}, "A=42 HL=4000 BC=0002 (4000)=42 F=01", "HL=4001 BC=0001 F=47", 16},
    {"CPD last, no match",
     {0xED, 0xA9},
     "A=10 HL=4000 BC=0001 (4000)=01 F=00",
     "HL=3FFF BC=0000 F=12",
     16},
    {"CPI half borrow", {0xED, 0xA1}, "A=10 HL=4000 BC=0003 (4000)=01 F=00", "F=16", 16},
    {"RETN restores IFF1",
     {0xED, 0x45},
     "SP=4000 (4000)=34 (4001)=12 IFF=40",
     "IFF=41 SP=4002",
     14,
     0x1234},
    {"RETN clears IFF1", {0xED, 0x45}, "SP=4000 IFF=03", "IFF=02", 14, 0x0000},
    {"RETI", {0xED, 0x4D}, "SP=4000 (4000)=34 (4001)=12 IFF=40", "IFF=40 SP=4002", 14, 0x1234},
    {"IM 1", {0xED, 0x56}, "IFF=C5", "IFF=C3", 8},
    {"IM 2", {0xED, 0x5E}, "IFF=43", "IFF=45", 8},
    {"IM 0", {0xED, 0x46}, "IFF=45", "IFF=41", 8},
    {"IM other encoding", {0xED, 0x4E}, "IFF=45", "IFF=45", 0},
    {"LD I,A", {0xED, 0x47}, "A=9A", "I=9A", 9},
    {"LD A,I with IFF1", {0xED, 0x57}, "I=80 F=FF IFF=01", "A=80 F=85", 9},
    {"LD A,I without IFF1", {0xED, 0x57}, "I=00 F=00 IFF=40", "A=00 F=40", 9},
    {"LD A,R", {0xED, 0x5F}, "R=10 BUDGET=64 F=01 IFF=00", "R=11 A=B6 F=81", 9},
    {"LD R,A", {0xED, 0x4F}, "A=77 R=00", "R=77", 9},
    {"ED 4C is no NEG", {0xED, 0x4C}, "A=01 F=00", "A=01 F=00", 0},
    {"ED 00", {0xED, 0x00}, "A=01 F=00", "A=01 F=00", 0},
    {"ED 71 writes nothing", {0xED, 0x71}, "", "", 0},
    {"ED FF", {0xED, 0xFF}, "", "", 0},
    {"ED ED 44 runs NEG", {0xED, 0xED, 0x44}, "A=01", "A=01", 0, 0x1001},
};

TEST(EdPage, Instructions) {
  for (const auto& c : kEdCases) flat_run_case(c);
}

// ED ED is consumed one byte at a time: the first step is free and leaves PC on the second ED,
// which then acts as the prefix of 44. The free step must not touch A, so NEG still sees 01 and
// gives FF.
TEST(EdPage, EdEdThenNeg) {
  flat_reset();
  flat_load(0, {0xED, 0xED, 0x44});
  z80.af = 0x0100;
  EXPECT_EQ(flat_step(), 0);
  EXPECT_EQ(flat_step(), 8);
  EXPECT_EQ(z80.af >> 8, 0xFF);
  EXPECT_EQ(z80.pc, 3);
}

// Every encoding the page leaves undefined: no effect, no cost, PC + 2.
TEST(EdPage, UndefinedEncodingsDoNothing) {
  std::vector<int> ops;
  for (int op = 0x00; op <= 0x3F; ++op) ops.push_back(op);
  // Between 40 and 7F defined and undefined encodings are mixed, so the undefined ones are listed
  // by hand.
  for (int op : {0x4C, 0x54, 0x5C, 0x64, 0x6C, 0x74, 0x7C, 0x55, 0x5D, 0x65, 0x6D,
                 0x75, 0x7D, 0x4E, 0x66, 0x6E, 0x76, 0x7E, 0x71, 0x77, 0x7F})
    ops.push_back(op);
  for (int op = 0x80; op <= 0xFF; ++op) {
    // Picks out the block instructions A0-A3, A8-AB, B0-B3 and B8-BB; A4, for example, has low
    // bits 4 and stays in the list. ED is left out as well because it moves PC by one, not two.
    const bool block = op >= 0xA0 && op < 0xC0 && (op & 7) <= 3;
    if (!block && op != 0xED) ops.push_back(op);
  }
  for (int op : ops) {
    flat_reset();
    flat_load(0, {0xED, static_cast<uint8_t>(op)});
    z80.af = 0x1234;
    z80.bc = 0x0203;
    z80.hl = 0x4000;
    z80.de = 0x5000;
    // Mode 1 is selected here, so an encoding that wrongly acted as IM 0 or IM 2 would change the
    // byte.
    z80.iff = 0x43;
    const Z80State before = z80;
    EXPECT_EQ(flat_step(), 0) << op;
    EXPECT_EQ(z80.pc, 2) << op;
    // With PC put back, the comparison covers the whole record, so R and the budget must not have
    // moved either.
    z80.pc = before.pc;
    EXPECT_EQ(std::memcmp(&z80, &before, sizeof z80), 0) << op;
    EXPECT_TRUE(flat.inputs.empty() && flat.outputs.empty()) << op;
  }
}

TEST(EdPage, InReadsPortC) {
  flat_reset();
  flat_load(0, {0xED, 0x40, 0xED, 0x70});
  z80.bc = 0x1298;
  z80.af = 0x0001;
  flat.port_values[0x98] = 0x81;
  EXPECT_EQ(flat_step(), 12);
  EXPECT_EQ(z80.bc, 0x8198);
  EXPECT_EQ(z80.af & 0xFF, 0x85);  // S, P/V (even), old C
  ASSERT_EQ(flat.inputs.size(), 1u);
  // The port is compared in full: it is C alone, 0x0098, without B's 0x12 in the high half.
  EXPECT_EQ(flat.inputs[0].port, 0x98);
  // ED 70 sets flags only.
  z80.bc = 0x0098;
  flat.port_values[0x98] = 0x00;
  EXPECT_EQ(flat_step(), 12);
  EXPECT_EQ(z80.bc, 0x0098);
  // A zero input gives Z and P/V (0x44), and the carry left by the first IN adds 0x01.
  EXPECT_EQ(z80.af, 0x0045);
}

TEST(EdPage, OutWritesPortC) {
  flat_reset();
  flat_load(0, {0xED, 0x79, 0xED, 0xAB});
  z80.af = 0x5500;
  z80.bc = 0x02BE;
  z80.hl = 0x4000;
  flat.memory[0x4000] = 0x66;
  EXPECT_EQ(flat_step(), 12);
  EXPECT_EQ(flat_step(), 16);  // OUTD
  ASSERT_EQ(flat.outputs.size(), 2u);
  EXPECT_EQ(flat.outputs[0].port, 0xBE);
  EXPECT_EQ(flat.outputs[0].value, 0x55);
  EXPECT_EQ(flat.outputs[1].port, 0xBE);
  EXPECT_EQ(flat.outputs[1].value, 0x66);
  EXPECT_EQ(z80.hl, 0x3FFF);
  EXPECT_EQ(z80.bc, 0x01BE);
  // Only N is set: B went from 2 to 1, so Z stays clear.
  EXPECT_EQ(z80.af & 0xFF, 0x02);
}

TEST(EdPage, IniFlags) {
  for (int b : {1, 2}) {
    flat_reset();
    flat_load(0, {0xED, 0xA2});
    z80.bc = static_cast<uint16_t>((b << 8) | 0x10);
    z80.hl = 0x4000;
    z80.af = 0x00FF;
    flat.port_values[0x10] = 0x3C;
    EXPECT_EQ(flat_step(), 16);
    EXPECT_EQ(flat.memory[0x4000], 0x3C);
    EXPECT_EQ(z80.hl, 0x4001);
    // F starts as FF, so this also shows that the other flags, carry included, are cleared. Z
    // follows B after the decrement: set for 1, clear for 2.
    EXPECT_EQ(z80.af & 0xFF, b == 1 ? 0x42 : 0x02);
  }
}

// ---- repeating block instructions ------------------------------------

struct BlockCase {
  const char* name;
  uint8_t op;
  const char* before;
  // T-states available before the step; decides whether the instruction finishes or suspends.
  int budget;
  const char* after;
  int cost;
  bool suspended;  // PC back on the ED byte
};

// An iteration that repeats costs 21 and the last one 16, so three take 3 * 21 - 5 = 58. A
// suspended instruction has no cheaper last iteration: from a budget of 50 LDIR goes to 29, 8 and
// -13 (FFFFFFF3), stops after three iterations and charges 63.
const BlockCase kBlockCases[] = {
    {"LDIR 3", 0xB0, "HL=4000 DE=5000 BC=0003 (4000)=1 (4001)=2 (4002)=3 F=FF", 1000,
     "HL=4003 DE=5003 BC=0000 (5000)=1 (5001)=2 (5002)=3 F=E9", 58, false},
    {"LDIR suspends", 0xB0, "HL=4000 DE=5000 BC=0064 (4002)=3 (4003)=4 F=13", 50,
     "HL=4003 DE=5003 BC=0061 (5002)=3 (5003)=0 F=05 BUDGET=FFFFFFF3", 63, true},
    {"LDDR 3", 0xB8, "HL=4002 DE=5002 BC=0003 (4000)=1 (4001)=2 (4002)=3 F=00", 1000,
     "HL=3FFF DE=4FFF BC=0000 (5000)=1 (5001)=2 (5002)=3 F=00", 58, false},
    {"LDDR suspends", 0xB8, "HL=4002 DE=5002 BC=0064 F=00", 50, "HL=3FFF DE=4FFF BC=0061 F=04", 63,
     true},
    {"CPIR match", 0xB1, "A=33 HL=4000 BC=0005 (4000)=11 (4001)=22 (4002)=33 F=00", 1000,
     "HL=4003 BC=0002 F=46", 58, false},
    {"CPIR no match", 0xB1, "A=FF HL=4000 BC=0005 F=01", 1000, "HL=4005 BC=0000 F=83", 100, false},
    {"CPDR suspends", 0xB9, "A=FF HL=4000 BC=0064 F=00", 50, "HL=3FFD BC=0061 F=86", 63, true},
    {"INIR 2", 0xB2, "BC=0220 HL=4000 F=01", 1000, "BC=0020 HL=4002 (4000)=5A (4001)=5A F=42", 37,
     false},
    {"INDR suspends", 0xBA, "BC=1020 HL=4000 F=00", 30, "BC=0E20 HL=3FFE F=02", 42, true},
    {"OTIR 3", 0xB3, "BC=0320 HL=4000 F=FF", 1000, "BC=0020 HL=4003 F=42", 58, false},
    {"OTDR 2", 0xBB, "BC=0220 HL=4001 F=00", 1000, "BC=0020 HL=3FFF F=42", 37, false},
};

TEST(EdPage, RepeatingBlocks) {
  for (const auto& c : kBlockCases) {
    flat_reset();
    flat_load(0x1000, {0xED, c.op});
    z80.pc = 0x1000;
    flat.port_values[0x20] = 0x5A;
    // Must come after flat_reset, which clears both registers and memory. The budget has its own
    // field and is set next.
    flat_regs(c.before, true, c.name);
    z80.budget = c.budget;
    // One step runs all the iterations the budget allows, not just one.
    EXPECT_EQ(flat_step(), c.cost) << c.name;
    // A suspended instruction leaves PC on its ED byte, so the next step fetches it again and
    // continues from the updated registers.
    EXPECT_EQ(z80.pc, c.suspended ? 0x1000 : 0x1002) << c.name;
    flat_regs(c.after, false, c.name);
  }
}

TEST(EdPage, OtirSendsBytesInOrder) {
  flat_reset();
  flat_load(0, {0xED, 0xB3});
  flat_load(0x4000, {7, 8, 9});
  z80.bc = 0x0320;
  z80.hl = 0x4000;
  // The budget of 1000 left by flat_reset covers all three iterations, so a single step is enough.
  flat_step();
  ASSERT_EQ(flat.outputs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(flat.outputs[i].port, 0x20);
    EXPECT_EQ(flat.outputs[i].value, 7 + i);
  }
}

// A block copy that spans slices carries on from its registers and the
// whole copy arrives; every slice is charged within one iteration.
TEST(EdPage, LdirAcrossSlices) {
  flat_reset();
  flat_load(0, {0xED, 0xB0, 0x76});
  // Neighbouring bytes differ, so an iteration lost or repeated at a slice boundary would show in
  // the copy.
  for (int i = 0; i < 300; ++i) flat.memory[0x4000 + i] = static_cast<uint8_t>(i * 7);
  z80.hl = 0x4000;
  z80.de = 0x6000;
  z80.bc = 300;
  z80.period = 228;
  // Setting the period alone would leave the first slice with the 1000 T-states that flat_reset
  // loaded.
  z80.budget = 228;
  // More slice ends than the 28 the copy needs, so the run cannot stop before it is complete.
  flat.stop_after = 40;
  z80_run();
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(flat.memory[0x6000 + i], static_cast<uint8_t>(i * 7)) << i;
  EXPECT_EQ(z80.bc, 0);
  // 228 = 10 * 21 + 18: each slice runs 11 iterations and ends at -3.
  // 300 iterations make 27 full slices and 3 more in the 28th, which goes
  // on to the HALT.
  ASSERT_GE(flat.budgets_at_end.size(), 28u);
  for (int s = 0; s < 27; ++s) {
    EXPECT_EQ(flat.budgets_at_end[s], -3) << s;
    EXPECT_EQ(flat.pcs_at_end[s], 0) << s;
  }
  // The last three iterations cost 58 of the 228, which leaves enough to reach the HALT in the
  // same slice.
  EXPECT_EQ(flat.pcs_at_end[27], 2);  // halted on the 76 byte
}

TEST(EdPage, BlockCountZeroWraps) {
  flat_reset();
  flat_load(0, {0xED, 0xB2});
  z80.bc = 0x0010;  // B = 0: 256 inputs
  z80.hl = 0x4000;
  // The 1000 from flat_reset would suspend INIR after 48 iterations.
  z80.budget = 100000;
  // B is decremented before it is tested, so 0 wraps to 255 and the loop runs 256 times: 255
  // iterations at 21 and the last at 16.
  EXPECT_EQ(flat_step(), 256 * 21 - 5);
  EXPECT_EQ(flat.inputs.size(), 256u);
  EXPECT_EQ(z80.hl, 0x4100);
}

}  // namespace
