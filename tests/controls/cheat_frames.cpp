// End to end: the demo cartridge, loaded as the program loads a cartridge
// (its ".cht" file read on the way), runs for some frames with the cheats
// applied at every frame's input step. A cheat on the first ball's speed
// bytes holds the ball where it starts; the same cheat on a mirror of those
// bytes, or a disabled one, draws what no cheat draws.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "controls/game_files.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "menus/current_game.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 90;
// The demo's first ball: x, y, dx, dy from 0x7010, starting at (20, 30).
constexpr uint8_t kBallStartX = 20;
constexpr uint8_t kBallStartY = 30;
constexpr uint16_t kSpriteTable = 0x1B00;

struct Picture {
  uint64_t hash;
  uint8_t sprite_y, sprite_x;
};

class CheatFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cv_cheat_frames_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ::mkdir((dir_ + "/cht").c_str(), 0755);
  }
  void TearDown() override {
    machine_hooks = MachineHooks{};
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  static int frames_left;

  // A fresh machine and program record, the cartridge loaded with the
  // game's files, then kFrames frames.
  Picture run(const std::string& cheat_file) {
    if (!cheat_file.empty()) std::ofstream(dir_ + "/cht/demo.cht") << cheat_file;
    app = AppState{};
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir_.c_str());
    set_current_game("");
    EXPECT_TRUE(alloc_machine());
    EXPECT_TRUE(init_renderer());
    EXPECT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    set_video_timing(1);
    z80.period = line_period;
    machine_hooks = MachineHooks{};
    machine_hooks.set_game = set_current_game;
    machine_hooks.load_game_files = load_game_files;
    machine_hooks.frame_input = [] {
      apply_cheats();
      return 0;
    };
    machine_hooks.frame_present = [] {
      if (--frames_left <= 0) machine_stop = true;
    };
    EXPECT_EQ(load_cartridge(CV_CART_DIR "/demo.rom", 0), 0);
    EXPECT_STREQ(app.game_name, "demo");
    frames_left = kFrames;
    machine_stop = false;
    z80_run();
    machine_stop = false;
    Picture p{frame_hash(frame_buffer), vdp.vram[kSpriteTable], vdp.vram[kSpriteTable + 1]};
    free_renderer();
    free_machine();
    std::remove((dir_ + "/cht/demo.cht").c_str());
    return p;
  }

  std::string dir_;
};
int CheatFramesTest::frames_left = 0;

TEST_F(CheatFramesTest, CheatHoldsTheBall) {
  const Picture plain = run("");
  EXPECT_NE(plain.sprite_x, kBallStartX);
  EXPECT_NE(plain.sprite_y, kBallStartY);

  const Picture held = run("1,7012,0,no dx\n1,7013,0,no dy\n");
  EXPECT_EQ(held.sprite_x, kBallStartX);
  EXPECT_EQ(held.sprite_y, kBallStartY);
  EXPECT_NE(held.hash, plain.hash);

  // Only the byte at the cheat's address is written: the game reads the
  // speeds at 0x7012 and never sees 0x6012.
  const Picture mirror = run("1,6012,0,mirror dx\n1,6413,0,mirror dy\n");
  EXPECT_EQ(mirror.hash, plain.hash);

  const Picture disabled = run("2,7012,0,off\n2,7013,0,off\n");
  EXPECT_EQ(disabled.hash, plain.hash);

  // A different held value shows as a different picture.
  const Picture other = run("1,7010,80,x\n");
  EXPECT_EQ(other.sprite_x, 0x81);  // the frame moves it on by dx = 1
  EXPECT_NE(other.hash, plain.hash);
  EXPECT_NE(other.hash, held.hash);
}

}  // namespace
