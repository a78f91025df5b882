// Sound chip model: decoding of the port bytes into frequency values and
// volumes, immediate and collected reporting, and the save-state image.
#include "machine/psg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/audio.h"

namespace {

// One call of the change callback, kept as plain data so that tests can compare whole lists of
// calls. The comparison covers number and order of the calls as well as their values, so an extra
// report fails a test as surely as a wrong one.
struct Report {
  int channel, freq, volume;
  bool operator==(const Report& o) const {
    return channel == o.channel && freq == o.freq && volume == o.volume;
  }
};
// Lets a failed list comparison print its reports. It has to stay in the namespace of Report for
// the test library to find it.
std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << r.channel << ", " << r.freq << ", " << r.volume << "}";
}

// Shared by the whole program, since the callback takes no context argument; a test must clear it
// before counting calls.
std::vector<Report> reports;
void record(int channel, int freq, int volume) { reports.push_back({channel, freq, volume}); }

// Sends the bytes in order through the same entry point the machine's port writes would use; the
// chip keeps its latch from one call to the next.
void write(std::initializer_list<int> bytes) {
  for (int b : bytes) psg_write(static_cast<uint8_t>(b));
}

// Immediate reporting, so each byte's effect is seen at once.
class PsgImmediate : public ::testing::Test {
 protected:
  // The chip state is global, so each test starts with a reset. The list is cleared last, which
  // drops both an earlier test's reports and anything these two calls might add.
  void SetUp() override {
    psg_reset(record);
    psg_sync(0);
    reports.clear();
  }
};

// The machine's way: collecting, flushed at the frame end.
class PsgCollecting : public ::testing::Test {
 protected:
  // Same order as in the immediate fixture, but mode 1 holds changes back until a test calls
  // psg_sync with 2 or 0.
  void SetUp() override {
    psg_reset(record);
    psg_sync(1);
    reports.clear();
  }
};

}  // namespace

TEST(PsgToneValue, PeriodsToFrequencyValues) {
  struct Case {
    int period, value;
  };
  // The value is 131072 / (period + 1), rounded down: 0xFE gives 131072 / 255 = 514. Period 8
  // gives 14563 and still counts; period 7 would give 16384 and reads as 0, as do the shorter
  // ones.
  const Case cases[] = {
      {0xFE, 514}, {1, 0}, {0, 0}, {7, 0}, {8, 14563}, {0x3FF, 128}, {0x100, 510},
  };
  for (const Case& c : cases) EXPECT_EQ(psg_tone_value(c.period), c.value) << c.period;
}

TEST_F(PsgImmediate, LatchAndDataSetToneFrequency) {
  write({0x8E});
  EXPECT_TRUE(reports.empty()) << "a latch byte alone changes nothing";
  // The latch byte gave the low four bits, 0xE, and this byte gives the upper six: 0x0F << 4 | 0xE
  // = 0xFE, hence 514.
  write({0x0F});
  EXPECT_EQ(psg.freq[0], 514);
  EXPECT_EQ(reports, (std::vector<Report>{{0, 514, 0}}));

  reports.clear();
  write({0x81, 0x00});  // period 1: far above the audible limit
  EXPECT_EQ(psg.freq[0], 0);
  EXPECT_EQ(reports, (std::vector<Report>{{0, 0, 0}}));

  reports.clear();
  write({0x88, 0x00});
  EXPECT_EQ(psg.freq[0], 14563);
  write({0x00});  // same period again: no change, no report
  EXPECT_EQ(reports, (std::vector<Report>{{0, 14563, 0}}));
}

TEST_F(PsgImmediate, ChannelsByLatchByte) {
  // Bits 5 and 6 of the latch byte pick the channel: 0xA0 is tone 1, 0xC0 is tone 2. Data 0x10 and
  // 0x20 become periods 0x100 and 0x200.
  write({0xA0, 0x10, 0xC0, 0x20});
  EXPECT_EQ(psg.freq[1], 131072 / (0x100 + 1));
  EXPECT_EQ(psg.freq[2], 131072 / (0x200 + 1));
  EXPECT_EQ(psg.freq[0], 0);
  EXPECT_EQ(psg.tone_latch, 0xC0);
}

TEST_F(PsgImmediate, DataByteWithoutLatchIsIgnored) {
  write({0x0F, 0x3F});
  EXPECT_TRUE(reports.empty());
  for (int f : psg.freq) EXPECT_EQ(f, 0);
}

TEST_F(PsgImmediate, DataGoesToLastTonePastVolumeByte) {
  // 0x93 sets the volume of channel 0 in between, yet the data byte still completes tone 2: 0x01
  // << 4 | 5 = 0x15.
  write({0xC5, 0x93, 0x01});
  EXPECT_EQ(psg.tone_latch, 0xC5);
  EXPECT_EQ(psg.freq[2], 131072 / (0x15 + 1));
  EXPECT_EQ(psg.volume[0], (15 - 3) * 16);
  EXPECT_EQ(psg.freq[0], 0);
}

TEST_F(PsgImmediate, DataGoesToLastTonePastNoiseByte) {
  // The noise byte takes effect by itself and leaves the latch on tone 1, so the data byte makes
  // period 0x23 there.
  write({0xA3, 0xE1, 0x02});
  EXPECT_EQ(psg.freq[1], 131072 / (0x23 + 1));
  EXPECT_EQ(psg.freq[3], 10000);
}

TEST_F(PsgImmediate, VolumesAreLinearAndReportedOnChange) {
  write({0x90});
  EXPECT_EQ(psg.volume[0], 240);
  write({0x90});
  EXPECT_EQ(reports, (std::vector<Report>{{0, 0, 240}})) << "same volume twice reports once";
  write({0x9F});
  EXPECT_EQ(psg.volume[0], 0);

  struct Case {
    int byte, channel, volume;
  };
  // The low four bits are an attenuation, and the volume is (15 - attenuation) * 16: 0xD8 is
  // channel 2 with 8, so 7 * 16 = 112.
  const Case cases[] = {{0xB0, 1, 240}, {0xD8, 2, 112}, {0xF1, 3, 224}, {0xBE, 1, 16}};
  for (const Case& c : cases) {
    psg_write(static_cast<uint8_t>(c.byte));
    EXPECT_EQ(psg.volume[c.channel], c.volume) << std::hex << c.byte;
  }
  EXPECT_EQ(psg.tone_latch, 0) << "volume bytes do not latch";
}

TEST_F(PsgImmediate, SilentVolumeRightAfterResetReportsNothing) {
  // Attenuation 15 is volume 0, which the reset has already set, so no channel changes.
  write({0x9F, 0xBF, 0xDF, 0xFF});
  EXPECT_TRUE(reports.empty());
}

TEST_F(PsgImmediate, NoiseRates) {
  write({0xE1});
  EXPECT_EQ(psg.freq[3], 10000);
  write({0xE0});
  EXPECT_EQ(psg.freq[3], 20000);
  write({0xE6});  // white/periodic bit ignored: rate 2
  EXPECT_EQ(psg.freq[3], 5000);
  EXPECT_EQ(psg.noise_mode, 2);
  write({0xE2});  // same rate again
  // Four writes, three reports: 0xE6 and 0xE2 both select rate 2, so the last one changes nothing.
  EXPECT_EQ(reports, (std::vector<Report>{{3, 10000, 0}, {3, 20000, 0}, {3, 5000, 0}}));
}

// Reset leaves rate 0 recorded with the noise channel silent; selecting
// rate 0 then must still give the rate-0 noise, or a game that starts with
// that rate would never be heard.
TEST_F(PsgImmediate, RateZeroRightAfterResetSetsNoise) {
  write({0xE4});
  EXPECT_EQ(psg.freq[3], 20000);
  EXPECT_EQ(reports, (std::vector<Report>{{3, 20000, 0}}));
  // Differs from 0xE4 only in the ignored bit 2, and the noise is now sounding, so the rate-0
  // exception no longer applies.
  write({0xE0});
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PsgImmediate, RateThreeFollowsToneTwo) {
  write({0xC0, 0x10});  // tone 2 first
  write({0xE3});
  EXPECT_EQ(psg.freq[3], psg.freq[2]);
  reports.clear();
  write({0xC8, 0x01});  // new period 0x18 on tone 2
  const int f = 131072 / (0x18 + 1);
  EXPECT_EQ(psg.freq[2], f);
  EXPECT_EQ(psg.freq[3], f);
  // One data byte moves two channels, and the noise is reported before the tone it follows.
  EXPECT_EQ(reports, (std::vector<Report>{{3, f, 0}, {2, f, 0}}));

  reports.clear();
  write({0xA0, 0x05});  // tone 1 does not move the noise
  EXPECT_EQ(psg.freq[3], f);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PsgImmediate, RateThreeWithSilentToneTwoRecordsTheRate) {
  write({0xE3});
  EXPECT_EQ(psg.noise_mode, 3);
  EXPECT_EQ(psg.freq[3], 0);
  // The rate was recorded although there was no frequency to copy, so the noise starts as soon as
  // tone 2 gets one.
  write({0xC0, 0x10});
  EXPECT_EQ(psg.freq[3], psg.freq[2]);
}

TEST_F(PsgCollecting, ReportsOncePerFrameWithLastValues) {
  // Tone 1 passes through periods 0x100 and 0x200 and ends at 0x85; its volume goes from
  // attenuation 4 to 2, that is 13 * 16 = 208. Only the final values may reach the callback.
  write({0xA0, 0x10, 0xA0, 0x20, 0xA5, 0x08, 0xB4, 0xB2, 0x90});
  EXPECT_TRUE(reports.empty()) << "nothing before the frame end";
  // One bit per channel: bits 0 and 1 for channels 0 and 1, however often each was written.
  EXPECT_EQ(psg.changed, 0x03);
  psg_sync(2);
  EXPECT_EQ(reports, (std::vector<Report>{{0, 0, 240}, {1, 131072 / (0x85 + 1), 208}}));
  EXPECT_EQ(psg.changed, 0);
  EXPECT_NE(psg.deferred, 0) << "mode 2 keeps collecting";

  reports.clear();
  psg_sync(2);
  EXPECT_TRUE(reports.empty()) << "nothing new, nothing reported";
}

TEST_F(PsgCollecting, FlushOrderIsByChannel) {
  // Touches the channels in the order 3, 2, 0, 1, so a flush in order of writing would fail.
  write({0xE1, 0xD0, 0x9A, 0xA0, 0x10});
  psg_sync(2);
  ASSERT_EQ(reports.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reports[i].channel, i);
}

TEST_F(PsgCollecting, ModeZeroFlushesAndReportsAtOnceAfter) {
  write({0x90});
  psg_sync(0);
  EXPECT_EQ(reports, (std::vector<Report>{{0, 0, 240}}));
  EXPECT_EQ(psg.deferred, 0);
  write({0xB0});
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(PsgCollecting, ResetDropsPendingChanges) {
  write({0x90});
  // The volume change is still pending here; it must be neither reported nor left marked for the
  // next flush.
  psg_reset(record);
  psg_sync(1);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(psg.changed, 0);
  EXPECT_EQ(psg.volume[0], 0);
}

TEST(PsgReset, ClearsStateKeepsReservedAndSilencesAudio) {
  psg_reset(record);
  psg_sync(0);
  write({0xC3, 0x04, 0xE3, 0xD0, 0xF0});
  // The writes above went to record and never reached the audio side, so channel 1 is started
  // directly to give the reset something to silence.
  set_channel(1, 1000, 200);
  psg.reserved0 = 7;
  psg_reset(set_channel);
  EXPECT_EQ(psg.reserved0, 7) << "the reserved word is left alone";
  EXPECT_EQ(psg.on_change, &set_channel);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(psg.freq[i], 0);
    EXPECT_EQ(psg.volume[i], 0);
    EXPECT_EQ(audio_step(i), 0);
    EXPECT_EQ(audio_level(i), 0);
  }
  EXPECT_EQ(psg.deferred, 0);
  EXPECT_EQ(psg.changed, 0);
  EXPECT_EQ(psg.tone_latch, 0);
  EXPECT_EQ(psg.noise_mode, 0);
}

TEST(PsgReset, ChannelSetterGetsTheValues) {
  psg_reset(set_channel);
  psg_sync(1);
  // Period 0xFE gives 514 on channel 0, and attenuation 4 gives level 11 * 16 = 176.
  write({0x8E, 0x0F, 0x94});
  EXPECT_EQ(audio_step(0), 0) << "collected until the frame end";
  psg_sync(2);
  EXPECT_EQ(audio_step(0), tone_step_for_value(514));
  EXPECT_NE(audio_step(0), 0);
  EXPECT_EQ(audio_level(0), 176);
}

TEST(PsgImage, FieldByFieldLittleEndianWithNullCallback) {
  PsgState s{};
  s.reserved0 = 0;
  s.freq[0] = 514;
  // Four different bytes, so a wrong byte order shows; the image must hold 4, 3, 2, 1.
  s.freq[1] = 0x01020304;
  s.freq[3] = 20000;
  s.volume[2] = 240;
  s.deferred = 1;
  s.noise_mode = 3;
  s.tone_latch = 0xC5;
  s.changed = 0x09;
  s.on_change = set_channel;
  uint8_t img[kPsgStateSize];
  // A filler that is not zero, so a byte the writer skips, such as a reserved one, fails the
  // comparison.
  std::memset(img, 0xAA, sizeof img);
  psg_serialise(s, img);
  // clang-format off
  const uint8_t expected[kPsgStateSize] = {
      0, 0, 0, 0,                          // reserved
      0x02, 0x02, 0, 0, 4, 3, 2, 1,        // freq 0, 1
      0, 0, 0, 0, 0x20, 0x4E, 0, 0,        // freq 2, 3
      0, 0, 0, 0, 0, 0, 0, 0,              // volume 0, 1
      240, 0, 0, 0, 0, 0, 0, 0,            // volume 2, 3
      1, 0, 0, 0,                          // deferred
      3, 0xC5, 0x09, 0,                    // noise_mode, tone_latch, changed, reserved
      0, 0, 0, 0,                          // callback reference
  };
  // clang-format on
  EXPECT_EQ(0, std::memcmp(img, expected, kPsgStateSize));

  PsgState back{};
  back.on_change = record;
  psg_deserialise(img, back);
  EXPECT_EQ(back.on_change, &record) << "the callback is never read from an image";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.freq[i], s.freq[i]);
    EXPECT_EQ(back.volume[i], s.volume[i]);
  }
  EXPECT_EQ(back.deferred, 1);
  EXPECT_EQ(back.noise_mode, 3);
  EXPECT_EQ(back.tone_latch, 0xC5);
  EXPECT_EQ(back.changed, 0x09);
}

TEST(PsgImage, DamagedLatchByteReadsAsNoLatch) {
  PsgState s{};
  uint8_t img[kPsgStateSize] = {};
  // A tone latch has bit 7 set, bit 4 clear and a channel from 0 to 2. These break that rule: 0x01
  // and 0x7F lack bit 7, 0x90 is a volume byte and 0xE0 names the noise channel.
  for (int bad : {0x01, 0x7F, 0x90, 0xE0, 0xFF}) {
    // Offset 41 is the latch: 4 reserved bytes, 16 each for frequencies and volumes, 4 for
    // deferred and 1 for noise_mode come before it.
    img[41] = static_cast<uint8_t>(bad);
    psg_deserialise(img, s);
    EXPECT_EQ(s.tone_latch, 0) << std::hex << bad;
  }
  for (int good : {0x80, 0x8F, 0xA0, 0xAF, 0xC0, 0xCF}) {
    img[41] = static_cast<uint8_t>(good);
    psg_deserialise(img, s);
    EXPECT_EQ(s.tone_latch, good) << std::hex << good;
  }
}

TEST(PsgImage, RestoredChangedBitsAreReportedAtFrameEnd) {
  psg_reset(record);
  psg_sync(1);
  PsgState saved = psg;
  saved.freq[1] = 700;
  saved.volume[1] = 96;
  saved.changed = 0x02;
  uint8_t img[kPsgStateSize];
  psg_serialise(saved, img);
  // Resetting again before the load ensures that the values reported below can only come from the
  // image.
  psg_reset(record);
  psg_sync(1);
  psg_deserialise(img, psg);
  reports.clear();
  psg_sync(2);
  // Bit 1 alone was set in the saved changed byte, so channel 1 is the only one reported, with its
  // stored values passed on as they are.
  EXPECT_EQ(reports, (std::vector<Report>{{1, 700, 96}}));
}
