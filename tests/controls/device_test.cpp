// Device control off the handheld: the register sequence recorded by the
// in-memory register window, clock range and restore, volume bounds, and
// the mixer request.
#include "controls/device.h"

#include <gtest/gtest.h>

namespace {

// Device state outlives a test, so the fixture puts it right before each one: an earlier test may
// have ended at 432, or at 224 with its windows released. Clearing the log comes last, because the
// steps before it can record writes of their own.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open_device();
    set_cpu_clock(336);
    release_device();  // back at 336
    open_device();
    device_log_clear();
  }
};

// One clock and the values its change must write. In the rows below the top nine bits of
// pll_control equal mhz / 6 - 2 in whole numbers: 250 / 6 is 41, which gives 39, and 251 gives the
// same.
struct ClockCase {
  int mhz;
  uint32_t pll_divider;  // clock 0x6C
  uint32_t pll_control;  // clock 0x10
  uint16_t refresh;      // memory 0x8C and 0x88
};

constexpr ClockCase kClockCases[] = {
    {224, 1, 0x11800120, 62},
    {250, 1, 0x13800120, 62},  // same clock values as 251 (truncated),
    {251, 1, 0x13800120, 82},  // different memory-controller value
    {432, 3, 0x23000120, 123},
};

TEST_F(DeviceTest, RegisterValuesInTableOrder) {
  for (const ClockCase& c : kClockCases) {
    device_log_clear();
    ASSERT_EQ(set_cpu_clock(c.mhz), 0) << c.mhz;
    const DeviceLog& log = device_log();
    // Stops here on a wrong count, since the loop below reads five entries.
    ASSERT_EQ(log.count, 5) << c.mhz;
    const DeviceRegisterWrite want[5] = {
        {DeviceWindow::clock_controller, 32, 0x6C, c.pll_divider},
        {DeviceWindow::clock_controller, 32, 0x00, 0x40022220},
        {DeviceWindow::clock_controller, 32, 0x10, c.pll_control},
        {DeviceWindow::memory_controller, 16, 0x8C, c.refresh},
        {DeviceWindow::memory_controller, 16, 0x88, c.refresh},
    };
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(log.writes[i].window, want[i].window) << c.mhz << " #" << i;
      EXPECT_EQ(log.writes[i].width, want[i].width) << c.mhz << " #" << i;
      EXPECT_EQ(log.writes[i].offset, want[i].offset) << c.mhz << " #" << i;
      EXPECT_EQ(log.writes[i].value, want[i].value) << c.mhz << " #" << i;
    }
    EXPECT_EQ(current_cpu_clock(), c.mhz);
  }
}

TEST_F(DeviceTest, StandardClockAtStartProgramsNothing) {
  EXPECT_EQ(current_cpu_clock(), 336);
  EXPECT_EQ(set_cpu_clock(336), 0);
  EXPECT_EQ(device_log().count, 0);
}

TEST_F(DeviceTest, StandardClockValues) {
  // Moves off 336 first, because asking for the clock already in force records nothing.
  set_cpu_clock(300);
  device_log_clear();
  set_cpu_clock(336);
  const DeviceLog& log = device_log();
  ASSERT_EQ(log.count, 5);
  EXPECT_EQ(log.writes[0].value, 2u);
  EXPECT_EQ(log.writes[1].value, 0x40022220u);
  EXPECT_EQ(log.writes[2].value, 0x1B000120u);
  EXPECT_EQ(log.writes[3].value, 123u);
  EXPECT_EQ(log.writes[4].value, 123u);
}

TEST_F(DeviceTest, OutOfRangeClocksAreRefused) {
  // 300 is neither a limit nor the standard clock, so a refused request that fell back to 336 or
  // was clamped to 224 or 432 would show.
  set_cpu_clock(300);
  device_log_clear();
  for (int mhz : {223, 433, 0, -1, 1000}) {
    EXPECT_NE(set_cpu_clock(mhz), 0) << mhz;
    EXPECT_EQ(current_cpu_clock(), 300) << mhz;
  }
  EXPECT_EQ(device_log().count, 0);
  EXPECT_EQ(set_cpu_clock(224), 0);
  EXPECT_EQ(set_cpu_clock(432), 0);
}

TEST_F(DeviceTest, ReleaseRestoresTheStandardClockOnlyWhenNeeded) {
  release_device();
  EXPECT_EQ(device_log().count, 0);
  open_device();
  set_cpu_clock(400);
  device_log_clear();
  release_device();
  EXPECT_EQ(current_cpu_clock(), 336);
  ASSERT_EQ(device_log().count, 5);
  EXPECT_EQ(device_log().writes[2].value, 0x1B000120u);
}

TEST_F(DeviceTest, WritesWithoutAMappedWindowOnlyRecord) {
  release_device();  // windows gone: programming must not write through them
  EXPECT_EQ(set_cpu_clock(224), 0);
  // Releasing at 336 records nothing, so these five entries belong to the change to 224.
  EXPECT_EQ(device_log().count, 5);
  EXPECT_EQ(current_cpu_clock(), 224);
}

TEST_F(DeviceTest, VolumeStaysWithinBounds) {
  // The fixture does not reset the volume. A press moves it by 2, so 60 presses reach 0 from
  // anywhere up to 100.
  for (int i = 0; i < 60; ++i) volume_down();
  EXPECT_EQ(get_volume(), 0);
  volume_down();
  EXPECT_EQ(get_volume(), 0);
  for (int i = 0; i < 25; ++i) volume_up();
  EXPECT_EQ(get_volume(), 50);
  for (int i = 0; i < 25; ++i) volume_up();  // from 50, 25 presses reach 100
  EXPECT_EQ(get_volume(), 100);
  volume_up();
  EXPECT_EQ(get_volume(), 100);
}

TEST_F(DeviceTest, MixerArgumentHoldsBothLevels) {
  for (int i = 0; i < 60; ++i) volume_down();
  for (int i = 0; i < 5; ++i) volume_up();
  device_log_clear();
  apply_volume();
  EXPECT_EQ(device_log().mixer_requests, 1);
  EXPECT_EQ(device_log().last_mixer_argument, 10 | 10 << 8);
  volume_down();
  // The step down sends its own request without apply_volume: the level goes from 10 to 8 and the
  // argument from 0x0A0A to 0x0808.
  EXPECT_EQ(device_log().mixer_requests, 2);
  EXPECT_EQ(device_log().last_mixer_argument, 8 | 8 << 8);
}

// 0xC0 marks read and write, 04 the size of an int, 4D the letter M and 00 the volume channel.
TEST(MixerRequest, IsTheOssMasterVolumeWrite) { EXPECT_EQ(kMixerWriteVolume, 0xC0044D00ul); }

}  // namespace
