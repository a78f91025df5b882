// Frame sound synthesis: band-limited steps for the chips' output changes.
//
// Each chip reports a change of its output as a step at its T-state in the
// frame (synth_step, inline in the header). A step of height h at sample
// position k + f (f the fraction) adds h times the band-limited impulse for
// f to the entries k .. k + 15; the running sum of the entries is the step
// as a band-limited signal sampled at the output rate. The impulse is a sinc
// cut at half the sample rate under a Kaiser window (beta 4.5) 16 samples
// wide, so a chip tone's harmonics above the output band mostly do not fold
// back into it: what folds back from tones of periods 8 and 3 (14 and 37 kHz)
// stays 43 dB below the tone; tones just above half the sample rate
// (periods 5 and 6) fall inside the filter's edge and fold to 20-22 kHz. (Averaging each sample's
// interval, a two-tap box, leaves its aliases only 15-27 dB down for high notes.) The heights of a
// frame add up exactly, so the integrated level never drifts.
#include "machine/audio_synth.h"

#include <cmath>
#include <cstring>

#include "machine/scanline.h"
#include "z80/z80.h"

AudioSynth synth;
int16_t synth_kernel[kSynthPhases][kSynthTaps];

namespace {

constexpr uint32_t kPositionOne = 1u << kSynthFraction;
constexpr uint32_t kFractionMask = kPositionOne - 1;
constexpr int64_t kPpmOne = 1000000;
constexpr double kKaiserBeta = 4.5;
constexpr int kCentreTap = kSynthTaps / 2 - 1;

bool kernel_ready = false;

double bessel_i0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

void build_kernel() {
  const double half = kSynthTaps / 2.0;
  const double pi = std::acos(-1.0);
  for (int p = 0; p < kSynthPhases; ++p) {
    const double f = (p + 0.5) / kSynthPhases;
    double v[kSynthTaps], sum = 0;
    for (int j = 0; j < kSynthTaps; ++j) {
      const double x = j - kCentreTap - f;  // samples from the impulse's centre
      const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
      const double r = x / half;
      const double w = r * r < 1 ? bessel_i0(kKaiserBeta * std::sqrt(1 - r * r)) : 0;
      v[j] = sinc * w;
      sum += v[j];
    }
    int total = 0, biggest = 0;
    for (int j = 0; j < kSynthTaps; ++j) {
      synth_kernel[p][j] = static_cast<int16_t>(std::lround(v[j] / sum * (1 << kSynthUnitBits)));
      total += synth_kernel[p][j];
      if (v[j] > v[biggest]) biggest = j;
    }
    synth_kernel[p][biggest] =
        static_cast<int16_t>(synth_kernel[p][biggest] + (1 << kSynthUnitBits) - total);
  }
  kernel_ready = true;
}

uint32_t frame_length = 735u << kSynthFraction;  // sample positions per frame

int16_t clamp16(int32_t v) {
  return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

}  // namespace

void synth_set_timing(int32_t frame_period, int32_t samples_per_frame, int32_t ratio_ppm) {
  const int64_t length =
      (static_cast<int64_t>(samples_per_frame) << kSynthFraction) * (kPpmOne + ratio_ppm) / kPpmOne;
  frame_length = static_cast<uint32_t>(length);
  synth.scale = static_cast<uint32_t>((length + frame_period / 2) / frame_period);
  synth.frame_period = frame_period;
}

void synth_clear() {
  if (!kernel_ready) build_kernel();
  std::memset(synth.step, 0, sizeof synth.step);
  synth.stepped = 0;
  synth.base = 0;
  synth.level = 0;
}

int synth_end_frame(int16_t* out) {
  const uint32_t end = synth.base + frame_length;
  int n = static_cast<int>(end >> kSynthFraction);
  if (n > kMaxFrameSamples) n = kMaxFrameSamples;
  int32_t level = synth.level;
  int32_t* step = synth.step;
  // A frame without steps (the chips silent or holding their levels) whose
  // carried entries are all zero keeps its level: every sample the same,
  // and nothing in the buffer to move or clear (only the carried entries
  // can be non-zero at a frame start; a state load sets them directly).
  if (!synth.stepped) {
    int32_t carried = 0;
    for (int j = 0; j < kSynthTaps; ++j) carried |= step[j];
    if (carried == 0) {
      const int16_t v = clamp16(level >> kSynthUnitBits);
      if (v == 0)
        std::memset(out, 0, sizeof(int16_t) * static_cast<size_t>(n));
      else
        for (int i = 0; i < n; ++i) out[i] = v;
      synth.base = end & kFractionMask;
      return n;
    }
  }
  synth.stepped = 0;
  int i = 0;
#if defined(CV_SYNTH_SSE2)
  // Eight samples at a time: the running sums of four entries in a vector
  // (two shifted adds), carried from vector to vector; the saturating pack
  // is the clamp below.
  __m128i carry = _mm_set1_epi32(level);
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + i + 4));
    a = _mm_add_epi32(a, _mm_slli_si128(a, 4));
    b = _mm_add_epi32(b, _mm_slli_si128(b, 4));
    a = _mm_add_epi32(a, _mm_slli_si128(a, 8));
    b = _mm_add_epi32(b, _mm_slli_si128(b, 8));
    a = _mm_add_epi32(a, carry);
    b = _mm_add_epi32(b, _mm_shuffle_epi32(a, 0xFF));
    carry = _mm_shuffle_epi32(b, 0xFF);
    const __m128i v =
        _mm_packs_epi32(_mm_srai_epi32(a, kSynthUnitBits), _mm_srai_epi32(b, kSynthUnitBits));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
  level = _mm_cvtsi128_si32(carry);
#else
  // Blocks of eight: one test of the clamp for the block (an OR of the
  // offset values has a bit above 16 if any of them has); the rare block
  // that needs the clamp is made again with it.
  constexpr int kBlock = 8;
  for (; i + kBlock <= n; i += kBlock) {
    int32_t l = level;
    uint32_t over = 0;
#pragma GCC unroll 8
    for (int j = 0; j < kBlock; ++j) {
      l += step[i + j];
      const int32_t v = l >> kSynthUnitBits;
      over |= static_cast<uint32_t>(v + 32768);
      out[i + j] = static_cast<int16_t>(v);
    }
    if (__builtin_expect(over <= 65535u, 1)) {
      level = l;
      continue;
    }
    for (int j = 0; j < kBlock; ++j) {
      level += step[i + j];
      out[i + j] = clamp16(level >> kSynthUnitBits);
    }
  }
#endif
#pragma GCC unroll 4
  for (; i < n; ++i) {
    level += step[i];
    int32_t v = level >> kSynthUnitBits;
    // Only seven loud channels together go beyond 16 bits: rare, so a
    // branch the host predicts, not work for every sample.
    if (__builtin_expect(static_cast<uint32_t>(v + 32768) > 65535u, 0)) v = clamp16(v);
    out[i] = static_cast<int16_t>(v);
  }
  synth.level = level;
  // Entries past the frame's last sample belong to the next frame.
  std::memmove(step, step + n, sizeof(int32_t) * kSynthTaps);
  std::memset(step + kSynthTaps, 0, sizeof(int32_t) * static_cast<size_t>(n));
  synth.base = end & kFractionMask;
  return n;
}

int32_t synth_now() {
  // The frame starts with the vertical-blanking slice (line counter 192),
  // then come the 192 line slices.
  const int32_t blank = frame_period - kVisibleLines * line_period;
  int32_t t = z80.period - z80.budget;
  if (line_counter < kVisibleLines) t += blank + line_counter * line_period;
  if (t < 0) return 0;
  return t < synth.frame_period ? t : synth.frame_period - 1;
}
