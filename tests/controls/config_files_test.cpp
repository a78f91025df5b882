// The key=value files: reader rules, the three formats, the ordering of the
// per-game files and writes that fail.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "controls/config_file.h"
#include "controls/controls_fixture.h"
#include "controls/device.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"
#include "machine/scanline.h"
#include "machine/sgm.h"

namespace {

class ConfigFilesTest : public ControlsTest {};

// The reader's line rules, through the settings keys.
TEST_F(ConfigFilesTest, SettingsLineRules) {
  struct Case {
    const char* text;
    int32_t ntsc;
  };
  const Case cases[] = {
      {"cv_ntsc=7\n", 1},             // any non-zero is NTSC, stored as 1
      {"CV_NTSC=0\n", 0},             // keys ignore case
      {"cv_ntsc = 0\n", 1},           // the key would end in a space
      {" cv_ntsc=0\n", 1},            // nor is leading space trimmed
      {"cv_ntsc=  0\n", 0},           // the value may start with spaces
      {"cv_ntsc=0\r\n", 0},           // CR LF line ends
      {"cv_ntsc=1\rcv_ntsc=0\n", 1},  // cut at the first CR
      {"#cv_ntsc=0\n", 1},            // comment
      {"cv_ntsc\n0\n", 1},            // no '='
      {"cv_ntsc=1\ncv_ntsc=0", 0},    // the last line has no line end; last value wins
      {"cv_ntsc=0=1\n", 0},           // the key ends at the first '='
      {"cv_ntsc=abc\n", 0},           // no digits give 0
      {"cv_ntsc=-0\n", 0},
      {"\357\273\277cv_ntsc=0\n", 0},              // a UTF-8 byte-order mark is skipped
      {"\357\273\277#cv_ntsc=0\n", 1},             // and a comment stays one
      {"\357\273cv_ntsc=0\n", 1},                  // half a mark is part of the key
      {"cv_vsync=1\n\357\273\277cv_ntsc=0\n", 1},  // only at the start of the file
      {"cv_ntsc=0\rcv_ntsc=1\r", 0},               // CR alone: one line, cut at the first CR
  };
  for (const Case& c : cases) {
    reset_settings();
    write_file(path("set/default.set"), c.text);
    EXPECT_EQ(load_game_settings(), 0);
    EXPECT_EQ(app.settings.ntsc, c.ntsc) << c.text;
    EXPECT_EQ(line_period, c.ntsc ? 233 : 280) << c.text;
    EXPECT_EQ(frame_period, c.ntsc ? 59666 : 71600) << c.text;
  }
}

TEST_F(ConfigFilesTest, ValuesAreLeadingIntegers) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  const Case cases[] = {{"12abc", 12},
                        {"abc", 0},
                        {"", 0},
                        {"-3", -3},
                        {"+4", 4},
                        {"  25 # note", 25},
                        {"0x10", 0},
                        {"99999999999", INT32_MAX},
                        {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(config_value(c.value), c.expected) << c.value;
}

TEST_F(ConfigFilesTest, OverlongLineIsNotSplitIntoTwo) {
  // Only the first 511 characters of a line count; its tail is not read as
  // a line of its own.
  std::string text = "#" + std::string(600, 'x') + "cv_ntsc=0\n" + "cv_vsync=1\n";
  write_file(path("set/default.set"), text);
  load_game_settings();
  EXPECT_EQ(app.settings.ntsc, 1);
  EXPECT_EQ(app.settings.vsync, 1);
  // A line of exactly 511 characters is whole.
  std::string key = "cv_speed_limiter=";
  std::string line = key + std::string(511 - key.size() - 2, ' ') + "42";
  ASSERT_EQ(line.size(), 511u);
  write_file(path("set/default.set"), line + "\ncv_render_mode=1\n");
  load_game_settings();
  EXPECT_EQ(app.settings.speed_limiter, 42);
  EXPECT_EQ(app.settings.render_mode, 1);
  // A short line holding a NUL byte ends there, and the next line is read.
  write_file(path("set/default.set"), std::string("cv_vsync=0\0x\ncv_ntsc=0\n", 23));
  load_game_settings();
  EXPECT_EQ(app.settings.vsync, 0);
  EXPECT_EQ(app.settings.ntsc, 0);
}

TEST_F(ConfigFilesTest, SettingsAllKeysAndTheExactWrittenForm) {
  write_file(path("set/default.set"),
             "ZUB_CPU_CLOCK=400\nzub_reverse_analog=1\nzub_skip_max_frame=3\ncv_view_fps=1\n"
             "cv_snd_enable=0\ncv_render_mode=5\ncv_vsync=1\ncv_ntsc=0\ncv_speed_limiter=-2\n"
             "cv_auto_fire_period=25\ncv_sgm_enable=0\nunknown=9\nscreenshot_index=4\n");
  load_game_settings();
  const Settings& s = app.settings;
  EXPECT_EQ(s.cpu_clock, 400);
  EXPECT_EQ(app.counters.applied_clock, 400);
  EXPECT_EQ(s.reverse_analog, 1);
  EXPECT_EQ(s.skip_max_frame, 3);
  EXPECT_EQ(s.view_fps, 1);
  EXPECT_EQ(s.snd_enable, 0);
  EXPECT_EQ(s.render_mode, 5);
  EXPECT_EQ(s.vsync, 1);
  EXPECT_EQ(s.ntsc, 0);
  EXPECT_EQ(s.speed_limiter, -2);
  EXPECT_EQ(s.auto_fire_period, 25);
  EXPECT_EQ(s.sgm_enable, 0);
  EXPECT_FALSE(sgm.present) << "the machine has heard the setting";
  EXPECT_EQ(app.counters.screenshot_index, 0);
  app.game_name[0] = 0;
  std::snprintf(app.game_name, sizeof app.game_name, "Frogger");
  EXPECT_EQ(save_game_settings(), 0);
  EXPECT_EQ(read_file(path("set/Frogger.set")),
            "zub_cpu_clock=400\nzub_reverse_analog=1\nzub_skip_max_frame=3\ncv_view_fps=1\n"
            "cv_snd_enable=0\ncv_render_mode=5\ncv_vsync=1\ncv_ntsc=0\ncv_speed_limiter=-2\n"
            "cv_auto_fire_period=25\ncv_sgm_enable=0\ncv_rewind=1\ncv_rewind_seconds=60\n");
  app.settings.sgm_enable = 1;
  sgm_set_present(true);
}

TEST_F(ConfigFilesTest, MissingSettingsFileChangesNothing) {
  app.settings.cpu_clock = 300;
  Settings before = app.settings;
  EXPECT_EQ(load_settings(path("set/none.set").c_str()), 0);
  EXPECT_EQ(std::memcmp(&before, &app.settings, sizeof before), 0);
}

// A directory where a file of settings is expected is said to be one, and
// its load changes nothing, like a missing file's.
TEST_F(ConfigFilesTest, ADirectoryIsSaidToBeNoConfigurationFile) {
  struct Case {
    const char* dir;
    int (*load)(const char*);
    int result;
  };
  const Case cases[] = {{"set/dir.set", load_settings, 0},
                        {"joy/dir.joy", load_joystick, 1},
                        {"kbd/dir.kbd", load_key_map, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(mkdir(path(c.dir).c_str(), 0755), 0) << c.dir;
    app.settings.cpu_clock = 300;
    const Settings before = app.settings;
    const KeyMap map_before = key_map;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.load(path(c.dir).c_str()), c.result) << c.dir;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path(c.dir) + ": is a directory"), std::string::npos) << said;
    EXPECT_EQ(std::memcmp(&before, &app.settings, sizeof before), 0) << c.dir;
    EXPECT_EQ(std::memcmp(&map_before, &key_map, sizeof key_map), 0) << c.dir;
  }
}

TEST_F(ConfigFilesTest, ClockGoesToTheDeviceOnlyWhenItChanges) {
  write_file(path("set/default.set"), "zub_cpu_clock=336\n");
  device_log_clear();
  load_game_settings();
  EXPECT_EQ(device_log().count, 0);
  write_file(path("set/default.set"), "zub_cpu_clock=400\n");
  load_game_settings();
  EXPECT_EQ(current_cpu_clock(), 400);
  EXPECT_GT(device_log().count, 0);
  // A refused clock is remembered as applied; the device keeps its own.
  write_file(path("set/default.set"), "zub_cpu_clock=500\n");
  load_game_settings();
  EXPECT_EQ(app.counters.applied_clock, 500);
  EXPECT_EQ(current_cpu_clock(), 400);
  reset_settings();
  EXPECT_EQ(current_cpu_clock(), 336);
  EXPECT_EQ(app.counters.applied_clock, 336);
}

TEST_F(ConfigFilesTest, ResetSettingsKeepsVsyncAndFrameSkip) {
  Settings& s = app.settings;
  s.vsync = 1;
  s.skip_max_frame = 7;
  s.cpu_clock = 250;
  s.ntsc = 0;
  set_video_standard(0);
  s.auto_fire = 1;
  s.auto_fire_period = 13;
  s.active_joystick = 1;
  s.snd_enable = 0;
  s.render_mode = 1;
  s.speed_limiter = 0;
  app.counters.screenshot_index = 8;
  reset_settings();
  EXPECT_EQ(s.vsync, 1);
  EXPECT_EQ(s.skip_max_frame, 7);
  EXPECT_EQ(s.cpu_clock, 336);
  EXPECT_EQ(app.counters.applied_clock, 336);
  EXPECT_EQ(s.ntsc, 1);
  EXPECT_EQ(line_period, 233);
  EXPECT_EQ(s.auto_fire, 0);
  EXPECT_EQ(s.auto_fire_period, 6);
  EXPECT_EQ(s.active_joystick, 0);
  EXPECT_EQ(s.snd_enable, 1);
  EXPECT_EQ(s.render_mode, 0);
  EXPECT_EQ(s.speed_limiter, 50);
  EXPECT_EQ(app.counters.screenshot_index, 8) << "the screenshot number is no setting";
  EXPECT_EQ(s.reverse_analog, 0);
  EXPECT_EQ(s.view_fps, 0);
}

TEST_F(ConfigFilesTest, JoystickFile) {
  app.settings.auto_fire_period = 4;
  write_file(path("joy/default.joy"), "zub_reverse_analog=1\n");
  EXPECT_EQ(load_game_joystick(), 0);
  EXPECT_EQ(app.settings.reverse_analog, 1);
  EXPECT_EQ(app.settings.auto_fire_period, 4);
  write_file(path("joy/default.joy"), "CV_AUTO_FIRE_PERIOD=25\ncv_ntsc=0\nzub_cpu_clock=400\n");
  EXPECT_EQ(load_game_joystick(), 0);
  EXPECT_EQ(app.settings.auto_fire_period, 25);
  EXPECT_EQ(app.settings.ntsc, 1);  // not a joystick key
  EXPECT_EQ(app.settings.cpu_clock, 336);
  EXPECT_EQ(save_game_joystick(), 0);
  EXPECT_EQ(read_file(path("joy/default.joy")), "zub_reverse_analog=1\ncv_auto_fire_period=25\n");
  EXPECT_EQ(load_joystick(path("joy/none.joy").c_str()), 1);
  reset_joystick();
  EXPECT_EQ(app.settings.auto_fire_period, 10);
  EXPECT_EQ(app.settings.reverse_analog, 0);
}

TEST_F(ConfigFilesTest, KeyMapOneLineOverDefaults) {
  key_map.layer[kLayerStandard][kButtonA] = 3;  // the active map is not the base
  write_file(path("kbd/default.kbd"), "R_X=30\n");
  EXPECT_EQ(load_game_key_map(), 0);
  KeyMap expected = kDefaultKeyMap;
  expected.layer[kLayerR][kButtonX] = kCommandScreen;
  EXPECT_EQ(std::memcmp(&expected, &key_map, sizeof expected), 0);
}

TEST_F(ConfigFilesTest, KeyMapNamesCaseAndSpacing) {
  struct Case {
    const char* line;
    int layer;
    int button;
    int32_t value;
  };
  const Case cases[] = {
      {"up=14", kLayerStandard, kButtonUp, 14},
      {"UP =14", kLayerStandard, kButtonUp, 0},  // default stays
      {"l_joy_left=7", kLayerL, kButtonJoyLeft, 7},
      {"R_JOY_FIRE=12abc", kLayerR, kButtonJoyFire, 12},
      {"X=abc", kLayerStandard, kButtonX, 0},
      {"START=99", kLayerStandard, kButtonStart, 99},  // kept, does nothing
      {"L_=5", kLayerL, kButtonUp, 14},                // no such name
  };
  for (const Case& c : cases) {
    write_file(path("kbd/default.kbd"), std::string(c.line) + "\n");
    EXPECT_EQ(load_game_key_map(), 0);
    EXPECT_EQ(key_map.layer[c.layer][c.button], c.value) << c.line;
  }
}

TEST_F(ConfigFilesTest, KeyMapSaveWrites51LinesInOrder) {
  key_map.layer[kLayerL][kButtonB] = -3;
  EXPECT_EQ(save_game_key_map(), 0);
  std::string text = read_file(path("kbd/default.kbd"));
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    int layer = n / kButtonCount, b = n % kButtonCount;
    std::string name = std::string(layer == 1   ? "L_"
                                   : layer == 2 ? "R_"
                                                : "") +
                       std::string(kButtonNames[b]);
    EXPECT_EQ(line, name + "=" + std::to_string(key_map.layer[layer][b]));
    ++n;
  }
  EXPECT_EQ(n, 51);
  EXPECT_NE(text.find("\nL_B=-3\n"), std::string::npos);
  KeyMap saved = key_map;
  reset_key_map();
  EXPECT_EQ(load_game_key_map(), 0);
  EXPECT_EQ(std::memcmp(&saved, &key_map, sizeof saved), 0);
}

TEST_F(ConfigFilesTest, KeyMapLoadFailureKeepsTheMapAndClearsLayers) {
  key_map.layer[kLayerStandard][kButtonA] = 3;
  button_event(kButtonLTrigger, true);
  EXPECT_EQ(load_key_map(path("kbd/none.kbd").c_str()), 1);
  EXPECT_EQ(key_map.layer[kLayerStandard][kButtonA], 3);
  EXPECT_FALSE(key_layer_l());
  // The per-game load skips a game without a file.
  EXPECT_EQ(load_game_key_map(), 0);
  EXPECT_EQ(key_map.layer[kLayerStandard][kButtonA], 3);
}

TEST_F(ConfigFilesTest, StartUpWithoutFilesLeavesTheJoystickPeriod) {
  init_input();
  reset_controls_defaults();
  load_startup_game_files();
  EXPECT_EQ(app.settings.auto_fire_period, 10);
  EXPECT_EQ(app.settings.cpu_clock, 336);
}

TEST_F(ConfigFilesTest, StartUpJoystickFileOverridesTheSettingsFile) {
  write_file(path("set/default.set"), "cv_auto_fire_period=3\nzub_reverse_analog=0\n");
  write_file(path("joy/default.joy"), "cv_auto_fire_period=7\nzub_reverse_analog=1\n");
  reset_controls_defaults();
  load_startup_game_files();
  EXPECT_EQ(app.settings.auto_fire_period, 7);
  EXPECT_EQ(app.settings.reverse_analog, 1);
  // A cartridge load reads the settings last.
  load_game_files();
  EXPECT_EQ(app.settings.auto_fire_period, 3);
  EXPECT_EQ(app.settings.reverse_analog, 0);
}

TEST_F(ConfigFilesTest, GameWithoutFilesKeepsWhatIsInForce) {
  write_file(path("kbd/default.kbd"), "A=4\n");
  write_file(path("set/default.set"), "cv_render_mode=1\n");
  load_game_files();
  std::snprintf(app.game_name, sizeof app.game_name, "Other");
  load_game_files();
  EXPECT_EQ(key_map.layer[kLayerStandard][kButtonA], 4);
  EXPECT_EQ(app.settings.render_mode, 1);
}

TEST_F(ConfigFilesTest, FailedCreationLeavesTheOldFile) {
  write_file(path("set/default.set"), "cv_ntsc=0\n");
  // Something that cannot be replaced stands where the new file is made.
  ASSERT_EQ(::mkdir(path("set/default.set.tmp").c_str(), 0755), 0);
  EXPECT_EQ(save_game_settings(), 1);
  EXPECT_EQ(read_file(path("set/default.set")), "cv_ntsc=0\n");
  // A directory that does not exist is not created.
  std::snprintf(app.home_dir, sizeof app.home_dir, "%s/missing", dir_.c_str());
  EXPECT_EQ(save_game_key_map(), 1);
  EXPECT_EQ(save_game_joystick(), 1);
  EXPECT_EQ(save_game_settings(), 1);
}

TEST_F(ConfigFilesTest, FailedWriteLeavesTheOldFile) {
  write_file(path("kbd/default.kbd"), "R_X=30\n");
  write_file(path("set/default.set"), "cv_ntsc=0\n");
  // Files may grow to 40 bytes only: the new files fail part-way.
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int kbd = save_game_key_map();
  int set = save_game_settings();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(kbd, 1);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(read_file(path("kbd/default.kbd")), "R_X=30\n");
  EXPECT_EQ(read_file(path("set/default.set")), "cv_ntsc=0\n");
  EXPECT_FALSE(file_exists(path("kbd/default.kbd.tmp").c_str()));
  EXPECT_FALSE(file_exists(path("set/default.set.tmp").c_str()));
}

TEST_F(ConfigFilesTest, NameTooLongForThePathIsRefused) {
  std::memset(app.game_name, 'g', sizeof app.game_name - 1);
  app.game_name[sizeof app.game_name - 1] = 0;
  EXPECT_EQ(save_game_settings(), 1);
  EXPECT_EQ(save_game_key_map(), 1);
  EXPECT_EQ(save_game_joystick(), 1);
  EXPECT_EQ(load_game_settings(), 0);
  EXPECT_EQ(load_game_key_map(), 0);
  EXPECT_EQ(load_game_joystick(), 0);
}

}  // namespace

namespace {

// The bundled global profile is exactly what the settings writer makes of
// the start-up defaults with the limit at 60, so it loads every key and
// nothing else changes.
TEST_F(ConfigFilesTest, BundledProfileIsTheDefaultsAt60) {
  const std::string bundled = read_file(std::string(CV_DATA_DIR) + "/set/default.set");
  ASSERT_FALSE(bundled.empty()) << "the bundled profile is not built";
  app.settings.speed_limiter = 60;
  ASSERT_EQ(save_settings(path("set/written.set").c_str()), 0);
  EXPECT_EQ(read_file(path("set/written.set")), bundled);
  reset_controls_defaults();
  Settings defaults = app.settings;
  ASSERT_EQ(load_settings((std::string(CV_DATA_DIR) + "/set/default.set").c_str()), 0);
  EXPECT_EQ(app.settings.speed_limiter, 60);
  app.settings.speed_limiter = defaults.speed_limiter;
  EXPECT_EQ(std::memcmp(&defaults, &app.settings, sizeof defaults), 0);
}

}  // namespace
