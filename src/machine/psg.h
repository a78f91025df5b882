// SN76489 sound chip model: register decoding into a frequency value and a
// volume per channel, reported to the audio output through a callback.
#pragma once

#include <cstdint>

using PsgChangeCallback = void (*)(int channel, int freq, int volume);

// Save states keep this record as a 48-byte image (psg_serialise); the
// in-memory layout is free to differ, since the callback pointer is 4 bytes
// on the handheld and 8 on a desktop.
struct PsgState {
  int32_t reserved0;
  int32_t freq[4];     // 0-2 tone, 3 noise; 0 = silent
  int32_t volume[4];   // 0..240
  int32_t deferred;    // non-zero: changes are collected in `changed`
  uint8_t noise_mode;  // last noise rate written, 0..3
  uint8_t tone_latch;  // last tone latch byte, 0 after reset
  uint8_t changed;     // bit n: channel n has an unreported change
  uint8_t reserved43;
  PsgChangeCallback on_change;
};

constexpr int kPsgStateSize = 48;  // size in save states
// Offsets in the 48-byte image: four 32-bit frequencies, four 32-bit
// volumes, the 32-bit collecting flag, then single bytes; the reserved
// word at 0 and the callback reference at 44 carry nothing.
constexpr int kPsgImageReserved0 = 0;
constexpr int kPsgImageFreq = 4;
constexpr int kPsgImageVolume = 20;
constexpr int kPsgImageDeferred = 36;
constexpr int kPsgImageNoiseMode = 40;
constexpr int kPsgImageToneLatch = 41;
constexpr int kPsgImageChanged = 42;
constexpr int kPsgImageReserved43 = 43;
constexpr int kPsgImageCallback = 44;
static_assert(kPsgImageCallback + 4 == kPsgStateSize, "the callback reference ends the image");

// Frequency value of a tone with 10-bit period n: 131072 / (n + 1), and 0
// (silence) above this limit, which silences periods 0 to 7.
constexpr int kPsgToneLimit = 15000;
constexpr int psg_tone_value(int period) {
  const int f = 131072 / (period + 1);
  return f > kPsgToneLimit ? 0 : f;
}

extern PsgState psg;

void psg_write(uint8_t value);
void psg_sync(int mode);
void psg_reset(PsgChangeCallback on_change);

// 48-byte little-endian image for save states; the callback field is
// written as 0 and not read back.
void psg_serialise(const PsgState& s, uint8_t out[kPsgStateSize]);
void psg_deserialise(const uint8_t in[kPsgStateSize], PsgState& s);
