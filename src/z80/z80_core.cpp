// Z80 processor core: register record, run loop and interrupt acceptance.
//
// Models one Zilog Z80 whose time is counted in slices: the machine sets
// `period` (T-states per slice), every instruction subtracts its cost from
// `budget`, and when the budget reaches zero or below the core calls
// z80_slice_end(), reloads the budget from `period` (an overshoot is
// dropped) and acts on the answer: 0xFFFF nothing, 0xFFFE stop, 0x66
// non-maskable interrupt, anything else a maskable request. Interrupts are
// therefore taken only between slices. Memory and ports go through the
// z80_read/z80_write/z80_in/z80_out callbacks; ports are 8-bit numbers
// zero-extended (no high address byte). The instruction pages are built
// for two buses (z80_internal.h); each slice runs on the one that
// z80_plain_reads names.
//
// Known deviations from the chip: R is not counted per fetch (LD A,R derives
// a value from the slice position instead); IFF2 is replaced by the IFF1
// copy taken at interrupt acceptance; EI takes effect at once; interrupt
// acceptance costs no T-states and mode 0 jumps to the request value instead
// of executing it; undocumented flag bits 5 and 3 are kept at 0 or carried
// over except through DAA; undocumented ED encodings and DD/FD CB forms other
// than (IX+d) operations cost nothing. An index-prefixed opcode that runs
// as its unprefixed instruction costs 4 plus that instruction's cost.
#include "z80/bytes.h"
#include "z80/z80_internal.h"

Z80State z80;
bool z80_plain_reads = false;

using namespace z80core;

void z80_reset() {
  z80.pc = 0;
  z80.sp = 0xF000;
  z80.af = z80.bc = z80.de = z80.hl = 0;
  z80.ix = z80.iy = 0;
  z80.af2 = z80.bc2 = z80.de2 = z80.hl2 = 0;
  z80.iff = 0;
  z80.i = 0;
  z80.budget = z80.period;
  z80.reserved40 = 0xFFFF;
}

namespace {

// One opcode read, one indexed dispatch; the entry charges its cost.
template <class B>
inline void execute_one() {
  const uint8_t op = fetch<B>();
  MainPage<B>::handlers[op]();
}

// One slice on bus B: instructions until the budget is used up.
template <class B>
void run_slice() {
  do {
    execute_one<B>();
  } while (z80.budget > 0);
}

}  // namespace

void z80_step() {
  if (z80_plain_reads)
    execute_one<PlainBus>();
  else
    execute_one<WatchedBus>();
}

uint16_t z80_run() {
  for (;;) {
    if (z80_plain_reads)
      run_slice<PlainBus>();
    else
      run_slice<WatchedBus>();
    const uint16_t answer = z80_slice_end();
    z80.budget = z80.period;
    if (answer == kZ80StopRun) return z80.pc;
    if (answer != kZ80NoInterrupt) z80_interrupt(answer);
  }
}

void z80_interrupt(uint16_t request) {
  const bool enabled = z80.iff & kIffEnabled;
  if (!enabled && request != kZ80Nmi) return;
  // IFF1 is cleared and remembered for RETN.
  z80.iff = static_cast<uint8_t>((z80.iff & kIffKeptOnInterrupt) | (enabled ? kIffSaved : 0));
  if (z80.iff & kIffHalted) {
    ++z80.pc;
    z80.iff = static_cast<uint8_t>(z80.iff & ~kIffHalted);
  }
  push(z80.pc);
  if (request == kZ80Nmi) {
    z80.pc = kZ80Nmi;
  } else if (z80.iff & kIffMode2) {
    z80.pc = read16<WatchedBus>(static_cast<uint16_t>((z80.i << 8) | (request & 0xFF)));
  } else if (z80.iff & kIffMode1) {
    z80.pc = 0x38;
  } else {
    z80.pc = request;
  }
}

void z80_serialise(const Z80State& s, uint8_t out[kZ80StateSize]) {
  const uint16_t words[12] = {s.af, s.bc, s.de,  s.hl,  s.ix,  s.iy,
                              s.pc, s.sp, s.af2, s.bc2, s.de2, s.hl2};
  for (int i = 0; i < 12; ++i) put_le16(out + 2 * i, words[i]);
  out[24] = s.iff;
  out[25] = s.i;
  out[26] = s.r;
  out[27] = s.reserved27;
  put_le32(out + 28, static_cast<uint32_t>(s.period));
  put_le32(out + 32, static_cast<uint32_t>(s.budget));
  put_le32(out + 36, s.reserved36);
  put_le16(out + 40, s.reserved40);
  out[42] = s.reserved42;
  out[43] = s.reserved43;
  for (int i = 0; i < 8; ++i) out[44 + i] = s.reserved44[i];
}

void z80_deserialise(const uint8_t in[kZ80StateSize], Z80State& s) {
  uint16_t* words[12] = {&s.af, &s.bc, &s.de,  &s.hl,  &s.ix,  &s.iy,
                         &s.pc, &s.sp, &s.af2, &s.bc2, &s.de2, &s.hl2};
  for (int i = 0; i < 12; ++i) *words[i] = get_le16(in + 2 * i);
  s.iff = in[24];
  s.i = in[25];
  s.r = in[26];
  s.reserved27 = in[27];
  s.period = static_cast<int32_t>(get_le32(in + 28));
  s.budget = static_cast<int32_t>(get_le32(in + 32));
  s.reserved36 = get_le32(in + 36);
  s.reserved40 = get_le16(in + 40);
  s.reserved42 = in[42];
  s.reserved43 = in[43];
  for (int i = 0; i < 8; ++i) s.reserved44[i] = in[44 + i];
}
