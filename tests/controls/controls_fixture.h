// Common set-up of the controls tests: virtual clock and event queue, a
// fresh AppState with the start-up defaults, the first-frame menu consumed,
// and a scratch data directory with the per-game sub-directories.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/commands.h"
#include "controls/front_end.h"
#include "controls/game_files.h"
#include "controls/host.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"
#include "machine/memory.h"

// Linux key codes of the handheld's buttons.
enum : uint16_t {
  kCodeUp = 103,
  kCodeRight = 106,
  kCodeDown = 108,
  kCodeLeft = 105,
  kCodeY = 57,
  kCodeB = 29,
  kCodeX = 56,
  kCodeA = 42,
  kCodeSelect = 1,
  kCodeStart = 28,
  kCodeL = 15,
  kCodeR = 14,
};

constexpr uint16_t kBitFire1 = 1u << 6;
constexpr uint16_t kBitUp = 1u << 8;
constexpr uint16_t kBitRight = 1u << 9;
constexpr uint16_t kBitDown = 1u << 10;
constexpr uint16_t kBitLeft = 1u << 11;
constexpr uint16_t kBitFire2 = 1u << 14;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_use_virtual();
    host_virtual_reset(10000);
    init_input();
    init_key_mapping();
    init_commands();
    install_hooks();
    // The controls on their own: the menus above them would wait for buttons.
    front_end.main_menu = nullptr;
    app = AppState{};
    char tmpl[] = "/tmp/cv_controls_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* sub : {"set", "kbd", "joy", "cht"}) ::mkdir((dir_ + "/" + sub).c_str(), 0755);
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir_.c_str());
    std::snprintf(app.game_name, sizeof app.game_name, "default");
    reset_controls_defaults();
    controllers.word[0] = 0xFFFF;
    controllers.word[1] = 0xFFFF;
    poll_frame_input();  // the first frame only opens the main menu
  }

  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

  // One emulated frame 16 ms after the last.
  int frame() {
    host_virtual_advance(16);
    return poll_frame_input();
  }

  std::string dir_;
};
