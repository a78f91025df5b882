// Placeholder until the processor core lands.
#include "z80/z80.h"

Z80State z80;

void z80_reset() {}
uint16_t z80_run() { return z80.pc; }
void z80_interrupt(uint16_t) {}
// Ignores the record and sets all 52 bytes to zero, so out holds nothing indeterminate afterwards.
void z80_serialise(const Z80State&, uint8_t out[kZ80StateSize]) {
  for (int i = 0; i < kZ80StateSize; ++i) out[i] = 0;
}
void z80_deserialise(const uint8_t[kZ80StateSize], Z80State&) {}
