// Button readings, the menus' waits and the per-frame edge delivery.
#include <string>

#include "controls/controls_fixture.h"

namespace {

class InputTest : public ControlsTest {};

TEST_F(InputTest, ReadingTakesOneEventAndStampsMicroseconds) {
  host_virtual_set_time(1234);
  host_virtual_push_key(kCodeA, true);
  host_virtual_push_key(kCodeB, true);
  ButtonState s;
  EXPECT_TRUE(read_buttons(s));
  EXPECT_EQ(s.buttons, button_bit(kButtonA));
  EXPECT_EQ(s.time, 1234000u);
  EXPECT_EQ(host_virtual_pending(), 1);
  read_buttons(s);
  EXPECT_EQ(s.buttons, button_bit(kButtonA) | button_bit(kButtonB));
  // No event: the last mask again with a new time.
  host_virtual_advance(5);
  read_buttons(s);
  EXPECT_EQ(s.buttons, button_bit(kButtonA) | button_bit(kButtonB));
  EXPECT_EQ(s.time, 1239000u);
}

TEST_F(InputTest, TimeStampWrapsIn32Bits) {
  host_virtual_set_time(4294968);  // just past 2^32 microseconds
  ButtonState s;
  read_buttons(s);
  EXPECT_EQ(s.time, static_cast<uint32_t>(4294968ull * 1000ull));
}

TEST_F(InputTest, EveryButtonCodeSetsItsBitAndOthersNothing) {
  const uint16_t codes[] = {kCodeUp, kCodeRight, kCodeDown,   kCodeLeft,  kCodeY, kCodeB,
                            kCodeX,  kCodeA,     kCodeSelect, kCodeStart, kCodeL, kCodeR};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(button_bit_for_key(codes[i]), button_bit(i)) << i;
  for (uint16_t other : {0, 30, 44, 109, 200, 1000})
    EXPECT_EQ(button_bit_for_key(other), 0u) << other;
}

TEST_F(InputTest, ForeignKeyUsesUpTheReading) {
  host_virtual_push_key(30, true);  // a letter key
  host_virtual_push_key(kCodeA, true);
  ButtonState s;
  EXPECT_FALSE(read_buttons(s));
  EXPECT_EQ(host_virtual_pending(), 1);
  host_virtual_push_other();
  EXPECT_TRUE(read_buttons(s));
  EXPECT_TRUE(read_buttons(s));  // the other event changes nothing
  EXPECT_EQ(s.buttons, button_bit(kButtonA));
}

// The wait sleeps only while nothing is pending (10 ms at a time): readings
// that each take an event come back to back.
TEST_F(InputTest, WaitPressSleepsOnlyWhileNothingIsPending) {
  uint32_t before = host_virtual_total_delay();
  host_virtual_push_other();
  host_virtual_push_other();
  host_virtual_push_key(kCodeX, true);
  ButtonState s;
  wait_button_press(s);
  EXPECT_EQ(s.buttons, button_bit(kButtonX));
  EXPECT_EQ(host_virtual_total_delay() - before, 0u);
}

TEST_F(InputTest, WaitReleasedReadsWithoutSleeping) {
  host_virtual_push_key(kCodeX, true);
  host_virtual_push_key(kCodeB, true);
  host_virtual_push_key(kCodeX, false);
  host_virtual_push_key(kCodeB, false);
  host_virtual_push_key(kCodeA, true);  // comes after the release, stays queued
  uint32_t before = host_virtual_total_delay();
  wait_buttons_released();
  EXPECT_EQ(host_virtual_total_delay(), before);
  EXPECT_EQ(host_virtual_pending(), 1);
}

TEST_F(InputTest, FirstFrameOpensMenuAndSwallowsHeldButtons) {
  init_input();
  host_virtual_push_key(kCodeX, true);  // held as the program starts
  controllers.word[0] = 0x1234;
  EXPECT_EQ(poll_frame_input(), 0);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  // X was already held when the menu opened: no press reaches the game.
  frame();
  frame();
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(InputTest, SimultaneousPressesComeInConsecutiveFrames) {
  // Default mapping: X is FIRE1, B is FIRE2.
  host_virtual_push_key(kCodeX, true);
  host_virtual_push_key(kCodeB, true);
  frame();
  EXPECT_EQ(controllers.word[0] & (kBitFire1 | kBitFire2), kBitFire2);
  frame();
  EXPECT_EQ(controllers.word[0] & (kBitFire1 | kBitFire2), 0);
}

TEST_F(InputTest, ShortTapIsHeldForAWholeFrame) {
  host_virtual_push_key(kCodeX, true);
  host_virtual_push_key(kCodeX, false);
  frame();  // N: pressed
  EXPECT_EQ(controllers.word[0] & kBitFire1, 0);
  frame();  // N+1: the release is read but waits
  EXPECT_EQ(controllers.word[0] & kBitFire1, 0);
  frame();  // N+2: delivered before the reading
  EXPECT_EQ(controllers.word[0] & kBitFire1, kBitFire1);
}

// Two quick taps of one button: the game, reading once a frame, sees the
// button up between them (the second press waits a frame after the first
// release rather than hiding it).
TEST_F(InputTest, TwoQuickTapsReachTheGameAsTwo) {
  for (int n = 0; n < 2; ++n) {
    host_virtual_push_key(kCodeX, true);
    host_virtual_push_key(kCodeX, false);
  }
  std::string seen;
  for (int f = 0; f < 7; ++f) {
    frame();
    seen += (controllers.word[0] & kBitFire1) == 0 ? 'X' : '.';
  }
  EXPECT_EQ(seen, "XX.X...");
}

TEST_F(InputTest, DpadDrivesTheJoystickByDefault) {
  host_virtual_push_key(kCodeUp, true);
  frame();
  EXPECT_EQ(controllers.word[0], static_cast<uint16_t>(0xFFFF & ~kBitUp));
  host_virtual_push_key(kCodeUp, false);
  frame();
  frame();
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(InputTest, ResetInputStateReleasesAndForgetsEdges) {
  host_virtual_push_key(kCodeL, true);
  frame();
  EXPECT_TRUE(key_layer_l());
  controllers.word[0] = 0;
  controllers.word[1] = 0;
  reset_input_state();
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(controllers.word[1], 0xFFFF);
  EXPECT_FALSE(key_layer_l());
  EXPECT_FALSE(key_layer_r());
}

// Frames between two toggles of the fire key at 16 ms per frame.
int frames_between_toggles() {
  uint16_t last = controllers.word[0] & kBitFire1;
  int first = -1;
  for (int i = 0; i < 400; ++i) {
    host_virtual_advance(16);
    poll_frame_input();
    uint16_t bit = controllers.word[0] & kBitFire1;
    if (bit != last) {
      last = bit;
      if (first >= 0) return i - first;
      first = i;
    }
  }
  return -1;
}

TEST_F(InputTest, AutofireRateFollowsThePeriod) {
  struct Case {
    int32_t period;
    int frames;
  };
  // Toggle when more than 1,000,000 / (period + 1) microseconds have passed.
  const Case cases[] = {{0, 63},
                        {6, 9},
                        {10, 6},
                        {19, 4},
                        {25, 3},
                        {INT32_MAX, 1},
                        // A period below 0 only comes from a file; it counts as 0.
                        {-1, 63},
                        {-7, 63},
                        {INT32_MIN, 63}};
  for (const Case& c : cases) {
    app.settings.auto_fire = 1;
    app.settings.auto_fire_period = c.period;
    EXPECT_EQ(frames_between_toggles(), c.frames) << "period " << c.period;
  }
}

TEST_F(InputTest, AutofirePulsesTheActiveControllersFireKey) {
  app.settings.auto_fire = 1;
  app.settings.auto_fire_period = 19;
  app.settings.active_joystick = 1;
  bool saw_press = false;
  for (int i = 0; i < 12; ++i) {
    frame();
    EXPECT_EQ(controllers.word[0], 0xFFFF);
    if ((controllers.word[1] & kBitFire2) == 0) saw_press = true;
    EXPECT_EQ(controllers.word[1] | kBitFire2, 0xFFFF);
  }
  EXPECT_TRUE(saw_press);
}

TEST_F(InputTest, AutofireKeepsItsRateAcrossTheTimeStampWrap) {
  app.settings.auto_fire = 1;
  app.settings.auto_fire_period = 19;
  host_virtual_set_time(4294967 - 200);  // 200 ms before the microsecond wrap
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frames_between_toggles(), 4) << i;
  ButtonState s;
  read_buttons(s);
  EXPECT_LT(s.time, 1000000u);  // the stamps have wrapped
}

TEST_F(InputTest, AutofireTogglesAtOnceWhenTheDifferenceIsNegative) {
  app.settings.auto_fire = 1;
  app.settings.auto_fire_period = 0;
  frames_between_toggles();
  uint16_t bit = controllers.word[0] & kBitFire1;
  // More than 2^31 microseconds later (36 minutes in a menu): the signed
  // difference is negative and the next frame toggles.
  host_virtual_advance(2147484 + 1000);
  poll_frame_input();
  EXPECT_NE(controllers.word[0] & kBitFire1, bit);
}

TEST_F(InputTest, NoAutofireWhileOff) {
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(app.counters.auto_fire_phase, 0);
}

}  // namespace
