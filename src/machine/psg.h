// SN76489 sound chip model: register decoding into a frequency value and a
// volume per channel, reported to the audio output through a callback.
#pragma once

#include <cstdint>

using PsgChangeCallback = void (*)(int channel, int freq, int volume);

struct PsgState {
  int32_t reserved0;
  int32_t freq[4];        // 0-2 tone, 3 noise; 0 = silent
  int32_t volume[4];      // 0..240
  int32_t deferred;       // non-zero: changes are collected in `changed`
  uint8_t noise_mode;     // last noise rate written, 0..3
  uint8_t tone_latch;     // last tone latch byte, 0 after reset
  uint8_t changed;        // bit n: channel n has an unreported change
  uint8_t reserved43;
  PsgChangeCallback on_change;
};

constexpr int kPsgStateSize = 48;  // size in save states

extern PsgState psg;

void psg_write(uint8_t value);
void psg_sync(int mode);
void psg_reset(PsgChangeCallback on_change);

// 48-byte little-endian image for save states; the callback field is
// written as 0 and not read back.
void psg_serialise(const PsgState& s, uint8_t out[kPsgStateSize]);
void psg_deserialise(const uint8_t in[kPsgStateSize], PsgState& s);
