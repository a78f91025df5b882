// Oscillators, noise table and the mixer, called directly as the audio
// thread would call it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/audio.h"

namespace {

int16_t sample_at(const std::vector<uint8_t>& s, int frame, int side) {
  const int i = 4 * frame + 2 * side;
  return static_cast<int16_t>(s[i] | s[i + 1] << 8);
}

std::vector<uint8_t> mix(int frames) {
  std::vector<uint8_t> s(4 * frames, 0xAA);
  audio_mix(nullptr, s.data(), static_cast<int>(s.size()));
  return s;
}

// The mixing rule written out the plain way, to check the mixer against.
struct Reference {
  uint32_t phase[4];
  int32_t step[4];
  int32_t level[4];
  int16_t next() {
    int32_t sum = 0;
    for (int c = 0; c < 3; ++c) {
      const int16_t w = (phase[c] >> kToneIndexShift) < 32 ? 32767 : -32767;
      sum += (w * static_cast<int16_t>(level[c])) >> 10;
    }
    sum += (audio_noise_entry(phase[3] >> kNoiseIndexShift) * static_cast<int16_t>(level[3])) >> 10;
    for (int c = 0; c < 4; ++c) phase[c] += static_cast<uint32_t>(step[c]);
    return static_cast<int16_t>(sum);
  }
};

Reference reference_now() {
  Reference r{};
  for (int c = 0; c < 4; ++c) {
    r.phase[c] = audio_phase(c);
    r.step[c] = audio_step(c);
    r.level[c] = audio_level(c);
  }
  return r;
}

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_audio_channels();
    audio_set_ready(1);
    audio_set_enabled(1);
  }
  void TearDown() override { audio_set_ready(0); }
};

}  // namespace

// Pitch heard for a step: a tone step is 2^-32 of a square period, a noise
// step 2^-17 of one register shift, per sample frame.
double tone_hz(int32_t step) { return kAudioRate * static_cast<double>(step) / 4294967296.0; }
double noise_shifts_per_second(int32_t step) {
  return kAudioRate * static_cast<double>(step) / 131072.0;
}
double chip_tone_hz(int period) { return 3579545.0 / (32.0 * period); }

TEST_F(Mixer, EveryTonePeriodSoundsAtTheChipsPitch) {
  // Every period the model lets sound (8..1023), through the value it reports.
  double worst = 0;
  for (int n = 8; n <= 1023; ++n) {
    const int value = 131072 / (n + 1);
    set_channel(1, value, 240);
    const double err = tone_hz(audio_step(1)) / chip_tone_hz(n) - 1.0;
    worst = std::max(worst, std::fabs(err));
    ASSERT_LT(std::fabs(err), 0.005) << "period " << n << " value " << value;
  }
  std::printf("worst pitch error over all periods: %.3f %%\n", 100 * worst);
  set_channel(0, 514, 240);  // period 0xFE: 440.4 Hz on the chip
  EXPECT_NEAR(tone_hz(audio_step(0)), 440.39, 0.05);
  EXPECT_EQ(audio_level(0), 240);
  set_channel(2, -3, 0);
  EXPECT_EQ(audio_step(2), 0) << "no period gives a negative value: silent";
  set_channel(2, 1 << 30, 0);  // a value no period gives: held at the highest pitch
  EXPECT_NEAR(tone_hz(audio_step(2)), chip_tone_hz(8), 1.0);
  set_channel(4, 1000, 100);  // no such channel: nothing changes
  set_channel(-1, 1000, 100);
  EXPECT_NEAR(tone_hz(audio_step(0)), 440.39, 0.05);
}

TEST_F(Mixer, NoiseShiftsAtTheChipsRates) {
  struct Case {
    int value;
    double shifts;
  };
  const Case cases[] = {
      {20000, 3579545.0 / 512},   // rate 0
      {10000, 3579545.0 / 1024},  // rate 1
      {5000, 3579545.0 / 2048},   // rate 2
      {514, chip_tone_hz(254)},   // rate 3: once per tone-2 period
      {128, chip_tone_hz(1020)},  // the lowest tone-2 values
  };
  for (const Case& c : cases) {
    set_channel(3, c.value, 240);
    EXPECT_NEAR(noise_shifts_per_second(audio_step(3)) / c.shifts, 1.0, 0.005) << c.value;
  }
}

TEST_F(Mixer, ToneOfPeriod0xFESoundsAt440Hz) {
  set_channel(0, 514, 240);
  const std::vector<uint8_t> s = mix(kAudioRate);
  int edges = 0;
  for (int i = 1; i < kAudioRate; ++i)
    if ((sample_at(s, i, 0) > 0) != (sample_at(s, i - 1, 0) > 0)) ++edges;
  // 3579545 / (32 * 254) = 440.39 Hz: two sign changes per period.
  EXPECT_NEAR(edges, 2 * 440.39, 2.0);
  for (int i = 0; i < kAudioRate; ++i) {
    const int16_t v = sample_at(s, i, 0);
    ASSERT_TRUE(v == 7679 || v == -7680) << i << ": " << v;
    ASSERT_EQ(v, sample_at(s, i, 1)) << "mono on both sides";
  }
}

TEST_F(Mixer, MatchesTheMixingRule) {
  struct Setting {
    int freq[4];
    int volume[4];
  };
  const Setting settings[] = {
      {{514, 128, 14563, 20000}, {240, 240, 240, 240}},
      {{300, 0, 9000, 5000}, {16, 112, 224, 96}},
      {{-7, 77777, 3, 0}, {240, 33, 1, 240}},
      {{1000, 1000, 1000, 1000}, {0x12345, -5, 240, 70000}},  // levels use their low 16 bits
  };
  for (const Setting& st : settings) {
    for (int c = 0; c < 4; ++c) set_channel(c, st.freq[c], st.volume[c]);
    Reference ref = reference_now();
    for (int len : {4096, 4 * 333, 4 * 1}) {
      const std::vector<uint8_t> s = mix(len / 4);
      for (int i = 0; i < len / 4; ++i) {
        const int16_t want = ref.next();
        ASSERT_EQ(sample_at(s, i, 0), want) << "frame " << i;
        ASSERT_EQ(sample_at(s, i, 1), want) << "frame " << i;
      }
      for (int c = 0; c < 4; ++c) ASSERT_EQ(audio_phase(c), ref.phase[c]) << c;
    }
  }
}

TEST_F(Mixer, FullLevelsStayWithinRange) {
  for (int c = 0; c < 4; ++c) set_channel(c, 0, 240);  // steps 0: constant samples
  const std::vector<uint8_t> s = mix(8);
  const int16_t v = sample_at(s, 0, 0);
  EXPECT_GE(v, -30720);
  EXPECT_LE(v, 30716);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(sample_at(s, i, 0), v);
}

TEST_F(Mixer, ZeroLevelsGiveSilence) {
  for (int c = 0; c < 4; ++c) set_channel(c, 1000 + 3000 * c, 0);
  const std::vector<uint8_t> s = mix(kAudioFrames);
  for (uint8_t b : s) ASSERT_EQ(b, 0);
}

TEST_F(Mixer, DisabledGivesZerosWhateverTheOscillators) {
  for (int c = 0; c < 4; ++c) set_channel(c, 1000 + 3000 * c, 240);
  audio_set_enabled(0);
  const uint32_t phase0 = audio_phase(0);
  for (int len : {4096, 6, 2}) {
    std::vector<uint8_t> s(len, 0xAA);
    audio_mix(nullptr, s.data(), len);
    for (uint8_t b : s) ASSERT_EQ(b, 0) << len;
  }
  EXPECT_EQ(audio_phase(0), phase0) << "the oscillators stand still";
}

TEST_F(Mixer, NotReadyLeavesStreamAlone) {
  set_channel(0, 514, 240);
  audio_set_ready(0);
  const std::vector<uint8_t> s = mix(16);
  for (uint8_t b : s) ASSERT_EQ(b, 0xAA);
}

TEST_F(Mixer, ShortStreamWritesWholeFramesOnly) {
  set_channel(0, 0, 240);  // constant non-zero sample
  std::vector<uint8_t> s(6, 0xAA);
  audio_mix(nullptr, s.data(), 2);
  for (uint8_t b : s) EXPECT_EQ(b, 0xAA) << "less than one frame: nothing";
  audio_mix(nullptr, s.data(), 6);
  EXPECT_NE(sample_at(s, 0, 0), static_cast<int16_t>(0xAAAA));
  EXPECT_EQ(s[4], 0xAA);
  EXPECT_EQ(s[5], 0xAA);
}

TEST_F(Mixer, PhasesAdvanceAndSurviveReset) {
  set_channel(0, 514, 240);
  set_channel(3, 10000, 240);
  const uint32_t p0 = audio_phase(0), p3 = audio_phase(3);
  mix(1000);
  const uint32_t s0 = static_cast<uint32_t>(audio_step(0)),
                 s3 = static_cast<uint32_t>(audio_step(3));
  EXPECT_EQ(audio_phase(0), p0 + 1000u * s0);
  EXPECT_EQ(audio_phase(3), p3 + 1000u * s3);
  reset_audio_channels();
  EXPECT_EQ(audio_phase(0), p0 + 1000u * s0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(audio_step(c), 0);
    EXPECT_EQ(audio_level(c), 0);
  }
}

TEST_F(Mixer, ConsecutiveResetsContinueTheNoiseSequence) {
  std::vector<int16_t> first(kNoiseTableSize), second(kNoiseTableSize);
  reset_audio_channels();
  const uint32_t shift_after_first = audio_noise_shift();
  for (int i = 0; i < kNoiseTableSize; ++i) first[i] = audio_noise_entry(i);
  reset_audio_channels();
  for (int i = 0; i < kNoiseTableSize; ++i) second[i] = audio_noise_entry(i);
  EXPECT_NE(first, second);
  EXPECT_NE(audio_noise_shift(), shift_after_first);
  int plus = 0;
  for (int16_t v : second) {
    ASSERT_TRUE(v == 32767 || v == -32767);
    plus += v > 0;
  }
  EXPECT_GT(plus, kNoiseTableSize / 4);
  EXPECT_LT(plus, 3 * kNoiseTableSize / 4);
}

TEST_F(Mixer, NoiseChannelReadsTheTable) {
  set_channel(3, 20000, 240);  // about 0.16 table entries per frame
  uint32_t phase = audio_phase(3);
  const uint32_t step = static_cast<uint32_t>(audio_step(3));
  const std::vector<uint8_t> s = mix(512);
  for (int i = 0; i < 512; ++i, phase += step) {
    const int e = audio_noise_entry(static_cast<int>(phase >> kNoiseIndexShift));
    ASSERT_EQ(sample_at(s, i, 0), (e * 240) >> 10) << i;
  }
}
