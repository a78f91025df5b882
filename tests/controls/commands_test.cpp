// Emulator commands: the rate limit and each command's effect.
#include "controls/controls_fixture.h"
#include "menus/main_menu.h"
#include "shell/present.h"

namespace {

class CommandsTest : public ControlsTest {
 protected:
  // Every command in these tests comes more than a second after the last.
  void command(int32_t code) {
    host_virtual_advance(1500);
    run_command(code);
  }
};

TEST_F(CommandsTest, OnePerSecond) {
  command(kCommandFps);
  EXPECT_EQ(app.settings.view_fps, 1);
  host_virtual_advance(500);
  run_command(kCommandJoy);  // within a second of the last: ignored
  EXPECT_EQ(app.settings.reverse_analog, 0);
  host_virtual_advance(500);  // exactly one second: still ignored
  run_command(kCommandJoy);
  EXPECT_EQ(app.settings.reverse_analog, 0);
  host_virtual_advance(1);
  run_command(kCommandJoy);
  EXPECT_EQ(app.settings.reverse_analog, 1);
}

TEST_F(CommandsTest, FirstSecondOfTheRunIsBlocked) {
  host_virtual_set_time(1000);
  run_command(kCommandFps);
  EXPECT_EQ(app.settings.view_fps, 0);
  host_virtual_set_time(1001);
  run_command(kCommandFps);
  EXPECT_EQ(app.settings.view_fps, 1);
}

TEST_F(CommandsTest, TogglesAndRenderMode) {
  command(kCommandFps);
  command(kCommandFps);
  EXPECT_EQ(app.settings.view_fps, 0);
  command(kCommandJoy);
  EXPECT_EQ(app.settings.reverse_analog, 1);
  const int32_t from[] = {0, 1, 5, -3, INT32_MAX};
  const int32_t to[] = {1, 0, 0, -2, 0};
  for (int i = 0; i < 5; ++i) {
    app.settings.render_mode = from[i];
    command(kCommandRender);
    EXPECT_EQ(app.settings.render_mode, to[i]) << from[i];
  }
}

TEST_F(CommandsTest, AutofirePeriodLimits) {
  app.settings.auto_fire_period = 19;
  command(kCommandIncFire);
  EXPECT_EQ(app.settings.auto_fire_period, 19);
  command(kCommandDecFire);
  EXPECT_EQ(app.settings.auto_fire_period, 18);
  app.settings.auto_fire_period = 0;
  command(kCommandDecFire);
  EXPECT_EQ(app.settings.auto_fire_period, 0);
  command(kCommandIncFire);
  EXPECT_EQ(app.settings.auto_fire_period, 1);
  // A value from a file outside the menu's range.
  app.settings.auto_fire_period = 25;
  command(kCommandIncFire);
  EXPECT_EQ(app.settings.auto_fire_period, 25);
  command(kCommandDecFire);
  EXPECT_EQ(app.settings.auto_fire_period, 24);
}

TEST_F(CommandsTest, AutofireSwitchReleasesAHeldFireKey) {
  command(kCommandAutofire);
  EXPECT_EQ(app.settings.auto_fire, 1);
  app.settings.auto_fire_period = 19;
  // Run frames until autofire holds the key down.
  for (int i = 0; i < 20 && (controllers.word[0] & kBitFire1); ++i) frame();
  ASSERT_EQ(controllers.word[0] & kBitFire1, 0);
  EXPECT_EQ(app.counters.auto_fire_phase, 1);
  command(kCommandAutofire);
  EXPECT_EQ(app.settings.auto_fire, 0);
  EXPECT_EQ(app.counters.auto_fire_phase, 0);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

TEST_F(CommandsTest, AutofireOffWithKeyUpTouchesNothing) {
  app.settings.auto_fire = 1;
  key_event(kKeyFire1, true);  // the user holds FIRE1 himself
  set_autofire(false);
  EXPECT_EQ(controllers.word[0] & kBitFire1, 0);
}

TEST_F(CommandsTest, AutofireReleaseGoesToPlayerTwosFire2) {
  app.settings.active_joystick = 1;
  app.counters.auto_fire_phase = 1;
  controllers.word[1] = static_cast<uint16_t>(~kBitFire2);
  set_autofire(false);
  EXPECT_EQ(controllers.word[1], 0xFFFF);
  EXPECT_EQ(autofire_key(), kKeyFire2);
}

TEST_F(CommandsTest, ResetReleasesTheControllers) {
  controllers.word[0] = 0x1234;
  command(kCommandReset);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(controllers.word[1], 0xFFFF);
}

TEST_F(CommandsTest, ScreenshotCountdownAndTheLimit) {
  screenshot_countdown = 0;
  command(kCommandScreen);
  EXPECT_EQ(screenshot_countdown, 10);
  screenshot_countdown = 9;  // one frame drawn
  host_virtual_advance(300);
  run_command(kCommandScreen);  // within the second: ignored
  EXPECT_EQ(screenshot_countdown, 9);
  screenshot_countdown = 0;
}

TEST_F(CommandsTest, QuickLoadOfAnEmptySlotDoesNothing) {
  selected_slot = 2;
  app.slots[2].exists = 0;
  Settings before = app.settings;
  controllers.word[0] = 0x1234;
  command(kCommandLoad);
  EXPECT_EQ(std::memcmp(&before, &app.settings, sizeof before), 0);
  EXPECT_EQ(controllers.word[0], 0x1234);
  selected_slot = 0;
}

TEST_F(CommandsTest, HotkeyThroughTheDefaultMapping) {
  // R held plus X: autofire on.
  host_virtual_advance(2000);
  host_virtual_push_key(kCodeR, true);
  frame();
  host_virtual_push_key(kCodeX, true);
  frame();
  EXPECT_EQ(app.settings.auto_fire, 1);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
}

}  // namespace

namespace {

// Hold RTRIGGER, press X (autofire on/off), then tap A (keypad 5 in the R
// layer) before the next frame: the command must not use up the tap's press.
TEST_F(CommandsTest, HotkeyDoesNotEatTheNextTap) {
  host_virtual_advance(1500);
  host_virtual_push_key(kCodeR, true);
  frame();
  host_virtual_push_key(kCodeX, true);
  host_virtual_push_key(kCodeA, true);
  host_virtual_push_key(kCodeA, false);
  frame();  // X: the autofire command
  EXPECT_EQ(app.settings.auto_fire, 1);
  EXPECT_EQ(host_virtual_pending(), 2) << "the command read no event";
  frame();  // A pressed: keypad 5
  EXPECT_EQ(controllers.word[0] & 0x0F, 5);
  frame();  // A released, delivered at the next frame
  frame();
  EXPECT_EQ(controllers.word[0] & 0x0F, 0x0F);
}

}  // namespace
