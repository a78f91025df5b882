// A game named on the command line, in-process with the scripted host:
// each kind of file (cartridge, archive, save state) is loaded as the
// browser loads it, its name and per-game files follow it, and the first
// frame goes to the game, not to the main menu.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/host.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/state_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class StartFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = CV_DATA_DIR;
    for (const char* f : {"coleco.rom", "default.rom", "roms/controller.rom", "roms/sprites.zip"})
      if (!fs::exists(data / f)) GTEST_SKIP() << "bundled ROMs not built";
    dir_ = fs::temp_directory_path() / ("cv_start_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(data, dir_, fs::copy_options::recursive);
    // No pacing to the virtual clock; the controller cartridge's own
    // settings: a frame skip of 2 tells that its per-game files were read.
    std::ofstream(dir_ / "set" / "default.set") << "cv_speed_limiter=0\n";
    std::ofstream(dir_ / "set" / "controller.set") << "cv_speed_limiter=0\nzub_skip_max_frame=2\n";
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // One start-up with path until the end of the first frame. Six events
  // wait in the queue: the way into the game (buttons released) and the
  // game's first frame read one each; the main menu would read them all
  // (the last two are SELECT, which leaves it). Returns the events left.
  int start(const char* path) {
    host_use_virtual();
    host_virtual_reset(0);
    init_input();
    std::memset(&app, 0, sizeof app);
    std::snprintf(app.home_dir, sizeof app.home_dir, ".");
    EXPECT_EQ(init_display(), 1);
    EXPECT_TRUE(init_renderer());
    for (int i = 0; i < 4; ++i) host_virtual_push_other();
    host_virtual_push_key(1, true);  // SELECT
    host_virtual_push_key(1, false);
    machine_stop = true;
    EXPECT_EQ(start_machine(path), 1);
    machine_stop = false;
    return host_virtual_pending();
  }
  void stop() {
    free_machine();
    close_audio();
    SDL_Quit();
  }

  fs::path dir_, old_;
};

TEST_F(StartFileTest, EachKindStartsInItsGameWithItsName) {
  // The cartridge, by a path relative to the start directory.
  EXPECT_EQ(start("roms/controller.rom"), 4) << "the main menu opened";
  EXPECT_STREQ(app.game_name, "controller");
  EXPECT_EQ(app.settings.skip_max_frame, 2);
  const std::vector<uint8_t> cart = file_bytes("roms/controller.rom");
  EXPECT_EQ(std::memcmp(machine_memory + 0x8000, cart.data(), 64), 0);
  // A state of this run, for the third case.
  ASSERT_EQ(write_live_state("mid_game.sta", 0), 0);
  stop();

  // The archive, by an absolute path.
  EXPECT_EQ(start((dir_ / "roms" / "sprites.zip").c_str()), 4) << "the main menu opened";
  EXPECT_STREQ(app.game_name, "sprites");
  EXPECT_EQ(app.settings.skip_max_frame, 0) << "the controller's settings stayed";
  EXPECT_NE(std::memcmp(machine_memory + 0x8000, cart.data(), 64), 0);
  stop();

  // The state: the controller cartridge again, from the state's memory,
  // under the state file's own name.
  EXPECT_EQ(start("mid_game.sta"), 4) << "the main menu opened";
  EXPECT_STREQ(app.game_name, "mid_game");
  EXPECT_EQ(std::memcmp(machine_memory + 0x8000, cart.data(), 64), 0);
  stop();

  // Without a file: the main menu over the first frame, as always.
  EXPECT_EQ(start(nullptr), 0) << "the main menu did not open";
  EXPECT_STREQ(app.game_name, "default");
  stop();
}

}  // namespace
