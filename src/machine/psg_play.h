// The console's sound chip as it plays: tone counters, the noise shift
// register and the attenuators, turned into output steps at their emulated
// times (audio_synth.h). Fed with the same port bytes as the register model
// (psg.h), which keeps reporting frequency values and volumes to its change
// callback.
#pragma once

#include <cstdint>

constexpr uint16_t kPsgNoiseSeed = 0x0001;  // the register after a noise-control write
constexpr int kPsgPlayStateSize = 32;       // size of psg_play_serialise's image

struct PsgPlay {
  uint16_t period[3];  // 10-bit tone periods
  uint8_t atten[4];    // 0 loudest .. 15 off; 3 is the noise channel
  uint8_t noise_ctrl;  // bit 2: white (1) or periodic (0); bits 1-0: rate
  uint8_t latch;       // the last tone latch byte, 0 after reset
  uint16_t lfsr;       // noise shift register
  uint8_t out[4];      // output bits: tones 0-2, noise 3
  int32_t next[4];     // T-state of the next tone edge / noise shift, or kSynthNever
  int32_t now;         // T-state the chip has played up to
};

extern PsgPlay psg_play;

// Output amplitude of an attenuation: 2 dB per step, 15 = silent.
extern const int32_t kPsgLevel[16];

void psg_play_reset();
void psg_play_write(int32_t t, uint8_t value);  // a port byte at T-state t of the frame
void psg_play_run(int32_t t);                   // play up to T-state t
void psg_play_end_frame(int32_t frame_period);  // rebase the counters to the next frame

// Noise steps for tests: one register shift in the current mode.
uint16_t psg_noise_shift(uint16_t lfsr, int white);

// Little-endian image for the save-state section, and its range check.
void psg_play_serialise(const PsgPlay& s, uint8_t out[kPsgPlayStateSize]);
bool psg_play_is_valid(const uint8_t in[kPsgPlayStateSize]);
void psg_play_deserialise(const uint8_t in[kPsgPlayStateSize], PsgPlay& s);
// What a state without the section gets: the registers recovered from the
// register model's frequency values and volumes, the noise register from
// its seed, the counters from the frame start.
void psg_play_from_model();
