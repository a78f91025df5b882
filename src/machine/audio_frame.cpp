// Audio output, main thread: the frame end's samples and the drift steering,
// the channel view fed by the register model's change callback, and the
// reset of the chips' playing models.
//
// At each frame end both chips play to the frame's last T-state, the
// synthesis turns their steps into the frame's samples (735 at 60 Hz, 882 at
// 50 Hz) and the samples go into the ring. The sound card's clock and the
// frame pacing drift apart by a fraction of a percent; the ring's fill level
// after each frame, averaged over some 64 frames, steers how many samples the
// next frame makes (the synthesis resamples the frame to that count), by at
// most 0.5 %: in proportion to the fill's distance from its target, plus the
// sum of those distances (which finds the two clocks' ratio, so the fill
// settles at its target whatever the drift). The steering only runs while
// the audio thread plays; otherwise every frame makes its nominal count.
#include <atomic>

#include "machine/audio.h"
#include "machine/audio_synth.h"
#include "machine/ay_chip.h"
#include "machine/psg_play.h"
#include "machine/scanline.h"

void audio_ring_put(const int16_t* samples, int n);  // audio_mixer.cpp

namespace {

constexpr int kChannels = 4;
constexpr int kNoiseChannel = 3;
constexpr int64_t kChipClock = 3579545;
constexpr int kFillShift = 6;  // the fill average follows over 2^6 frames
// Millionths of steering per sample of fill error: the limit at 384
// samples from the target.
constexpr int kSteerPpmPer1024 = 13333;
// The summed error's share: the proportional part's over 2^9 frames
// (8.5 s), slower than the loop itself settles (about 2 s).
constexpr int kIntegralShift = 9;
constexpr int64_t kIntegralLimit = (int64_t{kSteerLimitPpm} * 1024 / kSteerPpmPer1024)
                                   << kIntegralShift;

std::atomic<int32_t> view_step[kChannels];
std::atomic<int32_t> view_level[kChannels];

int16_t frame_samples[kMaxFrameSamples];
int frame_count = 0;
int32_t fill_average = kRingTarget << kFillShift;
int64_t error_sum = 0;
int32_t steer_ppm = 0;

int32_t samples_per_frame(int32_t period) {
  return static_cast<int32_t>((kAudioRate * static_cast<int64_t>(period) + kChipClock / 2) /
                              kChipClock);
}

void steer() {
  if (!audio_ring_playing()) {
    fill_average = kRingTarget << kFillShift;
    steer_ppm = 0;  // the summed error stays: the clocks' ratio is still known
    return;
  }
  fill_average += audio_ring_fill() - (fill_average >> kFillShift);
  const int32_t error = kRingTarget - (fill_average >> kFillShift);
  error_sum += error;
  if (error_sum > kIntegralLimit) error_sum = kIntegralLimit;
  if (error_sum < -kIntegralLimit) error_sum = -kIntegralLimit;
  const int64_t sum_part = error_sum >> kIntegralShift;
  int32_t ppm = static_cast<int32_t>((error + sum_part) * kSteerPpmPer1024 / 1024);
  if (ppm > kSteerLimitPpm) ppm = kSteerLimitPpm;
  if (ppm < -kSteerLimitPpm) ppm = -kSteerLimitPpm;
  steer_ppm = ppm;
}

}  // namespace

void set_channel(int channel, int freq, int volume) {
  if (channel < 0 || channel >= kChannels) return;
  const int32_t step =
      channel == kNoiseChannel ? noise_step_for_value(freq) : tone_step_for_value(freq);
  view_step[channel].store(step, std::memory_order_relaxed);
  view_level[channel].store(volume, std::memory_order_relaxed);
}

void reset_audio_channels() {
  for (int c = 0; c < kChannels; ++c) {
    view_step[c].store(0, std::memory_order_relaxed);
    view_level[c].store(0, std::memory_order_relaxed);
  }
  psg_play_reset();
  synth_clear();
  synth_set_timing(frame_period, samples_per_frame(frame_period), steer_ppm);
  synth.level = ay_output_level() * (1 << kSynthUnitBits);
}

void audio_frame_end() {
  const int32_t period = synth.frame_period;
  psg_play_end_frame(period);
  ay_end_frame(period);
  frame_count = synth_end_frame(frame_samples);
  audio_ring_put(frame_samples, frame_count);
  steer();
  synth_set_timing(frame_period, samples_per_frame(frame_period), steer_ppm);
}

int audio_frame_samples(const int16_t** samples) {
  *samples = frame_samples;
  return frame_count;
}

// The level the frame starts from, such that once the steps still waiting
// in the buffer are integrated the output is what the chips put out now: a
// state holds only the steps past its frame's end, and one taken inside a
// frame end (as the menus take them) would otherwise leave the level off by
// the frame's other steps at every load, until it overflowed.
void audio_resync() {
  int32_t level = ay_output_level();
  for (int ch = 0; ch < kChannels; ++ch) {
    const int32_t a = kPsgLevel[psg_play.atten[ch]];
    level += psg_play.out[ch] ? a : -a;
  }
  int32_t pending = 0;
  for (int32_t s : synth.step) pending += s;
  synth.level = level * (1 << kSynthUnitBits) - pending;  // level may be negative
}

int32_t audio_steer_ppm() { return steer_ppm; }
int32_t audio_step(int channel) { return view_step[channel & 3].load(std::memory_order_relaxed); }
int32_t audio_level(int channel) { return view_level[channel & 3].load(std::memory_order_relaxed); }
