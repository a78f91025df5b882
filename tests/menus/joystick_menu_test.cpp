// Joystick menu on the virtual clock with scripted buttons: the entries as
// drawn, the period's bounds, autofire released on leaving, edits kept or
// dropped by the way out, the settings reset, and the ".joy" file.
#include "menus/joystick_menu.h"

#include <climits>

#include "menus/mapping_menu_fixture.h"

namespace {

// The tests queue button presses, open the joystick menu on a chosen entry and let it run until a
// press leaves it, then check the settings, the controller word, the file or a fresh drawing.
// Changes are made in joystick_menu.edit and reach app.settings when SELECT, "Back to Menu", a
// save or RTRIGGER applies them, while A drops them. The entries are numbered in screen order from
// 0, and the scripts count their UP and DOWN steps by these numbers.
enum : int { kActive = 0, kSwap, kPeriod, kAutofire, kLoad, kSave, kReset, kBack };

class JoystickMenuTest : public MappingMenuTest {
 protected:
  // A negative selection leaves the menu's own choice in place, which is how the first opening is
  // tested. The script has to end with a press that leaves the menu.
  static void run(int selection = -1) {
    if (selection >= 0) joystick_menu.selection = selection;
    Watchdog dog(10, "run_joystick_menu");
    EXPECT_EQ(run_joystick_menu(), 1);
  }
};

TEST_F(JoystickMenuTest, FirstOpeningDrawsEntriesAndValues) {
  script({kCodeA});
  run();
  // Leaving blacks the screen, so the menu is drawn once more before its texts are looked for.
  draw_joystick_menu();
  EXPECT_TRUE(shows(50, 65, "Load joystick", menu_cyan()));
  EXPECT_TRUE(shows(50, 15, "Active Joystick    :", menu_grey()));
  EXPECT_TRUE(shows(190, 15, "player 1  ", menu_grey()));
  EXPECT_TRUE(shows(190, 25, "no  ", menu_grey()));
  EXPECT_TRUE(shows(190, 35, "11     ", menu_grey())) << "period 10 is shown as 11";
  EXPECT_TRUE(shows(190, 45, "no  ", menu_grey()));
  EXPECT_TRUE(shows(50, 105, "Back to Menu", menu_grey()));
}

TEST_F(JoystickMenuTest, ValuesOfEveryKindAreDrawnPadded) {
  app.settings.active_joystick = 1;
  app.settings.reverse_analog = 1;
  app.settings.auto_fire_period = INT_MAX;  // a file may hold any value
  script({kCodeA});
  run(kActive);
  draw_joystick_menu();
  EXPECT_TRUE(shows(190, 15, "player 2  ", menu_cyan()));
  EXPECT_TRUE(shows(190, 25, "yes ", menu_grey()));
  EXPECT_TRUE(shows(190, 35, "2147483", menu_grey())) << "2147483648 cut to 7 characters";
}

// The stored period runs from 0 to 19 and is shown one higher, as 1 to 20.
TEST_F(JoystickMenuTest, PeriodStaysBetween1And20) {
  struct Case {
    int32_t start;
    uint16_t key;
    int presses;
    int32_t period;
  };
  // B and X step down like LEFT. A start outside the range is stepped first and then clamped: 25
  // with LEFT gives 24 and ends at 19, and -5 with RIGHT gives -4 and ends at 0.
  const Case cases[] = {
      {18, kCodeRight, 3, 19}, {1, kCodeLeft, 3, 0},    {5, kCodeB, 1, 4},
      {5, kCodeX, 2, 3},       {25, kCodeRight, 1, 19}, {25, kCodeLeft, 1, 19},
      {-5, kCodeLeft, 1, 0},   {-5, kCodeRight, 1, 0},
  };
  for (const Case& c : cases) {
    app.settings.auto_fire_period = c.start;
    script({});
    press_times(c.key, c.presses);
    press(kCodeSelect);
    run(kPeriod);
    EXPECT_EQ(app.settings.auto_fire_period, c.period) << c.start << " key " << c.key;
    draw_joystick_menu();
    char shown[16];
    std::snprintf(shown, sizeof shown, "%-7d", c.period + 1);
    EXPECT_TRUE(shows(190, 35, shown, menu_cyan())) << shown;
  }
}

TEST_F(JoystickMenuTest, AutofireOffReleasesTheFireKeyWhenApplied) {
  struct Case {
    std::initializer_list<uint16_t> keys;
    int32_t auto_fire;
    bool fire_held;
    int32_t active;
  };
  // All scripts start on the autofire entry, and the first B turns it off. Four UPs go 2, 1, 0 and
  // wrap to 7, "Back to Menu"; three UPs stop on 0, where B chooses player 2.
  const Case cases[] = {
      {{kCodeB, kCodeSelect}, 0, false, 0},
      {{kCodeB, kCodeUp, kCodeUp, kCodeUp, kCodeUp, kCodeB}, 0, false, 0},  // Back to Menu
      {{kCodeB, kCodeA}, 1, true, 0},                                       // dropped
      // Player 2 chosen too: the key is released on player 1's controller.
      {{kCodeB, kCodeUp, kCodeUp, kCodeUp, kCodeB, kCodeSelect}, 0, false, 1},
  };
  for (const Case& c : cases) {
    app.settings.active_joystick = 0;
    app.settings.auto_fire = 1;
    app.counters.auto_fire_phase = 1;  // autofire holds FIRE1 now
    // A cleared bit means a held button, so this word has FIRE1 down and everything else up.
    controllers.word[0] = static_cast<uint16_t>(0xFFFF & ~kBitFire1);
    script(c.keys);
    run(kAutofire);
    EXPECT_EQ(app.settings.auto_fire, c.auto_fire);
    EXPECT_EQ((controllers.word[0] & kBitFire1) == 0, c.fire_held);
    EXPECT_EQ(app.settings.active_joystick, c.active);
    if (!c.fire_held) {
      EXPECT_EQ(app.counters.auto_fire_phase, 0);
    }
  }
}

TEST_F(JoystickMenuTest, ADropsTheEditsAndSelectAppliesThemAll) {
  for (uint16_t leave : {kCodeA, kCodeSelect}) {
    reset_joystick();
    // Going down from the first entry, this chooses player 2, turns the swap on, steps the period
    // from 10 to 11 and turns autofire on. Only the last key differs between the two rounds.
    script({kCodeB, kCodeDown, kCodeB, kCodeDown, kCodeRight, kCodeDown, kCodeB, leave});
    run(kActive);
    const Settings& s = app.settings;
    const bool applied = leave == kCodeSelect;
    EXPECT_EQ(s.active_joystick, applied ? 1 : 0);
    EXPECT_EQ(s.reverse_analog, applied ? 1 : 0);
    EXPECT_EQ(s.auto_fire_period, applied ? 11 : 10);
    EXPECT_EQ(s.auto_fire, applied ? 1 : 0);
    EXPECT_EQ(pixel(50, 15), 0) << "the screen is left black";
  }
}

TEST_F(JoystickMenuTest, UpAndDownWrap) {
  struct Case {
    int from;
    uint16_t key;
    int to;
  };
  // The first two cases wrap at the ends; the third is a plain step from 4 to 3.
  const Case cases[] = {
      {kActive, kCodeUp, kBack}, {kBack, kCodeDown, kActive}, {kLoad, kCodeUp, kAutofire}};
  for (const Case& c : cases) {
    script({c.key, kCodeA});
    run(c.from);
    EXPECT_EQ(joystick_menu.selection, c.to);
  }
}

TEST_F(JoystickMenuTest, HeldRightStepsEvery150Ms) {
  host_virtual_set_tick_step(0);  // time moves only through the waits
  app.settings.auto_fire_period = 0;
  joystick_menu.selection = kPeriod;
  host_virtual_push_other();
  // The events are queued by hand to keep RIGHT down over several readings. The first one steps
  // the period from 0 to 1, and the rest come too soon to step it again.
  host_virtual_push_key(kCodeRight, true);
  for (int i = 0; i < 4; ++i) host_virtual_push_other();  // four readings, no wait between
  host_virtual_push_key(kCodeRight, false);
  press(kCodeSelect);
  Watchdog dog(10, "run_joystick_menu");
  run_joystick_menu();
  EXPECT_EQ(app.settings.auto_fire_period, 1) << "readings within 150 ms are not acted on";
}

TEST_F(JoystickMenuTest, RTriggerResetsTheSettingsAndAppliesTheEdits) {
  app.settings.speed_limiter = 30;
  app.settings.view_fps = 1;
  const uint32_t before = host_virtual_total_delay();
  // There is no closing A or SELECT because RTRIGGER leaves the menu itself.
  script({kCodeB, kCodeR});  // swap on, then reset
  run(kSwap);
  const Settings& s = app.settings;
  EXPECT_EQ(s.speed_limiter, 50);
  EXPECT_EQ(s.view_fps, 0);
  EXPECT_EQ(s.reverse_analog, 1) << "the edits are applied after the reset";
  EXPECT_EQ(s.auto_fire_period, 10) << "the edited period, not the settings' default 6";
  EXPECT_GE(host_virtual_total_delay() - before, 1000u);
}

TEST_F(JoystickMenuTest, SaveAppliesAndWritesTheJoyFile) {
  // From the swap entry, B turns it on, four DOWNs reach entry 5, "Save", B saves and A leaves.
  script({kCodeB, kCodeDown, kCodeDown, kCodeDown, kCodeDown, kCodeB, kCodeA});
  run(kSwap);
  // The whole file is compared, so it may hold these two settings only: neither the active player
  // nor autofire is saved.
  EXPECT_EQ(read_file(path("joy/default.joy")), "zub_reverse_analog=1\ncv_auto_fire_period=10\n");
  EXPECT_EQ(app.settings.reverse_analog, 1) << "saving applied the edit; A does not undo it";
}

TEST_F(JoystickMenuTest, SaveFailureLeavesTheMenuUsable) {
  // Without its directory the file cannot be written, and the save must not create the directory.
  fs::remove_all(path("joy"));
  const uint32_t before = host_virtual_total_delay();
  script({kCodeB, kCodeA});
  run(kSave);
  EXPECT_GE(host_virtual_total_delay() - before, 1000u) << "a message for one second";
  EXPECT_FALSE(fs::exists(path("joy")));
}

TEST_F(JoystickMenuTest, LoadRefillsTheEditsFromTheLoadedFile) {
  write_file(path("joy/game.joy"), "zub_reverse_analog=1\ncv_auto_fire_period=3\n");
  struct Case {
    int result;
    bool with_file;
    bool message;
    int32_t period;
  };
  // The browser's result decides: 1 loads the file and reports it, -1 reports a failure and keeps
  // the period of 10, and 0 changes nothing and shows no message.
  const Case cases[] = {{1, true, true, 3}, {-1, false, true, 10}, {0, false, false, 10}};
  for (const Case& c : cases) {
    reset_joystick();
    browser_result = c.result;
    browser_file = c.with_file ? path("joy/game.joy") : "";
    const uint32_t before = host_virtual_total_delay();
    script({kCodeB, kCodeA});
    run(kLoad);
    EXPECT_EQ(browser_kind, 4);
    EXPECT_EQ(host_virtual_total_delay() - before >= 1000u, c.message) << "one-second message";
    EXPECT_EQ(app.settings.auto_fire_period, c.period) << "a load is active at once";
    // The edits have to follow the load, or a later SELECT would put the old period back over the
    // loaded one.
    EXPECT_EQ(joystick_menu.edit.auto_fire_period, c.period);
  }
}

TEST_F(JoystickMenuTest, ResetJoystickIsActiveAtOnce) {
  app.settings.reverse_analog = 1;
  app.settings.active_joystick = 1;
  app.settings.auto_fire_period = 3;
  const uint32_t before = host_virtual_total_delay();
  // B resets, and leaving with A does not bring the old values back, since the reset went straight
  // to the settings.
  script({kCodeB, kCodeA});
  run(kReset);
  EXPECT_EQ(app.settings.reverse_analog, 0);
  EXPECT_EQ(app.settings.active_joystick, 0);
  EXPECT_EQ(app.settings.auto_fire_period, 10);
  EXPECT_GE(host_virtual_total_delay() - before, 1000u);
}

}  // namespace
