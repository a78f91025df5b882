// Frame sound synthesis: the sound chips report each change of their output
// as a step at its emulated time; the steps are band-limited into the output
// samples of the frame, which the frame end hands to the output ring.
//
// Time is counted in processor T-states from the start of the current audio
// frame (the previous frame end). A step at T-state t lands at sample
// position base + t * scale (20 fractional bits), scale being the frame's
// samples per T-state. Each step is spread over kSynthTaps samples by a
// band-limited impulse for its position's fraction (one of kSynthPhases), so
// what the chips make above half the sample rate does not fold back into
// the audible band; the frame end integrates the entries into samples. The
// spreading delays the sound by kSynthTaps / 2 samples, the same for every
// step.
#pragma once

#include <cstdint>
// SSE2 where the host has it; CV_SCALAR_SYNTH forces the portable loops
// (for measuring the handheld's path on the desktop).
#if defined(__SSE2__) && !defined(CV_SCALAR_SYNTH)
#define CV_SYNTH_SSE2 1
#include <emmintrin.h>
#endif

constexpr int kSynthFraction = 20;  // fractional bits of a sample position
constexpr int kSynthTaps = 16;      // samples one step is spread over
constexpr int kSynthPhaseBits = 8;
constexpr int kSynthPhases = 1 << kSynthPhaseBits;  // positions within a sample
constexpr int kSynthUnitBits = 14;                  // each impulse sums to 1 << 14
constexpr int kMaxFrameSamples = 900;               // a PAL frame (882) plus the drift steering
constexpr int32_t kSynthNever = 0x3FFFFFFF;         // an event that does not come
constexpr int32_t kNtscSamplesPerFrame = 735;       // 44100 / 60
constexpr int32_t kPalSamplesPerFrame = 882;        // 44100 / 50

struct AudioSynth {
  int32_t step[kMaxFrameSamples + kSynthTaps];  // height changes per sample, this frame
  uint32_t base;                                // position of T-state 0, fraction only
  uint32_t scale;                               // sample positions per T-state
  int32_t level;                                // the output level at the frame start
  int32_t frame_period;                         // T-states in this audio frame
  int32_t stepped;                              // a step came this frame
};

extern AudioSynth synth;

// The impulse for each phase; its taps add up to exactly 1 << kSynthUnitBits,
// so the integrated level never drifts.
extern int16_t synth_kernel[kSynthPhases][kSynthTaps];

// The sample position of T-state t; positions of times d apart differ by
// synth_position(d) - synth.base (modulo 2^32, so exactly), which lets a
// channel stepping at a steady period carry its position along.
inline uint32_t synth_position(int32_t t) {
  return synth.base + static_cast<uint32_t>(t) * synth.scale;
}

// A step at sample position pos (as synth_position gives it).
inline void synth_step_at(uint32_t pos, int32_t height) {
  const int16_t* k = synth_kernel[(pos >> (kSynthFraction - kSynthPhaseBits)) & (kSynthPhases - 1)];
  int32_t* d = synth.step + (pos >> kSynthFraction);
  synth.stepped = 1;
#if defined(CV_SYNTH_SSE2)
  static_assert(kSynthTaps % 8 == 0, "whole vectors of taps");
  const __m128i h = _mm_set1_epi16(static_cast<int16_t>(height));
  for (int j = 0; j < kSynthTaps; j += 8) {
    const __m128i kv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + j));
    const __m128i lo = _mm_mullo_epi16(kv, h);
    const __m128i hi = _mm_mulhi_epi16(kv, h);
    __m128i* dp = reinterpret_cast<__m128i*>(d + j);
    _mm_storeu_si128(dp, _mm_add_epi32(_mm_loadu_si128(dp), _mm_unpacklo_epi16(lo, hi)));
    _mm_storeu_si128(dp + 1, _mm_add_epi32(_mm_loadu_si128(dp + 1), _mm_unpackhi_epi16(lo, hi)));
  }
#else
  // Unrolled: the loop's own count and branch cost as much as its work.
#pragma GCC unroll 16
  for (int j = 0; j < kSynthTaps; ++j) d[j] += height * k[j];
#endif
}

// A change of the output by `height` at T-state t of the frame
// (0 <= t < frame_period). A height is one channel's change, at most twice
// its loudest level, so it fits 16 bits; the products are taken in 32.
inline void synth_step(int32_t t, int32_t height) { synth_step_at(synth_position(t), height); }

// Sets the frame length in T-states and the samples it yields before drift
// steering (735 or 882); `ratio_ppm` stretches the samples per frame by
// millionths (the ring's steering, within +-5000).
void synth_set_timing(int32_t frame_period, int32_t samples_per_frame, int32_t ratio_ppm);
// Forgets the frame so far and its level (machine reset, state load); the
// first call also computes the impulses.
void synth_clear();
// Integrates the frame's steps into `out` (at most kMaxFrameSamples),
// starts the next frame, and returns the number of samples written.
int synth_end_frame(int16_t* out);

// T-states since the frame start at the processor's current position
// (0..frame_period - 1), for timestamping a chip write.
int32_t synth_now();
