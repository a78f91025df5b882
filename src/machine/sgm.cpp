// Super Game Module.
//
// Models: 32 KB of RAM and the AY-3-8910 (ay_chip.cpp) of the module.
// Port 0x53 bit 0 set puts the module's RAM at 0x2000-0x7FFF: 0x6000-0x7FFF
// is then 8 KB of linear RAM instead of the console's 1 KB mirrored eight
// times (whose contents are kept aside and come back when the bit is
// cleared). Port 0x7F bit 1 clear puts 8 KB of the module's RAM at
// 0x0000-0x1FFF in place of the BIOS; set brings the BIOS back. A reset
// returns both (BIOS mapped, no RAM); the RAM's contents survive it.
// Ports 0x50 (register select), 0x51 (write) and 0x52 (read) reach the AY.
//
// The address space stays one flat array (machine_memory): mapping the
// module's RAM copies it in and the covered contents out, which happens a
// handful of times per game, so a read stays a single array access and a
// write below 0x8000 costs one table lookup more.
//
// Choices where the module's behaviour is not documented:
// - Decode: 0x50-0x5F answer by their low two bits (0x54 selects like
//   0x50, ...), so 0x53's mirrors switch the RAM too; any of 0x60-0x7F swaps
//   the BIOS, as the console groups ports by their top three bits; 0x40-0x4F
//   stay as the console has them (nothing). Reading 0x50, 0x51 and 0x53
//   gives 0xFF.
// - Both bits act on their own: the BIOS can be swapped out with the RAM at
//   0x2000 off (one test program assumes otherwise; no software is known to
//   depend on either).
// - With the module unplugged (the setting) the machine is the console alone.
#include "machine/sgm.h"

#include <cstdlib>
#include <cstring>

#include "machine/audio.h"
#include "machine/audio_synth.h"
#include "machine/ay_chip.h"
#include "machine/memory.h"
#include "machine/psg_play.h"
#include "z80/bytes.h"

SgmState sgm = {true, false, false, nullptr, nullptr, nullptr, {false, false, false, false}, false};

namespace {

constexpr uint16_t kUpperStart = 0x2000;
constexpr uint16_t kConsoleRam = 0x6000;
constexpr int kUpperSize = 0x6000;
constexpr int kEmptySize = 0x4000;  // 0x2000-0x5FFF
constexpr int kMirrors = 8;
constexpr uint8_t kUpperBit = 0x01;   // port 0x53
constexpr uint8_t kBiosBit = 0x02;    // port 0x7F
constexpr uint8_t kFlagUpper = 0x01;  // section flags
constexpr uint8_t kFlagLower = 0x02;

bool is_ay_port(uint16_t port) { return (port & 0xF0) == 0x50; }
bool is_bios_port(uint16_t port) { return (port & 0xE0) == 0x60; }

void set_upper(bool on) {
  if (on == sgm.upper_ram) return;
  uint8_t* mm = machine_memory;
  if (on) {
    std::memcpy(sgm.console, mm + kConsoleRam, kConsoleRamSize);
    std::memcpy(mm + kUpperStart, sgm.ram + kUpperStart, kUpperSize);
  } else {
    std::memcpy(sgm.ram + kUpperStart, mm + kUpperStart, kUpperSize);
    std::memset(mm + kUpperStart, 0xFF, kEmptySize);
    for (int m = 0; m < kMirrors; ++m)
      std::memcpy(mm + kConsoleRam + m * kConsoleRamSize, sgm.console, kConsoleRamSize);
  }
  sgm.upper_ram = on;
  sgm.linear[1] = sgm.linear[2] = sgm.linear[3] = on;
}

void set_lower(bool on) {
  if (on == sgm.lower_ram) return;
  uint8_t* mm = machine_memory;
  if (on) {
    std::memcpy(sgm.bios, mm, kSgmBiosSize);
    std::memcpy(mm, sgm.ram, kSgmBiosSize);
  } else {
    std::memcpy(sgm.ram, mm, kSgmBiosSize);
    std::memcpy(mm, sgm.bios, kSgmBiosSize);
  }
  sgm.lower_ram = on;
  sgm.linear[0] = on;
}

// Section "SGMR": 0 flags (bit 0 RAM at 0x2000, bit 1 RAM in place of the
// BIOS), 1-3 reserved, 4 the module's 32 KB, 32772 the console's 1 KB.
constexpr size_t kSgmSectionSize = 4 + kSgmRamSize + kConsoleRamSize;

// Written only once a game has used the module: a game that never does
// saves (and a rewind ring takes) no copy of its 33 KB.
size_t sgm_section_length() { return sgm.present && sgm.used ? kSgmSectionSize : 0; }

void write_sgm_section(uint8_t* out) {
  out[0] =
      static_cast<uint8_t>((sgm.upper_ram ? kFlagUpper : 0) | (sgm.lower_ram ? kFlagLower : 0));
  out[1] = out[2] = out[3] = 0;
  uint8_t* ram = out + 4;
  std::memcpy(ram, sgm.ram, kSgmRamSize);
  if (sgm.lower_ram) std::memcpy(ram, machine_memory, kSgmBiosSize);
  if (sgm.upper_ram) std::memcpy(ram + kUpperStart, machine_memory + kUpperStart, kUpperSize);
  std::memcpy(out + 4 + kSgmRamSize, sgm.upper_ram ? sgm.console : machine_memory + kConsoleRam,
              kConsoleRamSize);
}

bool check_sgm_section(uint16_t, const uint8_t* in, size_t length) {
  return sgm.present && length == kSgmSectionSize && in[0] <= (kFlagUpper | kFlagLower) &&
         in[1] == 0 && in[2] == 0 && in[3] == 0;
}

// After the stream's restore, whose address space already shows the mapped
// RAM; the BIOS was put aside by the reset that began the load.
void apply_sgm_section(uint16_t, const uint8_t* in, size_t) {
  sgm.used = true;
  std::memcpy(sgm.ram, in + 4, kSgmRamSize);
  std::memcpy(sgm.console, in + 4 + kSgmRamSize, kConsoleRamSize);
  if (in[0] & kFlagUpper) {
    std::memcpy(machine_memory + kUpperStart, sgm.ram + kUpperStart, kUpperSize);
    sgm.upper_ram = true;
    sgm.linear[1] = sgm.linear[2] = sgm.linear[3] = true;
  }
  if (in[0] & kFlagLower) {
    std::memcpy(machine_memory, sgm.ram, kSgmBiosSize);
    sgm.lower_ram = true;
    sgm.linear[0] = true;
  }
}

// A state without the module's sections: saved before the module was used,
// so its RAM as at start-up (the load's reset has mapped the BIOS back and
// the RAM out, and reset the sound chip).
void sgm_section_absent() {
  if (sgm.ram) std::memset(sgm.ram, 0xFF, kSgmRamSize);
  sgm.used = false;
}

// Section "AY38": the sound chip's registers and counters (ay_serialise).
size_t ay_section_length() { return sgm.present && sgm.used ? kAyStateSize : 0; }
void write_ay_section(uint8_t* out) { ay_serialise(ay, out); }
bool check_ay_section(uint16_t, const uint8_t* in, size_t length) {
  return sgm.present && length == static_cast<size_t>(kAyStateSize) && ay_is_valid(in);
}
void apply_ay_section(uint16_t, const uint8_t* in, size_t) {
  sgm.used = true;
  ay_deserialise(in, ay);
  ay_refresh_outputs();
}

// Section "SNPL": the console chip's playing state (psg_play_serialise),
// then the frame synthesis: 32 the sample position's fraction, 36 the output
// level at the frame's start, 40 the step entries still to be integrated,
// to the payload's end (32 bits each, at most a whole frame and the taps
// past it). A state is taken inside a frame end, before the frame's samples
// are made, so its entries hold the whole frame's steps; they are saved up
// to the last one that is not zero.
constexpr size_t kPlayFixedSize = kPsgPlayStateSize + 8;
constexpr int kPlayMaxEntries = kMaxFrameSamples + kSynthTaps;
constexpr size_t kPlaySectionMax = kPlayFixedSize + 4 * kPlayMaxEntries;
constexpr uint32_t kFractionLimit = 1u << kSynthFraction;

int play_entries() {
  int n = kPlayMaxEntries;
  while (n > 0 && synth.step[n - 1] == 0) --n;
  return n;
}

size_t play_section_length() { return kPlayFixedSize + 4 * static_cast<size_t>(play_entries()); }

void write_play_section(uint8_t* out) {
  psg_play_serialise(psg_play, out);
  uint8_t* p = out + kPsgPlayStateSize;
  put_le32(p, synth.base);
  put_le32(p + 4, static_cast<uint32_t>(synth.level));
  const int n = play_entries();
  for (int j = 0; j < n; ++j) put_le32(p + 8 + 4 * j, static_cast<uint32_t>(synth.step[j]));
}

bool check_play_section(uint16_t, const uint8_t* in, size_t length) {
  return length >= kPlayFixedSize && length <= kPlaySectionMax &&
         (length - kPlayFixedSize) % 4 == 0 && psg_play_is_valid(in) &&
         get_le32(in + kPsgPlayStateSize) < kFractionLimit;
}

void apply_play_section(uint16_t, const uint8_t* in, size_t length) {
  psg_play_deserialise(in, psg_play);
  const uint8_t* p = in + kPsgPlayStateSize;
  synth.base = get_le32(p);
  synth.level = static_cast<int32_t>(get_le32(p + 4));
  const int n = static_cast<int>((length - kPlayFixedSize) / 4);
  for (int j = 0; j < kPlayMaxEntries; ++j)
    synth.step[j] = j < n ? static_cast<int32_t>(get_le32(p + 8 + 4 * j)) : 0;
}

// A state from before the section: the chip's registers from the register
// model, the noise register from its seed.
void play_section_absent() {
  psg_play_from_model();
  audio_resync();
}

}  // namespace

const StateSectionKind kSgmMemorySection = {
    state_tag("SGMR"), 1,
    kSgmSectionSize,   sgm_section_length,
    write_sgm_section, check_sgm_section,
    apply_sgm_section, sgm_section_absent,
};
const StateSectionKind kAySection = {
    state_tag("AY38"), 1,       kAyStateSize, ay_section_length, write_ay_section, check_ay_section,
    apply_ay_section,  nullptr,
};
const StateSectionKind kPsgPlaySection = {
    state_tag("SNPL"),  1,
    kPlaySectionMax,    play_section_length,
    write_play_section, check_play_section,
    apply_play_section, play_section_absent,
};

bool sgm_alloc() {
  if (!sgm.ram) sgm.ram = static_cast<uint8_t*>(std::malloc(kSgmRamSize));
  if (!sgm.bios) sgm.bios = static_cast<uint8_t*>(std::malloc(kSgmBiosSize));
  if (!sgm.console) sgm.console = static_cast<uint8_t*>(std::malloc(kConsoleRamSize));
  if (!sgm.ram || !sgm.bios || !sgm.console) {
    sgm_free();
    return false;
  }
  std::memset(sgm.ram, 0xFF, kSgmRamSize);
  std::memset(sgm.bios, 0xFF, kSgmBiosSize);
  std::memset(sgm.console, 0xFF, kConsoleRamSize);
  sgm.upper_ram = sgm.lower_ram = false;
  for (bool& l : sgm.linear) l = false;
  sgm.used = false;
  return true;
}

void sgm_free() {
  std::free(sgm.ram);
  std::free(sgm.bios);
  std::free(sgm.console);
  sgm.ram = sgm.bios = sgm.console = nullptr;
  sgm.upper_ram = sgm.lower_ram = false;
  for (bool& l : sgm.linear) l = false;
}

void sgm_set_present(bool present) { sgm.present = present; }

void sgm_reset() {
  if (sgm.ram) {
    set_lower(false);
    set_upper(false);
    std::memcpy(sgm.bios, machine_memory, kSgmBiosSize);  // for a state that swaps it out
  }
  ay_reset();
}

bool sgm_out(uint16_t port, uint8_t value) {
  if (!sgm.present || !sgm.ram) return false;
  if (is_ay_port(port)) {
    sgm.used = true;
    switch (port & 3) {
      case 0:
        ay_select(synth_now(), value);
        break;
      case 1:
        ay_write(synth_now(), value);
        break;
      case 3:
        set_upper((value & kUpperBit) != 0);
        break;
      default:
        break;
    }
    return true;
  }
  if (is_bios_port(port)) {
    sgm.used = true;
    set_lower((value & kBiosBit) == 0);
    return true;
  }
  return false;
}

bool sgm_in(uint16_t port, uint8_t* value) {
  if (!sgm.present || !sgm.ram || !is_ay_port(port) || (port & 3) != 2) return false;
  sgm.used = true;
  *value = ay_read();
  return true;
}
