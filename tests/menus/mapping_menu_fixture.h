// Common set-up of the joystick and keyboard menu tests: the dummy screen,
// the virtual clock with every reading 200 ms after the last (so each
// scripted press is a new one), the start-up defaults, a scratch data
// directory as the current one, the bundled keypad skin, and a scripted
// file browser in place of the real one.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/controls_fixture.h"
#include "controls/keypad.h"
#include "menus/browser/file_browser.h"
#include "menus/browser/mapping_browser.h"
#include "menus/joystick_menu.h"
#include "menus/keyboard_menu.h"
#include "menus/menu_loop.h"
#include "menus/screen_fixture.h"
#include "menus/watchdog.h"

namespace fs = std::filesystem;

class MappingMenuTest : public ScreenTest {
 protected:
  static constexpr uint32_t kReadingStepMs = 200;

  void SetUp() override {
    ScreenTest::SetUp();
    host_use_virtual();
    host_virtual_reset(10000);
    host_virtual_set_tick_step(kReadingStepMs);
    init_input();
    init_key_mapping();
    init_commands();
    app = AppState{};
    char tmpl[] = "/tmp/cv_mapping_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* sub : {"kbd", "joy", "set"}) fs::create_directories(dir_ + "/" + sub);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    std::snprintf(app.home_dir, sizeof app.home_dir, ".");
    std::snprintf(app.game_name, sizeof app.game_name, "default");
    reset_controls_defaults();
    controllers.word[0] = 0xFFFF;
    controllers.word[1] = 0xFFFF;
    joystick_menu = JoystickMenu{{0, 0, 0, 0}, kJoystickFirstSelection};
    keyboard_menu = KeyboardMenu{{}, kLayerStandard, kKeyboardFirstSelection, false};
    browser_result = 0;
    browser_file.clear();
    browser_kind = -1;
    mapping_file_browser = scripted_browser;
  }

  void TearDown() override {
    mapping_file_browser = run_file_browser;
    forget_keypad_skins();
    reset_keypad_state();
    set_keypad_target(nullptr);
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  // The browser: records its kind, loads browser_file with the loader of
  // the kind when one is given, and answers browser_result.
  static int scripted_browser(int kind) {
    browser_kind = kind;
    if (!browser_file.empty()) {
      if (kind == 3) load_key_map(browser_file.c_str());
      if (kind == 4) load_joystick(browser_file.c_str());
    }
    return browser_result;
  }

  // Press and release, each one reading.
  static void press(uint16_t code) {
    host_virtual_push_key(code, true);
    host_virtual_push_key(code, false);
  }
  // A menu's script: an event that is no button first, since the menu's
  // opening wait for released buttons takes one reading, then the presses.
  static void script(std::initializer_list<uint16_t> codes) {
    host_virtual_push_other();
    for (uint16_t c : codes) press(c);
  }
  static void press_times(uint16_t code, int n) {
    for (int i = 0; i < n; ++i) press(code);
  }

  // A skin under ./graphics/ made of the bundled images (empty when
  // images is false, so it cannot be loaded).
  static void make_skin(const std::string& name, bool images = true) {
    const fs::path bundled = fs::path(CV_DATA_DIR) / "graphics" / "default";
    const fs::path d = fs::path("graphics") / name;
    fs::create_directories(d);
    if (!images) return;
    for (const char* image : kKeypadImageNames)
      fs::copy_file(bundled / (image + 1), d / (image + 1));
  }
  static void load_skins() {
    set_keypad_target(screen_surface);
    ASSERT_EQ(load_keypad_skin(), 0);
  }

  static std::vector<uint16_t> grab(int x, int y, int w, int h) {
    std::vector<uint16_t> out;
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) out.push_back(pixel(px, py));
    return out;
  }
  // Whether the screen shows text at (x, y) in colour exactly as draw_text
  // draws it there (the reference is drawn over the same place).
  static bool shows(int x, int y, const char* text, uint16_t colour) {
    const int w = 6 * static_cast<int>(std::strlen(text));
    const std::vector<uint16_t> got = grab(x, y, w, 10);
    draw_text(x, y, text, colour);
    return got == grab(x, y, w, 10);
  }

  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

  static inline int browser_result = 0;
  static inline std::string browser_file;
  static inline int browser_kind = -1;
  std::string dir_;
  fs::path old_cwd_;
};
