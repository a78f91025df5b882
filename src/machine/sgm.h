// Super Game Module: 32 KB of RAM that can take the place of the empty
// space at 0x2000-0x7FFF and of the BIOS at 0x0000-0x1FFF, and an AY-3-8910
// sound chip (ay_chip.h), on ports 0x50-0x53 and 0x60-0x7F.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/state_sections.h"

constexpr int kSgmRamSize = 0x8000;
constexpr int kSgmBiosSize = 0x2000;
constexpr int kConsoleRamSize = 0x400;

struct SgmState {
  bool present;      // the module is plugged in (the setting); off: the console alone
  bool upper_ram;    // port 0x53 bit 0: RAM at 0x2000-0x7FFF
  bool lower_ram;    // port 0x7F bit 1 clear: RAM at 0x0000-0x1FFF instead of the BIOS
  uint8_t* ram;      // the module's RAM where it is not mapped (32 KB)
  uint8_t* bios;     // the BIOS while RAM is mapped in its place (8 KB)
  uint8_t* console;  // the console's 1 KB while the module's RAM covers it
  bool linear[4];    // per 8 KB block below 0x8000: writes go straight to memory
  // A port of the module has been used since start-up (or since a state
  // that had the module's sections): until then its RAM holds what it held
  // at start-up and its sound chip is as a reset leaves it, so a state need
  // not carry them.
  bool used;
};

extern SgmState sgm;

// At machine start-up (alloc_machine): the module's memory, once; false when
// it cannot be had. sgm_free at the end.
bool sgm_alloc();
void sgm_free();
// Plugs the module in or out (the setting); takes effect at the next reset.
void sgm_set_present(bool present);
// Machine reset: the BIOS mapped, the RAM off, the sound chip reset.
void sgm_reset();

// Ports, for z80_in / z80_out: true when the module answers the port.
bool sgm_out(uint16_t port, uint8_t value);
bool sgm_in(uint16_t port, uint8_t* value);

// Save-state sections: "SGMR" the module's RAM and port bits, "AY38" its
// sound chip, "SNPL" the console chip's playing state.
extern const StateSectionKind kSgmMemorySection;
extern const StateSectionKind kAySection;
extern const StateSectionKind kPsgPlaySection;
