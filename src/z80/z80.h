// Z80 processor core: public interface.
//
// One global register record, `z80`, worked on by the core and read and
// written by the machine around it. The machine supplies the bus and timing
// callbacks declared at the end as plain functions; any program that
// defines them and links this library runs Z80 code.
#pragma once

#include <cstdint>

// 52-byte register record. Field offsets are part of the save-state format;
// use z80_serialise / z80_deserialise, never copy the struct's memory.
struct Z80State {
  uint16_t af, bc, de, hl;      // offsets 0, 2, 4, 6 (low register first)
  uint16_t ix, iy, pc, sp;      // 8, 10, 12, 14
  uint16_t af2, bc2, de2, hl2;  // 16, 18, 20, 22
  uint8_t iff;  // 24: bit0 IFF1, bit1 IM1, bit2 IM2, bit6 IFF1 at last interrupt, bit7 halted
  uint8_t i;    // 25
  uint8_t r;    // 26
  uint8_t reserved27;     // 27: 0
  int32_t period;         // 28: T-states per slice
  int32_t budget;         // 32: T-states left in this slice
  uint32_t reserved36;    // 36: 0
  uint16_t reserved40;    // 40: 0xFFFF after z80_reset
  uint8_t reserved42;     // 42: 0, cleared by start-up
  uint8_t reserved43;     // 43: 0, cleared by start-up
  uint8_t reserved44[8];  // 44: 0
};

constexpr int kZ80StateSize = 52;

// Bits of Z80State::iff.
constexpr uint8_t kIffEnabled = 0x01;  // IFF1: maskable interrupts accepted
constexpr uint8_t kIffMode1 = 0x02;    // interrupt mode 1 (RST 38h)
constexpr uint8_t kIffMode2 = 0x04;    // interrupt mode 2 (vector table at I)
constexpr uint8_t kIffSaved = 0x40;    // IFF1 as it was when the last interrupt came (RETN)
constexpr uint8_t kIffHalted = 0x80;   // stopped at a HALT
// What an accepted interrupt keeps: the modes, HALT and bits 3-4; IFF1,
// bit 5 and the saved IFF1 are replaced.
constexpr uint8_t kIffKeptOnInterrupt = 0x9E;

// Answers of z80_slice_end, which z80_run hands to z80_interrupt unless
// they say otherwise.
constexpr uint16_t kZ80NoInterrupt = 0xFFFF;  // run on
constexpr uint16_t kZ80StopRun = 0xFFFE;      // z80_run returns
constexpr uint16_t kZ80Nmi = 0x66;            // non-maskable interrupt (to 0x0066)

extern Z80State z80;

// Set by the machine while no memory read has an effect beyond its value
// (no read selects a bank): the core then reads through z80_read_plain, the
// cheaper callback. Clear (the default), every read goes through z80_read.
// z80_run looks at it before every slice, so a change takes effect at the
// next slice at the latest.
extern bool z80_plain_reads;

void z80_reset();
uint16_t z80_run();
void z80_interrupt(uint16_t request);
// Executes exactly one instruction at PC and charges its cost to `budget`,
// without the end-of-slice test (a repeating block instruction still loops
// until it finishes or the budget runs out). For tools and tests; the run
// loop does the same for each instruction.
void z80_step();

// Little-endian image of the record, 52 bytes, in the offsets above.
void z80_serialise(const Z80State& s, uint8_t out[kZ80StateSize]);
void z80_deserialise(const uint8_t in[kZ80StateSize], Z80State& s);

// Supplied by the machine. z80_read_plain must return what z80_read would
// whenever z80_plain_reads is set; it is called only then.
uint8_t z80_read(uint16_t address);
uint8_t z80_read_plain(uint16_t address);
void z80_write(uint16_t address, uint8_t value);
uint8_t z80_in(uint16_t port);
void z80_out(uint16_t port, uint8_t value);
uint16_t z80_slice_end();
