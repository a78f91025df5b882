// The hand-over from the frame ends to the audio callback: the fill level
// steering against a sound card whose clock runs fast or slow (simulated,
// an hour of each in well under a second of test time), and stopping and
// starting the output (a menu) without a click.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "machine/sound_fixture.h"

namespace {

std::vector<int16_t> callback(int frames) {
  std::vector<uint8_t> s(4 * frames);
  audio_mix(nullptr, s.data(), static_cast<int>(s.size()));
  std::vector<int16_t> mono(frames);
  for (int i = 0; i < frames; ++i) mono[i] = static_cast<int16_t>(s[4 * i] | s[4 * i + 1] << 8);
  return mono;
}

int max_step(const std::vector<int16_t>& s, size_t from, size_t to) {
  int m = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
  return m;
}

class Ring : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    audio_set_ready(1);
    audio_set_enabled(1);
    audio_start();
    sn(0, {0x8E, 0x0F, 0x90});  // a tone to carry
  }
  void TearDown() override { audio_set_ready(0); }
};

}  // namespace

// Frames come at 60 a second (each up to 4 ms late, as a busy host delivers
// them); the card takes 512 samples at a time at 44100 Hz +- 0.3 %.
TEST_F(Ring, SteeringHoldsTheFillAgainstADriftingCard) {
  for (double drift : {0.003, -0.003}) {
    SetUp();
    const uint32_t underruns_before = audio_underruns();
    const double frame_time = 1.0 / 60, card_time = kAudioFrames / (kAudioRate * (1 + drift));
    const long frames = 60L * 60 * 60;  // an hour
    unsigned seed = 7;
    double next_card = 0;
    int lowest = kRingSize, highest = 0;
    int32_t last_ppm = 0, biggest_change = 0;
    std::vector<uint8_t> stream(4 * kAudioFrames);
    for (long n = 0; n < frames; ++n) {
      seed = seed * 1103515245u + 12345u;
      const double due = n * frame_time + ((seed >> 16) % 4000) * 1e-6;
      while (next_card < due) {
        audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
        next_card += card_time;
      }
      audio_frame_end();
      if (n > 60 * 30) {  // after half a minute of settling
        lowest = std::min(lowest, audio_ring_fill());
        highest = std::max(highest, audio_ring_fill());
        biggest_change = std::max(biggest_change, std::abs(audio_steer_ppm() - last_ppm));
      }
      last_ppm = audio_steer_ppm();
    }
    std::printf(
        "card %+.1f %%: fill after a frame %d..%d (target %d), steering %d ppm, "
        "largest change per frame %d ppm\n",
        100 * drift, lowest, highest, kRingTarget, audio_steer_ppm(), biggest_change);
    EXPECT_EQ(audio_underruns(), underruns_before) << "no underrun in an hour";
    EXPECT_GT(lowest, kAudioFrames) << "a callback's worth always waits";
    EXPECT_LT(highest, kRingTarget + 2 * kAudioFrames + kNtscSamplesPerFrame);
    EXPECT_NEAR(audio_steer_ppm(), drift * 1e6, 1200);
    EXPECT_LE(biggest_change, 100) << "a smooth ratio";
  }
}

TEST_F(Ring, StopFadesToSilenceAndStartFadesIn) {
  std::vector<int16_t> out;
  for (int i = 0; i < 8; ++i) {
    frames(1);
    const std::vector<int16_t> c = callback(kAudioFrames);
    out.insert(out.end(), c.begin(), c.end());
  }
  const int own = max_step(out, out.size() / 2, out.size());
  ASSERT_GT(own, 1000) << "the tone plays";
  audio_stop();
  std::vector<int16_t> after = callback(kAudioFrames);
  EXPECT_LE(max_step(after, 0, after.size()), own) << "the stop does not click";
  for (size_t i = kFadeSamples; i < after.size(); ++i) ASSERT_EQ(after[i], 0) << i;
  EXPECT_TRUE(audio_faded_out());
  after = callback(kAudioFrames);
  for (int16_t v : after) ASSERT_EQ(v, 0) << "silence, no repeated buffer";

  // The menu closes: the game fills the ring again and the sound fades in.
  audio_start();
  std::vector<int16_t> resumed;
  for (int i = 0; i < 8; ++i) {
    frames(1);
    const std::vector<int16_t> c = callback(kAudioFrames);
    resumed.insert(resumed.end(), c.begin(), c.end());
  }
  size_t first = 0;
  while (first < resumed.size() && resumed[first] == 0) ++first;
  ASSERT_LT(first, resumed.size()) << "the sound comes back";
  EXPECT_LE(max_step(resumed, first > 0 ? first - 1 : 0, first + kFadeSamples), own)
      << "the start does not click";
}

TEST_F(Ring, EmulationStoppingGivesSilenceNotARepeat) {
  for (int i = 0; i < 4; ++i) frames(1);
  callback(kAudioFrames);
  std::vector<int16_t> rest;
  for (int i = 0; i < 8; ++i) {  // no more frames come
    const std::vector<int16_t> c = callback(kAudioFrames);
    rest.insert(rest.end(), c.begin(), c.end());
  }
  EXPECT_EQ(audio_ring_fill(), 0);
  for (size_t i = rest.size() - kAudioFrames; i < rest.size(); ++i) ASSERT_EQ(rest[i], 0) << i;
}
