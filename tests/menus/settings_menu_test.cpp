// The settings menu driven by scripted buttons on the virtual clock: edits
// applied by SELECT and "Back to Menu" and dropped by A, the value steps
// and their limits, the video-mode rule for the speed limit, reset, save,
// and the buttons that do nothing here.
#include "menus/settings_menu.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/device.h"
#include "machine/scanline.h"
#include "menus/menu_fixture.h"

namespace {

// Runs the whole settings menu on a queue of scripted buttons, then checks app.settings, the state
// that follows from it and the screens shown. The buttons are queued before run() enters the menu,
// and run() expects them all to be used up when it returns. settings_selection chooses the entry a
// script starts on. A test that enters the menu again queues idle(1) first, as SetUp does for the
// first entry. The last test calls settings_menu_choice directly, without the menu loop.
const std::vector<std::string> kMessages = {"File loaded !", "Can't load file !", "File saved !",
                                            "Can't save file !", "Reset Settings !"};
// The y of each entry, indexed by settings_selection: entry 2 is at 35, entry 5 at 65. The spacing
// is uneven, so a row can't be computed from its index.
const std::vector<int> kRows = {15, 25, 35, 45, 55, 65, 75, 85, 105, 115, 125, 145, 165, 175, 185};
constexpr int kLabelX = 50, kValueX = 190, kMessageX = 210, kMessageY = 110;
// What line_period must be after a mode is applied: 233 with ntsc 1, 280 with ntsc 0.
constexpr int kNtscLine = 233, kPalLine = 280;

class SettingsMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The selection is a global, so a test that ended on another entry would shift the next
    // script.
    settings_selection = 0;
    // The highlight is looked for from x 50 up to 190, the label column, so the values don't take
    // part.
    read_shown_screen = [] {
      Shown s;
      s.highlight = cyan_row(kRows, kLabelX, kValueX - kLabelX);
      find_message(s, kMessageX, kMessageY, kMessages);
      return s;
    };
    idle(1);  // the menu's first wait for released buttons
  }

  // leftover is how many queued inputs may stay unread. With the default 0, a menu that leaves
  // before the script's last button fails here.
  void run(int leftover = 0) {
    EXPECT_EQ(run_returning(run_settings_menu, "run_settings_menu"), 1);
    EXPECT_EQ(host_virtual_pending(), leftover) << "buttons left unread";
  }
  static void press(uint16_t key, int times = 1) { taps(key, times); }
  static std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(SettingsMenuTest, EditsAreAppliedBySelectAndDroppedByA) {
  for (uint16_t leave : {kKeyA, kKeySelect}) {
    reset_settings();
    app.settings.skip_max_frame = 0;
    app.settings.vsync = 0;
    // Any nonzero start will do: applying must clear the countdown to 0, dropping the edits must
    // leave the 5.
    app.counters.skip_countdown = 5;
    settings_selection = 0;
    press(kKeyRight);  // sound off
    press(kKeyDown);
    press(kKeyRight);  // frame rate shown
    press(kKeyDown);
    press(kKeyRight);  // limit 51
    press(kKeyDown);
    press(kKeyRight);  // skip 1
    press(kKeyDown);
    press(kKeyRight);  // fit
    // Two steps go from entry 4 to 6 and pass over the video mode, because switching that can
    // change the speed limit checked below.
    press(kKeyDown, 2);
    press(kKeyRight);  // vsync on
    press(kKeyDown);
    press(kKeyLeft);  // 326 MHz
    tap(leave);
    run();
    const Settings& s = app.settings;
    if (leave == kKeySelect) {
      EXPECT_EQ(s.snd_enable, 0);
      EXPECT_EQ(s.view_fps, 1);
      EXPECT_EQ(s.speed_limiter, 51);
      EXPECT_EQ(s.skip_max_frame, 1);
      EXPECT_EQ(s.render_mode, 1);
      EXPECT_EQ(s.vsync, 1);
      EXPECT_EQ(s.cpu_clock, 326);
      EXPECT_EQ(app.counters.applied_clock, 326);
      EXPECT_EQ(current_cpu_clock(), 326);
      EXPECT_EQ(app.counters.skip_countdown, 0);
    } else {
      EXPECT_EQ(s.snd_enable, 1);
      EXPECT_EQ(s.view_fps, 0);
      EXPECT_EQ(s.speed_limiter, 50);
      EXPECT_EQ(s.skip_max_frame, 0);
      EXPECT_EQ(s.render_mode, 0);
      EXPECT_EQ(s.vsync, 0);
      EXPECT_EQ(s.cpu_clock, 336);
      EXPECT_EQ(app.counters.applied_clock, 336);
      EXPECT_EQ(app.counters.skip_countdown, 5);
    }
    idle(1);
  }
}

// The limit is a ring from 0 to 60 in which 0 means no limit: a step up from 60 gives 0, a step
// down from 0 gives 60.
TEST_F(SettingsMenuTest, SpeedLimiterWrapsBetweenNoneAnd60) {
  struct Case {
    int32_t from;
    uint16_t key;
    int32_t to;
    const char* shown;
  };
  // The shown texts are padded to ten characters, so the check also covers the blanks after a
  // short value.
  const Case cases[] = {{60, kKeyRight, 0, "no        "},
                        {0, kKeyLeft, 60, "60 fps    "},
                        {0, kKeyRight, 1, "1 fps     "},
                        {30, kKeyB, 29, "29 fps    "}};
  for (const Case& c : cases) {
    app.settings.speed_limiter = c.from;
    settings_selection = 2;
    press(c.key);
    tap(kKeySelect);
    run();
    EXPECT_EQ(app.settings.speed_limiter, c.to) << c.from;
    // The menu has been left, so it is drawn once more to read the value. The selection is still
    // on entry 2, hence the cyan text.
    draw_settings_menu();
    EXPECT_TRUE(shows_text(kValueX, 35, c.shown, menu_cyan())) << c.shown;
    idle(1);
  }
}

// Unlike the speed limit, the frame skip and the clock stop at their ends, 0 and 25, 224 and 432.
// A clock step is 10 but is cut at the end: 426 goes to 432, not 436, and 230 to 224, not 220.
// Two-valued entries flip whichever way they are stepped.
TEST_F(SettingsMenuTest, SteppedValuesStayInTheirRanges) {
  struct Case {
    int entry;
    // A pointer to member lets one loop set and check a different field for each case.
    int32_t Settings::*field;
    int32_t from;
    uint16_t key;
    int32_t to;
  };
  const Case cases[] = {
      {3, &Settings::skip_max_frame, 0, kKeyLeft, 0},
      {3, &Settings::skip_max_frame, 25, kKeyRight, 25},
      {3, &Settings::skip_max_frame, 5, kKeyB, 4},
      {7, &Settings::cpu_clock, 336, kKeyX, 326},  // a press steps down, like LEFT
      {7, &Settings::cpu_clock, 426, kKeyRight, 432},
      {7, &Settings::cpu_clock, 432, kKeyRight, 432},
      {7, &Settings::cpu_clock, 230, kKeyLeft, 224},
      {0, &Settings::snd_enable, 1, kKeyLeft, 0},
      {4, &Settings::render_mode, 0, kKeyX, 1},
      {1, &Settings::view_fps, 1, kKeyRight, 0},
      {12, &Settings::sgm_enable, 1, kKeyLeft, 0},
      {12, &Settings::sgm_enable, 0, kKeyB, 1},
  };
  for (const Case& c : cases) {
    app.settings.*c.field = c.from;
    settings_selection = c.entry;
    press(c.key);
    tap(kKeySelect);
    run();
    EXPECT_EQ(app.settings.*c.field, c.to) << "entry " << c.entry << " from " << c.from;
    idle(1);
  }
}

// The limit follows the mode only near the top: going to pal turns 60 and 55 into 50, going to
// ntsc turns 50 into 60. A limit of 30 is kept both ways, and 0 stays no limit.
TEST_F(SettingsMenuTest, VideoModeSwitchAdjustsTheSpeedLimit) {
  struct Case {
    int32_t ntsc, limit;
    uint16_t key;
    int32_t ntsc_after, limit_after;
    const char* shown;
  };
  const Case cases[] = {
      {1, 60, kKeyRight, 0, 50, "pal   "}, {0, 50, kKeyLeft, 1, 60, "ntsc  "},
      {1, 30, kKeyB, 0, 30, "pal   "},     {0, 30, kKeyRight, 1, 30, "ntsc  "},
      {1, 55, kKeyX, 0, 50, "pal   "},     {0, 0, kKeyRight, 1, 0, "ntsc  "},
  };
  for (const Case& c : cases) {
    set_video_standard(c.ntsc);
    app.settings.speed_limiter = c.limit;
    settings_selection = 5;
    press(c.key);
    tap(kKeySelect);
    run();
    EXPECT_EQ(app.settings.ntsc, c.ntsc_after);
    EXPECT_EQ(app.settings.speed_limiter, c.limit_after) << c.ntsc << " " << c.limit;
    EXPECT_EQ(line_period, c.ntsc_after ? kNtscLine : kPalLine) << "timing switched on apply";
    draw_settings_menu();
    EXPECT_TRUE(shows_text(kValueX, 65, c.shown, menu_cyan()));
    idle(1);
  }
}

// Settings away from every default.
void unusual_settings() {
  app.settings.speed_limiter = 30;
  set_video_standard(0);
  app.settings.view_fps = 1;
  app.settings.snd_enable = 0;
  app.settings.cpu_clock = 400;
  // The clock is applied as well as stored, so a reset has to bring back both.
  apply_clock(400);
  app.counters.screenshot_index = 5;
}

// Needs unusual_settings() to have run before the reset, since the screenshot number expected at
// the end is the 5 set there.
void expect_defaults() {
  const Settings& s = app.settings;
  // 50 although the mode is ntsc: the limit moves to 60 on a switch of mode, not by a reset.
  EXPECT_EQ(s.speed_limiter, 50);
  EXPECT_EQ(s.ntsc, 1);
  EXPECT_EQ(line_period, kNtscLine);
  EXPECT_EQ(s.view_fps, 0);
  EXPECT_EQ(s.snd_enable, 1);
  EXPECT_EQ(s.cpu_clock, 336);
  EXPECT_EQ(app.counters.applied_clock, 336);
  // The screenshot number follows scr/, not the settings: a reset keeps it.
  EXPECT_EQ(app.counters.screenshot_index, 5);
}

TEST_F(SettingsMenuTest, RTriggerResetsAppliesAndLeaves) {
  unusual_settings();
  settings_selection = 3;
  tap(kKeyR);
  // The delay total keeps growing, so the run's own share is the difference.
  const uint32_t before = host_virtual_total_delay();
  run();
  EXPECT_EQ(messages_seen(), (std::vector<std::string>{"Reset Settings !"}));
  EXPECT_EQ(shown_screens.back().colour, 0) << "the screen is blank when the menu is left";
  EXPECT_EQ(host_virtual_total_delay() - before, 1000u);
  expect_defaults();
}

// Entry 10 resets without leaving, so A is needed to get out. A drops pending edits, and the
// defaults survive it because the reset has applied them already.
TEST_F(SettingsMenuTest, ResetEntryStaysAndAKeepsTheDefaults) {
  unusual_settings();
  settings_selection = 10;
  press(kKeyB);
  tap(kKeyA);
  run();
  ASSERT_EQ(messages_seen(), (std::vector<std::string>{"Reset Settings !"}));
  for (const Shown& s : shown_screens) {
    if (!s.message.empty()) {
      EXPECT_EQ(s.colour, menu_red());
    }
  }
  expect_defaults();
}

TEST_F(SettingsMenuTest, SaveAppliesTheEditsAndWritesTheGamesFile) {
  settings_selection = 2;
  press(kKeyRight);    // limit 51
  // Seven steps down from entry 2 reach entry 9.
  press(kKeyDown, 7);  // "Save settings"
  press(kKeyX);
  tap(kKeyA);  // the saved edits are active already
  run();
  EXPECT_EQ(messages_seen(), (std::vector<std::string>{"File saved !"}));
  EXPECT_EQ(app.settings.speed_limiter, 51);
  const std::string text = file_text(dir.file("set/game.set"));
  EXPECT_NE(text.find("cv_speed_limiter=51\n"), std::string::npos) << text;

  // Without set/ the file can't be created, which forces the failure message.
  std::filesystem::remove_all(dir.file("set"));
  idle(1);
  // Drops the first run's screens, or its "File saved !" would be counted again below.
  shown_screens.clear();
  settings_selection = 9;
  press(kKeyB);
  tap(kKeyA);
  run();
  ASSERT_EQ(messages_seen(), (std::vector<std::string>{"Can't save file !"}));
}

TEST_F(SettingsMenuTest, BackToMenuAppliesAndLeaves) {
  settings_selection = 2;
  press(kKeyRight);  // limit 51
  press(kKeyUp, 6);  // 1, 0, the rewind entries, the module's, then "Back to Menu"
  tap(kKeyB);
  run();
  // Six steps up from entry 2 pass 0, wrap to 14 and end on 11.
  EXPECT_EQ(highlights_seen(), (std::vector<int>{2, 1, 0, 14, 13, 12, 11}));
  EXPECT_EQ(app.settings.speed_limiter, 51);
}

TEST_F(SettingsMenuTest, TriggerStartAndYDoNothingAndTheHighlightWraps) {
  const Settings before = app.settings;
  press(kKeyL);
  press(kKeyStart);
  press(kKeyY);
  press(kKeyUp);
  press(kKeyDown);
  tap(kKeyA);
  run();
  // The three ignored buttons add nothing; UP wraps from 0 to 14 and DOWN wraps back.
  EXPECT_EQ(highlights_seen(), (std::vector<int>{0, 14, 0}));
  EXPECT_TRUE(messages_seen().empty());
  EXPECT_EQ(std::memcmp(&before, &app.settings, sizeof before), 0);
}

// Masks with several bits show which button wins: UP over the left trigger, DOWN over LEFT, A over
// SELECT, SELECT over B, and the right trigger over A. B and X together give none, although B
// alone is a press.
TEST_F(SettingsMenuTest, DecisionOrder) {
  struct Case {
    uint32_t mask;
    MenuChoice choice;
  };
  const Case cases[] = {
      {kMaskLTrigger, MenuChoice::none},
      {kMaskLTrigger | kMaskUp, MenuChoice::up},
      {kMaskStart, MenuChoice::none},
      {kMaskY, MenuChoice::none},
      {kMaskB | kMaskX, MenuChoice::none},
      {kMaskB, MenuChoice::press},
      {kMaskRight, MenuChoice::right},
      {kMaskLeft | kMaskDown, MenuChoice::down},
      {kMaskA | kMaskSelect, MenuChoice::back},
      {kMaskSelect | kMaskB, MenuChoice::apply},
      {kMaskRTrigger | kMaskA, MenuChoice::reset},
  };
  for (const Case& c : cases)
    EXPECT_EQ(settings_menu_choice(c.mask), c.choice) << std::hex << c.mask;
}

}  // namespace
