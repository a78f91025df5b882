// Audio output: oscillators, noise table and the mixer.
//
// Four oscillators (three square waves from a 64-entry table, one noise
// source from a 32768-entry table) fed by the sound chip model's change
// callback (set_channel) and mixed into the display library's stream by
// audio_mix, which runs on the library's audio thread. Output is mono,
// written to both channels of signed 16-bit little-endian stereo frames.
// The device itself is opened, paused and closed in audio_sdl.cpp.
//
// Hand-over between the threads, without a lock in the mixer:
// - steps, levels, the enable switch and the ready flag are atomic words;
//   the mixer reads each once at the start of a callback, so a change is
//   heard from the next callback;
// - the phases belong to the mixer alone;
// - the noise table is rebuilt into a spare buffer and published with one
//   atomic store. The mixer announces the buffer it is reading (`noise_held`)
//   and checks that it is still the published one; the rebuild never writes
//   the published or the announced buffer, so three buffers suffice however
//   many resets happen during one callback.
//
// Known deviations from the hardware: the noise is a pseudo-random table
// stepped at the chip's shift rate, not the chip's own feedback register, so
// periodic noise and the chip's exact bit sequence are not reproduced; the
// volume steps are linear, not 2 dB.
#include <array>
#include <atomic>
#include <cstring>

#include "machine/audio.h"

namespace {

constexpr int kChannels = 4;
constexpr int kNoiseChannel = 3;
constexpr int kNoiseBuffers = 3;

constexpr std::array<int16_t, 64> make_square_wave() {
  std::array<int16_t, 64> w{};
  for (int i = 0; i < 64; ++i) w[i] = i < 32 ? 32767 : -32767;
  return w;
}
constexpr std::array<int16_t, 64> kSquareWave = make_square_wave();

// Written by the main thread, read once per callback by the mixer.
std::atomic<int32_t> osc_step[kChannels];
std::atomic<int32_t> osc_level[kChannels];
std::atomic<int> mix_enabled{0};
std::atomic<int> mix_ready{0};

// Owned by the mixer.
uint32_t osc_phase[kChannels];

// Noise buffers; the one at `noise_published` is complete and may be read.
int16_t noise_tables[kNoiseBuffers][kNoiseTableSize];
int16_t* const noise_buffer[kNoiseBuffers] = {noise_tables[0], noise_tables[1], noise_tables[2]};
std::atomic<int> noise_published{0};
std::atomic<int> noise_held{-1};
uint32_t noise_shift = 1;  // main thread only; continues across rebuilds

// The buffer the mixer may read until it releases it: announce the
// published buffer, then confirm it is still published (otherwise a rebuild
// may already have chosen it, and we take the newer one).
int hold_noise_table() {
  int t = noise_published.load();
  for (;;) {
    noise_held.store(t);
    const int again = noise_published.load();
    if (again == t) return t;
    t = again;
  }
}

// One signed 16-bit little-endian value; a plain store on a little-endian
// host (the handheld and the desktop both are).
inline void store_le16(uint8_t* p, int16_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(p, &u, 2);
  } else {
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
  }
}

}  // namespace

void set_channel(int channel, int freq, int volume) {
  if (channel < 0 || channel >= kChannels) return;
  const int32_t step =
      channel == kNoiseChannel ? noise_step_for_value(freq) : tone_step_for_value(freq);
  osc_step[channel].store(step, std::memory_order_relaxed);
  osc_level[channel].store(volume, std::memory_order_relaxed);
}

void reset_audio_channels() {
  for (int c = 0; c < kChannels; ++c) {
    osc_step[c].store(0, std::memory_order_relaxed);
    osc_level[c].store(0, std::memory_order_relaxed);
  }
  const int published = noise_published.load();
  const int held = noise_held.load();
  int spare = 0;
  while (spare == published || spare == held) ++spare;
  int16_t* table = noise_tables[spare];
  uint32_t r = noise_shift;
  for (int i = 0; i < kNoiseTableSize; ++i) {
    r <<= 1;
    if (r & 0x80000000u) r ^= 0x08000001u;
    table[i] = (r & 1) ? 32767 : -32767;
  }
  noise_shift = r;
  noise_published.store(spare);
}

void audio_set_enabled(int enabled) { mix_enabled.store(enabled != 0, std::memory_order_relaxed); }

void audio_set_ready(int ready) { mix_ready.store(ready != 0, std::memory_order_release); }

// The display library's callback. Per sample frame:
//   sample = sum over the tone channels of (square_wave[phase >> 26] * level >> 10)
//          + (noise_table[phase3 >> 17] * level3 >> 10),
// truncated to 16 bits, then every phase advances by its step.
// The levels are fixed for the whole callback, so each tone's products are
// taken once into a 64-entry table.
void audio_mix(void*, uint8_t* stream, int len) {
  if (!mix_ready.load(std::memory_order_acquire)) return;
  if (len <= 0) return;
  if (!mix_enabled.load(std::memory_order_relaxed)) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  const int frames = len / 4;
  if (frames == 0) return;

  int32_t step[kChannels];
  int16_t level[kChannels];  // the low 16 bits of the level word
  for (int c = 0; c < kChannels; ++c) {
    step[c] = osc_step[c].load(std::memory_order_relaxed);
    level[c] = static_cast<int16_t>(osc_level[c].load(std::memory_order_relaxed));
  }
  const int16_t* noise = noise_buffer[hold_noise_table()];

  int32_t tone[3][64];
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 64; ++i) tone[c][i] = (kSquareWave[i] * level[c]) >> 10;

  uint32_t q0 = osc_phase[0], q1 = osc_phase[1], q2 = osc_phase[2], q3 = osc_phase[3];
  const uint32_t d0 = static_cast<uint32_t>(step[0]);
  const uint32_t d1 = static_cast<uint32_t>(step[1]);
  const uint32_t d2 = static_cast<uint32_t>(step[2]);
  const uint32_t d3 = static_cast<uint32_t>(step[3]);
  const int32_t level3 = level[3];

  uint8_t* out = stream;
  uint8_t* const end = stream + 4 * frames;
#pragma GCC unroll 2
  while (out != end) {
    const int32_t sum = tone[0][q0 >> kToneIndexShift] + tone[1][q1 >> kToneIndexShift] +
                        tone[2][q2 >> kToneIndexShift] +
                        ((noise[q3 >> kNoiseIndexShift] * level3) >> 10);
    const int16_t sample = static_cast<int16_t>(sum);
    store_le16(out, sample);
    store_le16(out + 2, sample);
    out += 4;
    q0 += d0;
    q1 += d1;
    q2 += d2;
    q3 += d3;
  }

  osc_phase[0] = q0;
  osc_phase[1] = q1;
  osc_phase[2] = q2;
  osc_phase[3] = q3;
  noise_held.store(-1);
}

int16_t audio_noise_entry(int index) {
  return noise_tables[noise_published.load()][index & (kNoiseTableSize - 1)];
}
uint32_t audio_noise_shift() { return noise_shift; }
uint32_t audio_phase(int channel) { return osc_phase[channel & 3]; }
int32_t audio_step(int channel) { return osc_step[channel & 3].load(std::memory_order_relaxed); }
int32_t audio_level(int channel) { return osc_level[channel & 3].load(std::memory_order_relaxed); }
