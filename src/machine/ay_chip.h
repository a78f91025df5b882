// AY-3-8910 sound chip of the Super Game Module: registers, three tone
// channels, the shared noise generator, the mixer register and the envelope
// generator, played into the frame's synthesis buffer (audio_synth.h).
#pragma once

#include <cstdint>

constexpr int kAyRegisters = 16;
constexpr int kAyStateSize = 56;  // size of ay_serialise's image

// What each register keeps of a written byte (and so reads back).
inline constexpr uint8_t kAyRegisterMask[kAyRegisters] = {
    0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

struct AyChip {
  uint8_t reg[kAyRegisters];
  uint8_t address;       // the latched register number
  uint8_t tone_out[3];   // tone flip-flops
  uint8_t env_step;      // 0..15 within the current ramp
  uint8_t env_attack;    // the current ramp rises
  uint8_t env_holding;   // the envelope has stopped
  uint32_t lfsr;         // 17-bit noise register
  int32_t next_tone[3];  // T-states of the next tone edges
  int32_t next_noise;    // next noise shift
  int32_t next_env;      // next envelope step
  int32_t out[3];        // each channel's current contribution to the output
  int32_t now;           // T-state the chip has played up to
  // Taken from the registers at every write (not saved): half periods and
  // clocks in T-states, each channel's amplitude and mixer bits.
  int32_t half[3], noise_clock, env_clock;
  int32_t amp[3];
  uint8_t tone_off[3], noise_off[3];
};

extern AyChip ay;

// Output amplitude of a level 0..15 (0 silent), the loudest equal to the
// console chip's loudest.
extern const int32_t kAyLevel[16];

void ay_reset();
void ay_select(int32_t t, uint8_t value);  // port 0x50: register number
void ay_write(int32_t t, uint8_t value);   // port 0x51: data for the latched register
uint8_t ay_read();                         // port 0x52
void ay_run(int32_t t);                    // play up to T-state t of the frame
void ay_end_frame(int32_t frame_period);

// The envelope's level now (0..15).
int ay_envelope_level();

void ay_serialise(const AyChip& s, uint8_t out[kAyStateSize]);
bool ay_is_valid(const uint8_t in[kAyStateSize]);
void ay_deserialise(const uint8_t in[kAyStateSize], AyChip& s);
// After ay_deserialise into the live chip: the channels' output levels from
// the restored registers and flip-flops.
void ay_refresh_outputs();
// The chip's present contribution to the output (sum of its channels).
int32_t ay_output_level();
