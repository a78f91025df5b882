// The sound as the chips play it: the console chip's attenuators and noise
// register, the AY-3-8910's tones, mixer, envelope and register read-back,
// and the frame's samples (band limiting, timing of a write, levels).
// The channel view the register model reports is checked at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "machine/sound_fixture.h"

namespace {

double chip_tone_hz(int period) { return 3579545.0 / (32.0 * period); }
double to_db(double ratio) { return 10 * std::log10(ratio); }

double rms(const std::vector<int16_t>& s) {
  double mean = 0, e = 0;
  for (int16_t v : s) mean += v;
  mean /= static_cast<double>(s.size());
  for (int16_t v : s) e += (v - mean) * (v - mean);
  return std::sqrt(e / static_cast<double>(s.size()));
}

// Everything except the tone's harmonics below half the sample rate,
// relative to the energy of an ideal square's fundamental of that level.
double alias_db(const std::vector<int16_t>& s, double hz, int level) {
  std::vector<double> harmonics;
  for (int k = 1; k * hz < kAudioRate / 2.0; k += 2) harmonics.push_back(k * hz);
  const double fundamental = 4 / std::acos(-1.0) * level;
  return to_db(residual_energy(s, harmonics) / (fundamental * fundamental / 2));
}

}  // namespace

using ConsoleChip = SoundTest;
using AyChipTest = SoundTest;
using FrameSamples = SoundTest;

TEST_F(ConsoleChip, AttenuationIsTwoDecibelsAStepAndFifteenIsOff) {
  for (int a = 0; a < 14; ++a)
    EXPECT_NEAR(20 * std::log10(static_cast<double>(kPsgLevel[a + 1]) / kPsgLevel[a]), -2.0, 0.02)
        << a;
  EXPECT_EQ(kPsgLevel[15], 0);
  EXPECT_EQ(4 * kPsgLevel[0], 30716) << "four loudest channels stay within 16 bits";
}

TEST_F(ConsoleChip, NoiseRegisterSequences) {
  // Periodic: one pulse every 16 shifts; the seed's bit reaches the output
  // stage on the 15th.
  uint16_t r = kPsgNoiseSeed;
  std::string bits;
  for (int i = 0; i < 48; ++i) {
    r = psg_noise_shift(r, 0);
    bits += static_cast<char>('0' + (r >> 15));
  }
  EXPECT_EQ(bits, "000000000000001000000000000000100000000000000010");
  // White: a maximal sequence of 32767 states.
  r = kPsgNoiseSeed;
  int period = 0;
  do {
    r = psg_noise_shift(r, 1);
    ++period;
  } while (r != kPsgNoiseSeed && period < 70000);
  EXPECT_EQ(period, 32767);
}

TEST_F(ConsoleChip, NoiseControlWriteRestartsTheRegister) {
  sn(0, {0xE4, 0xF0});  // white, rate 0, loudest
  frames(3);
  EXPECT_NE(psg_play.lfsr, kPsgNoiseSeed);
  sn(1000, {0xE4});
  EXPECT_EQ(psg_play.lfsr, kPsgNoiseSeed);
  EXPECT_EQ(psg_play.noise_ctrl, 4);
}

// Periodic noise is a pulse every 16 register clocks: its pitch follows
// each rate, and rate 3 follows tone channel 2.
TEST_F(ConsoleChip, PeriodicNoisePitchAtEveryRate) {
  struct Case {
    int control;
    double clocks_per_shift;
  };
  const Case cases[] = {{0xE0, 512}, {0xE1, 1024}, {0xE2, 2048}, {0xE3, 32 * 100}};
  for (const Case& c : cases) {
    SetUp();
    sn(0, {0xC4, 0x06, 0xDF});  // tone 2: period 100, silent
    sn(0, {c.control, 0xF0});
    const std::vector<int16_t> s = frames(60);
    const double want = output_hz(c.clocks_per_shift * 16 / 2);
    EXPECT_NEAR(crossing_hz(s) / want, 1.0, 0.005) << std::hex << c.control;
  }
}

TEST_F(ConsoleChip, NoiseClockedByShortToneTwoPeriodsStillSounds) {
  for (int control : {0xE3, 0xE7}) {
    for (int period = 1; period <= 6; ++period) {
      SetUp();
      sn(0, {0xC0 | period, 0x00, 0xDF, control, 0xF0});
      const std::vector<int16_t> s = frames(10);
      EXPECT_GT(rms(std::vector<int16_t>(s.begin() + 100, s.end())), 1000)
          << "control " << control << " period " << period;
    }
  }
}

TEST_F(ConsoleChip, TonePeriodZeroStaysSilentAndToneHasTheChipsPitch) {
  sn(0, {0x80, 0x00, 0x90});
  std::vector<int16_t> s = frames(5);
  EXPECT_EQ(rms(std::vector<int16_t>(s.begin() + 100, s.end())), 0.0);
  SetUp();
  sn(0, {0x8E, 0x0F, 0x90});  // period 0xFE: 440.4 Hz
  s = frames(60);
  EXPECT_NEAR(crossing_hz(s) / chip_tone_hz(254), 1.0, 0.005);
  std::printf("period 254: %.2f Hz (chip %.2f Hz)\n", crossing_hz(s), chip_tone_hz(254));
}

// A high tone's harmonics lie above half the sample rate; what folds back
// into the output band stays 40 dB below the tone. (Periods 5 and 6, just
// above half the sample rate, fold to 20-22 kHz, inside the filter's edge.)
TEST_F(FrameSamples, HighTonesDoNotAlias) {
  for (int period : {8, 3, 12}) {
    SetUp();
    sn(0, {0x80 | period, 0x00, 0x90});
    std::vector<int16_t> s = frames(70);
    s.erase(s.begin(), s.begin() + 735 * 10);
    const double db = alias_db(s, output_hz(16.0 * period), kPsgLevel[0]);
    std::printf("period %d (%.0f Hz): aliases %.1f dB\n", period, chip_tone_hz(period), db);
    EXPECT_LT(db, -40.0) << period;
  }
}

TEST_F(FrameSamples, AWriteInTheFrameStartsAtItsSample) {
  for (int32_t t : {0, 1000, 29833, 59000}) {
    SetUp();
    frames(2);
    sn(t, {0x90});  // channel 0 stopped (period 0): a step to -7679
    const std::vector<int16_t> s = frames(2);
    const double at = t * 735.0 / 59666.0 + kSynthTaps / 2 - 1;
    int first = -1;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] < -7679 / 2) {
        first = static_cast<int>(i);
        break;
      }
    EXPECT_NEAR(first, at, 1.0) << "write at T-state " << t;
    EXPECT_EQ(s.back(), -7679);
  }
}

TEST_F(FrameSamples, FramesHaveTheirNominalLength) {
  EXPECT_EQ(frames(1).size(), 735u);
  set_video_timing(0);
  frames(1);  // the frame that was timed before the change
  EXPECT_EQ(frames(1).size(), 882u);
  set_video_timing(1);
}

TEST_F(AyChipTest, RegistersReadBackThroughTheirMasks) {
  for (int r = 0; r < kAyRegisters; ++r) ay_set(0, r, 0xFF);
  for (int r = 0; r < kAyRegisters; ++r) {
    ay_select(0, static_cast<uint8_t>(r));
    EXPECT_EQ(ay_read(), kAyRegisterMask[r]) << r;
  }
  const uint8_t datasheet[kAyRegisters] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                           0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
  for (int r = 0; r < kAyRegisters; ++r) EXPECT_EQ(kAyRegisterMask[r], datasheet[r]) << r;
  ay_set(0, 6, 0x0A);
  ay_select(0, 6);
  EXPECT_EQ(ay_read(), 0x0A);
}

TEST_F(AyChipTest, TonePitchIsClockOverSixteenTimesThePeriod) {
  for (int tp : {1000, 254, 100, 60, 4095}) {
    SetUp();
    ay_set(0, 7, 0x3E);  // tone A only
    ay_set(0, 0, tp & 0xFF);
    ay_set(0, 1, tp >> 8);
    ay_set(0, 8, 15);
    const std::vector<int16_t> s = frames(60);
    const double want = 1789772.5 / (16.0 * tp);
    EXPECT_NEAR(crossing_hz(s) / want, 1.0, 0.005) << tp;
    if (tp == 254) std::printf("AY TP 254: %.2f Hz (chip %.2f Hz)\n", crossing_hz(s), want);
  }
}

TEST_F(AyChipTest, LevelsFollowTheMeasuredCurveAndMatchTheConsoleChip) {
  const double measured[16] = {0,    231,   695,   1158,  2084,  2779,  4168,  6716,
                               8105, 13200, 18294, 24315, 32189, 40757, 52799, 65535};
  for (int v = 0; v < 16; ++v)
    EXPECT_NEAR(kAyLevel[v], measured[v] * kPsgLevel[0] / 65535, 1.0) << v;
  // The loudest AY tone and the loudest console tone, same pitch: same level.
  ay_set(0, 7, 0x3E);
  ay_set(0, 0, 127);  // 1789772.5 / (16 * 127) = 3579545 / (32 * 127)
  ay_set(0, 8, 15);
  std::vector<int16_t> s = frames(20);
  double ay_amp = 0, sn_amp = 0;
  const double hz = output_hz(16.0 * 127);
  residual_energy(s, {hz}, &ay_amp);
  SetUp();
  sn(0, {0x8F, 0x07, 0x90});
  s = frames(20);
  residual_energy(s, {hz}, &sn_amp);
  EXPECT_NEAR(ay_amp / sn_amp, 1.0, 0.01);
}

TEST_F(AyChipTest, MixerIsActiveLowAndAChannelWithNeitherHoldsItsLevel) {
  ay_set(0, 7, 0x3F);  // nothing enabled: channel A holds its level high
  ay_set(0, 8, 15);
  std::vector<int16_t> s = frames(3);
  EXPECT_EQ(s.back(), kAyLevel[15]);
  EXPECT_EQ(rms(std::vector<int16_t>(s.begin() + 735, s.end())), 0.0);
  ay_set(0, 7, 0x37);  // noise on A
  ay_set(0, 6, 5);
  s = frames(3);
  EXPECT_GT(rms(s), 2000) << "noise sounds";
  EXPECT_NE(crossing_hz(s), 0);
}

// The level sequence of each shape, 16 steps a segment: U rises 0-15, D
// falls 15-0, H holds 15, L holds 0.
TEST_F(AyChipTest, EnvelopeShapes) {
  const char* const shapes[16] = {"DLLL", "DLLL", "DLLL", "DLLL", "ULLL", "ULLL", "ULLL", "ULLL",
                                  "DDDD", "DLLL", "DUDU", "DHHH", "UUUU", "UHHH", "UDUD", "ULLL"};
  for (int shape = 0; shape < 16; ++shape) {
    SetUp();
    ay_set(0, 11, 1);  // one step every 32 T-states
    ay_set(0, 12, 0);
    ay_set(0, 8, 0x10);
    ay_set(0, 13, shape);
    std::string got, want;
    for (int step = 0; step < 64; ++step) {
      ay_run(32 * step + 16);
      const int level = ay_envelope_level();
      got += static_cast<char>(level < 10 ? '0' + level : 'a' + level - 10);
      const char seg = shapes[shape][step / 16];
      const int w = seg == 'U' ? step % 16 : seg == 'D' ? 15 - step % 16 : seg == 'H' ? 15 : 0;
      want += static_cast<char>(w < 10 ? '0' + w : 'a' + w - 10);
    }
    EXPECT_EQ(got, want) << "shape " << shape;
  }
}

TEST_F(AyChipTest, EnvelopeRampLastsTwoHundredFiftySixTimesThePeriod) {
  ay_set(0, 7, 0x3F);
  ay_set(0, 8, 0x10);
  ay_set(0, 11, 0x20);  // EP 0x120: a ramp of 256 * 288 chip clocks
  ay_set(0, 12, 0x01);
  ay_set(0, 13, 12);  // repeating saw up
  const std::vector<int16_t> s = frames(120);
  EXPECT_NEAR(crossing_hz(s) / (1789772.5 / (256.0 * 0x120)), 1.0, 0.005);
}

// The channel view: the register model's values become steps at the chip's
// pitch (the pitch mend).
TEST(ChannelView, EveryTonePeriodSoundsAtTheChipsPitch) {
  reset_audio_channels();
  double worst = 0;
  for (int n = 8; n <= 1023; ++n) {
    const int value = 131072 / (n + 1);
    set_channel(1, value, 240);
    const double hz = kAudioRate * static_cast<double>(audio_step(1)) / 4294967296.0;
    const double err = hz / chip_tone_hz(n) - 1.0;
    worst = std::max(worst, std::fabs(err));
    ASSERT_LT(std::fabs(err), 0.005) << "period " << n << " value " << value;
  }
  std::printf("worst pitch error of the channel view: %.3f %%\n", 100 * worst);
  set_channel(2, -3, 0);
  EXPECT_EQ(audio_step(2), 0) << "no period gives a negative value: silent";
  set_channel(4, 1000, 100);  // no such channel: nothing changes
  set_channel(-1, 1000, 100);
  EXPECT_EQ(audio_level(1), 240);
}

TEST(ChannelView, NoiseShiftsAtTheChipsRates) {
  struct Case {
    int value;
    double shifts;
  };
  const Case cases[] = {
      {20000, 3579545.0 / 512}, {10000, 3579545.0 / 1024}, {5000, 3579545.0 / 2048},
      {514, chip_tone_hz(254)}, {128, chip_tone_hz(1020)},
  };
  for (const Case& c : cases) {
    set_channel(3, c.value, 240);
    const double shifts = kAudioRate * static_cast<double>(audio_step(3)) / 131072.0;
    EXPECT_NEAR(shifts / c.shifts, 1.0, 0.005) << c.value;
  }
}
