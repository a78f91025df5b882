// Unprefixed and CB pages: flags, operands and T-state costs.
#include "z80/flat_machine.h"

namespace {

// Checks the unprefixed and CB instruction pages. Two tables of rows go through flat_run_case,
// which compares registers, flags, memory and cost; the remaining tests set up z80 and flat by
// hand, step once or twice and look at port traffic, PC or memory. Flag values are exact, so a row
// can be worked out on paper: 7F + 01 = 80 sets sign (80), half carry (10) and overflow (04),
// giving F=94. Arithmetic results leave bits 5 and 3 of F clear, as CP of 30 with 28 shows: the
// difference is 08, yet F is only 12.
const InstrCase kMainCases[] = {
    {"NOP", {0x00}, "", "", 4},
    {"ADD A,B overflow", {0x80}, "A=7F B=01 F=00", "A=80 F=94", 4},
    {"ADD A,n carry", {0xC6, 0x01}, "A=FF F=00", "A=00 F=51", 7},
    {"ADC A,(HL)", {0x8E}, "A=0F HL=4000 (4000)=00 F=01", "A=10 F=10", 7},
    {"SUB B borrow", {0x90}, "A=00 B=01 F=00", "A=FF F=93", 4},
    {"SBC A,n", {0xDE, 0x01}, "A=02 F=01", "A=00 F=42", 7},
    {"CP B leaves 5 and 3 clear", {0xB8}, "A=30 B=28 F=00", "A=30 F=12", 4},
    {"AND n", {0xE6, 0x0F}, "A=F0 F=00", "A=00 F=54", 7},
    {"XOR A", {0xAF}, "A=5A F=FF", "A=00 F=44", 4},
    {"OR (HL)", {0xB6}, "A=01 HL=4000 (4000)=02 F=00", "A=03 F=04", 7},
    {"INC A keeps C", {0x3C}, "A=7F F=01", "A=80 F=95", 4},
    {"DEC A clears 5 and 3", {0x3D}, "A=80 F=28", "A=7F F=16", 4},
    {"INC (HL)", {0x34}, "HL=4000 (4000)=0F F=00", "(4000)=10 F=10", 11},
    {"DEC (HL)", {0x35}, "HL=4000 (4000)=01 F=01", "(4000)=00 F=43", 11},
    {"DAA after add", {0x27}, "A=3C F=00", "A=42 F=14", 4},
    {"DAA wraps", {0x27}, "A=9A F=00", "A=00 F=55", 4},
    {"DAA after subtract", {0x27}, "A=0F F=02", "A=09 F=0E", 4},
    {"SCF", {0x37}, "F=FE", "F=ED", 4},
    {"CCF sets C", {0x3F}, "F=FE", "F=ED", 4},
    {"CCF moves C to H", {0x3F}, "F=01", "F=10", 4},
    {"CPL", {0x2F}, "A=5A F=00", "A=A5 F=12", 4},
    {"RLCA", {0x07}, "A=81 F=FF", "A=03 F=ED", 4},
    {"RRCA", {0x0F}, "A=01 F=00", "A=80 F=01", 4},
    {"RLA", {0x17}, "A=80 F=00", "A=00 F=01", 4},
    {"RRA", {0x1F}, "A=00 F=01", "A=80 F=00", 4},
    {"ADD HL,BC half carry", {0x09}, "HL=0FFF BC=0001 F=FF", "HL=1000 F=FC", 11},
    {"ADD HL,BC carry", {0x09}, "HL=FFFF BC=0001 F=00", "HL=0000 F=11", 11},
    {"ADD HL,HL", {0x29}, "HL=8000 F=00", "HL=0000 F=01", 11},
    {"LD BC,nn", {0x01, 0x34, 0x12}, "", "BC=1234", 10},
    {"LD SP,nn", {0x31, 0x00, 0xC0}, "", "SP=C000", 10},
    {"LD (BC),A", {0x02}, "A=77 BC=4000", "(4000)=77", 7},
    {"LD A,(DE)", {0x1A}, "DE=4000 (4000)=66", "A=66", 7},
    {"LD (nn),HL", {0x22, 0x00, 0x40}, "HL=1234", "(4000)=34 (4001)=12", 16},
    {"LD HL,(nn)", {0x2A, 0xFF, 0xFF}, "(FFFF)=34 (0000)=12", "HL=1234", 16},
    {"LD (nn),A", {0x32, 0x00, 0x40}, "A=9C", "(4000)=9C", 13},
    {"LD A,(nn)", {0x3A, 0x00, 0x40}, "(4000)=9C", "A=9C", 13},
    {"INC BC wraps", {0x03}, "BC=FFFF F=00", "BC=0000 F=00", 6},
    {"DEC SP", {0x3B}, "SP=0000", "SP=FFFF", 6},
    {"LD B,n", {0x06, 0x42}, "", "B=42", 7},
    {"LD (HL),n", {0x36, 0x42}, "HL=4000", "(4000)=42", 10},
    {"LD D,E", {0x53}, "E=99", "D=99", 4},
    {"LD L,(HL)", {0x6E}, "HL=4000 (4000)=12", "HL=4012", 7},
    {"LD (HL),H", {0x74}, "HL=4000", "(4000)=40", 7},
    {"EX AF,AF'", {0x08}, "AF=1234 AF'=5678", "AF=5678 AF'=1234", 4},
    {"EXX", {0xD9}, "BC=1 DE=2 HL=3 BC'=4 DE'=5 HL'=6", "BC=4 DE=5 HL=6 BC'=1 DE'=2 HL'=3", 4},
    {"EX DE,HL", {0xEB}, "DE=1111 HL=2222", "DE=2222 HL=1111", 4},
    {"EX (SP),HL",
     {0xE3},
     "SP=4000 HL=1234 (4000)=78 (4001)=56",
     "HL=5678 (4000)=34 (4001)=12 SP=4000",
     19},
    {"LD SP,HL", {0xF9}, "HL=4321", "SP=4321", 6},
    {"PUSH BC", {0xC5}, "SP=4002 BC=1234", "SP=4000 (4001)=12 (4000)=34", 11},
    {"PUSH at SP 0 wraps", {0xD5}, "SP=0000 DE=1234", "SP=FFFE (FFFF)=12 (FFFE)=34", 11},
    {"POP AF", {0xF1}, "SP=4000 (4000)=FF (4001)=01", "AF=01FF SP=4002", 10},
    {"JP nn", {0xC3, 0x34, 0x12}, "", "", 10, 0x1234},
    {"JP NZ taken", {0xC2, 0x34, 0x12}, "F=00", "", 10, 0x1234},
    {"JP NZ not taken", {0xC2, 0x34, 0x12}, "F=40", "", 10},
    {"JP PE taken", {0xEA, 0x34, 0x12}, "F=04", "", 10, 0x1234},
    {"JP M not taken", {0xFA, 0x34, 0x12}, "F=00", "", 10},
    {"JP (HL)", {0xE9}, "HL=2000", "", 4, 0x2000},
    {"JR forward", {0x18, 0x05}, "", "", 12, 0x1007},
    {"JR back to itself", {0x18, 0xFE}, "", "", 12, 0x1000},
    {"JR NZ taken", {0x20, 0x10}, "F=00", "", 12, 0x1012},
    {"JR NZ not taken", {0x20, 0x10}, "F=40", "", 7},
    {"JR C taken", {0x38, 0x80}, "F=01", "", 12, 0x1002 - 0x80},
    {"DJNZ taken", {0x10, 0xFE}, "B=02", "B=01", 13, 0x1000},
    {"DJNZ falls through", {0x10, 0xFE}, "B=01", "B=00", 8},
    {"DJNZ from 0 loops", {0x10, 0xFE}, "B=00", "B=FF", 13, 0x1000},
    {"CALL nn", {0xCD, 0x00, 0x20}, "SP=4000", "SP=3FFE (3FFF)=10 (3FFE)=03", 17, 0x2000},
    {"CALL NZ taken", {0xC4, 0x00, 0x20}, "SP=4000 F=00", "SP=3FFE (3FFE)=03", 17, 0x2000},
    {"CALL NZ not taken", {0xC4, 0x00, 0x20}, "SP=4000 F=40", "SP=4000", 10},
    {"RET", {0xC9}, "SP=4000 (4000)=34 (4001)=12", "SP=4002", 10, 0x1234},
    {"RET Z taken", {0xC8}, "SP=4000 (4000)=34 (4001)=12 F=40", "SP=4002", 11, 0x1234},
    {"RET Z not taken", {0xC8}, "SP=4000 F=00", "SP=4000", 5},
    {"RET P taken", {0xF0}, "SP=4000 (4000)=34 (4001)=12 F=00", "", 11, 0x1234},
    {"RST 38", {0xFF}, "SP=4000", "SP=3FFE (3FFF)=10 (3FFE)=01", 11, 0x38},
    {"RST 08", {0xCF}, "SP=4000", "SP=3FFE", 11, 0x08},
    {"DI", {0xF3}, "IFF=43", "IFF=42", 4},
    {"EI", {0xFB}, "IFF=00", "IFF=01", 4},
    {"HALT", {0x76}, "", "IFF=80 BUDGET=0", 1000, 0x1000},
};

// Jump offsets count from the byte after the instruction, and row code sits at 1000: JR 05 ends at
// 1000 + 2 + 5 = 1007, and JR C with 80 ends at 1002 - 80 = 0F82. In the same way CALL pushes 1003
// and RST pushes 1001.
TEST(MainPage, Instructions) {
  for (const auto& c : kMainCases) flat_run_case(c);
}

TEST(MainPage, PortInstructionsUseTheEightBitNumber) {
  flat_reset();
  // IN A,(98) at address 0, then OUT (BE),A at address 2, one step each.
  flat_load(0, {0xDB, 0x98, 0xD3, 0xBE});
  flat.port_values[0x98] = 0x5A;
  // A=12 differs from the port's 5A, so the load is visible, and F=FF would show any flag that IN
  // cleared.
  z80.af = 0x12FF;
  EXPECT_EQ(flat_step(), 11);
  EXPECT_EQ(z80.af, 0x5AFF);  // IN A,(n) leaves F alone
  // Asserted rather than expected, because the next line indexes the first entry.
  ASSERT_EQ(flat.inputs.size(), 1u);
  EXPECT_EQ(flat.inputs[0].port, 0x98);
  EXPECT_EQ(flat_step(), 11);
  ASSERT_EQ(flat.outputs.size(), 1u);
  EXPECT_EQ(flat.outputs[0].port, 0xBE);
  // OUT sends the 5A that IN has just loaded, not the 12 that A began with.
  EXPECT_EQ(flat.outputs[0].value, 0x5A);
}

// Conditional JP, CALL and JR that fail never read their operand bytes.
TEST(MainPage, FailedConditionsSkipOperands) {
  // JP NZ, CALL NZ and JR NZ, the first two with a two-byte operand and the last with one byte.
  for (uint8_t op : {0xC2, 0xC4, 0x20}) {
    flat_reset();
    flat_load(0, {op});
    z80.af = 0x0040;  // Z set: NZ fails
    flat_step();
    // PC must still step over the operand: opcode plus one byte for JR, plus two for JP and CALL.
    // The cast makes a failure print a number, since a uint8_t would print as a character.
    EXPECT_EQ(z80.pc, op == 0x20 ? 2 : 3) << int(op);
  }
}

// Rotates and shifts put the bit that falls out into carry: RLC of 81 gives 03 with F=05, carry
// plus even parity. RL brings the old carry in at bit 0, so 80 with carry set becomes 01 with
// carry set. BIT keeps carry, sets half carry and clears N: for a set bit FF becomes BD, and for a
// clear bit 0 a starting F of 01 becomes 51.
const InstrCase kCbCases[] = {
    {"RLC B", {0xCB, 0x00}, "B=81 F=00", "B=03 F=05", 8},
    {"RRC C", {0xCB, 0x09}, "C=01 F=00", "C=80 F=81", 8},
    {"RL D through carry", {0xCB, 0x12}, "D=80 F=01", "D=01 F=01", 8},
    {"RR E", {0xCB, 0x1B}, "E=01 F=00", "E=00 F=45", 8},
    {"SLA H", {0xCB, 0x24}, "H=C0 F=00", "H=80 F=81", 8},
    {"SRA L keeps sign", {0xCB, 0x2D}, "L=81 F=00", "L=C0 F=85", 8},
    {"SLL A sets bit 0", {0xCB, 0x37}, "A=80 F=00", "A=01 F=01", 8},
    {"SRL A", {0xCB, 0x3F}, "A=01 F=FF", "A=00 F=45", 8},
    {"RLC (HL)", {0xCB, 0x06}, "HL=4000 (4000)=80", "(4000)=01 F=01", 15},
    {"BIT 7,A set", {0xCB, 0x7F}, "A=80 F=FF", "F=BD", 8},
    {"BIT 7,A clear", {0xCB, 0x7F}, "A=00 F=00", "F=50", 8},
    {"BIT 0,(HL)", {0xCB, 0x46}, "HL=4000 (4000)=FE F=01", "F=51 (4000)=FE", 12},
    {"RES 3,(HL)", {0xCB, 0x9E}, "HL=4000 (4000)=FF F=00", "(4000)=F7 F=00", 15},
    {"SET 7,B", {0xCB, 0xF8}, "B=00 F=00", "B=80 F=00", 8},
    {"RES 0,A", {0xCB, 0x87}, "A=FF", "A=FE", 8},
};

TEST(CbPage, Instructions) {
  for (const auto& c : kCbCases) flat_run_case(c);
}

// Every CB opcode: register forms cost 8, (HL) forms 15 and BIT b,(HL) 12,
// and only the (HL) forms other than BIT write memory.
TEST(CbPage, EveryOpcodeCostAndMemoryUse) {
  for (int op = 0; op < 256; ++op) {
    // A fresh machine for each opcode, so that one opcode's result cannot affect the next one's
    // cost or memory check.
    flat_reset();
    flat_load(0, {0xCB, static_cast<uint8_t>(op)});
    z80.hl = 0x4000;
    // HL points here for every opcode; 5A is 01011010 in binary, a mix of set and clear bits.
    flat.memory[0x4000] = 0x5A;
    // The low three bits of a CB opcode pick the operand, and 6 stands for (HL).
    const bool mem = (op & 7) == 6;
    // 40 to 7F are the BIT opcodes, which read their operand but do not write it back.
    const bool bit = op >= 0x40 && op < 0x80;
    // For example 00 (RLC B) costs 8, 46 (BIT 0,(HL)) costs 12 and 06 (RLC (HL)) costs 15.
    EXPECT_EQ(flat_step(), mem ? (bit ? 12 : 15) : 8) << op;
    EXPECT_EQ(z80.pc, 2) << op;
    // The writing forms are left out because their result varies: RES 0 leaves 5A as it is, while
    // SET 0 makes it 5B.
    if (!mem || bit) {
      EXPECT_EQ(flat.memory[0x4000], 0x5A) << op;
    }
  }
}

}  // namespace
