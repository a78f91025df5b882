// Placeholder until the sound chip model lands.
#include "machine/psg.h"

PsgState psg;

void psg_write(uint8_t) {}
void psg_sync(int) {}
void psg_reset(PsgChangeCallback on_change) { psg = PsgState{}; psg.on_change = on_change; }
void psg_serialise(const PsgState&, uint8_t out[kPsgStateSize]) {
  for (int i = 0; i < kPsgStateSize; ++i) out[i] = 0;
}
void psg_deserialise(const uint8_t[kPsgStateSize], PsgState&) {}
