// Oscillator steps at the sound chip's real pitch.
//
// The chip model reports a tone as the value 131072 / (N + 1) of its 10-bit
// period N, and the noise as 20000, 10000 or 5000 (fixed rates 0-2) or the
// tone-2 value (rate 3). The chip itself divides its 3579545 Hz clock: a tone
// of period N sounds at 3579545 / (32 N) Hz, and the noise register shifts
// at 3579545 / 512, / 1024 or / 2048 times a second, or once per tone-2
// period. Here the value is turned back into the period range it came from
// and the step is taken for the middle of that range, which keeps every
// pitch within 0.4 % of the chip's (the widest range, for the lowest notes,
// spans eight periods around 1020).
//
// A tone step is in units of 2^-32 of one square period per sample frame;
// a noise step in units of 2^-17 of one table entry (one register shift).
// Integer arithmetic only; this runs on the main thread at frame ends.
#include <cstdint>

#include "machine/audio.h"

namespace {

constexpr uint64_t kChipClock = 3579545;
constexpr uint64_t kModelUnit = 131072;  // value = kModelUnit / (N + 1)
constexpr int64_t kLowestPeriod = 8;     // shorter periods are silent in the model
constexpr int64_t kHighestPeriod = 1023;

// The fixed noise rates: the chip clocks the register as a tone of these
// periods would.
struct NoiseRate {
  int value;
  int64_t period;
};
constexpr NoiseRate kNoiseRates[] = {{20000, 16}, {10000, 32}, {5000, 64}};

// Steps of one square period in 2^32 units per sample frame for period N:
// 3579545 / (32 N) * 2^32 / 44100, rounded.
constexpr uint64_t tone_step_of_period(int64_t period) {
  const uint64_t num = kChipClock << 27;
  const uint64_t den = static_cast<uint64_t>(kAudioRate) * static_cast<uint64_t>(period);
  return (num + den / 2) / den;
}

int64_t clamp_period(int64_t n) {
  return n < kLowestPeriod ? kLowestPeriod : n > kHighestPeriod ? kHighestPeriod : n;
}

// Twice the step for the middle of the periods whose value is `value`.
uint64_t tone_step_pair(int value) {
  const int64_t v = value;
  const int64_t lo =
      clamp_period(static_cast<int64_t>(kModelUnit) / (v + 1));               // (N+1) > unit/(v+1)
  const int64_t hi = clamp_period(static_cast<int64_t>(kModelUnit) / v - 1);  // N+1 <= unit/v
  const int64_t a = lo < hi ? lo : hi;
  const int64_t b = lo < hi ? hi : lo;
  return tone_step_of_period(a) + tone_step_of_period(b);
}

}  // namespace

int32_t tone_step_for_value(int value) {
  if (value <= 0) return 0;
  return static_cast<int32_t>(tone_step_pair(value) / 2);
}

int32_t noise_step_for_value(int value) {
  if (value <= 0) return 0;
  for (const NoiseRate& r : kNoiseRates)
    if (r.value == value)
      return static_cast<int32_t>(tone_step_of_period(r.period) >> kToneToNoiseShift);
  return static_cast<int32_t>((tone_step_pair(value) / 2) >> kToneToNoiseShift);
}
