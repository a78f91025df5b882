// End to end: the demo cartridge runs, and the cheat menu, opened from the
// frame's input step with scripted buttons, finds the first ball's x byte
// by the RAM search between two openings and holds it with "Add Cheat";
// the ball is then drawn where the cheat holds it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/cheats.h"
#include "controls/game_files.h"
#include "controls/host.h"
#include "draw/font.h"
#include "draw/screen.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "menus/cheats/cheat_menu.h"
#include "menus/cheats/cheat_menu_model.h"
#include "menus/cheats/ram_search.h"
#include "menus/current_game.h"
#include "menus/editor/editor_context.h"
#include "menus/watchdog.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kBallX = 0x7010;  // the demo's first ball: x, moving by 1
constexpr uint16_t kSpriteTable = 0x1B00;
constexpr uint8_t kHeldX = 0x80;
constexpr int kSnapshotFrame = 10;
constexpr int kSearchFrame = 30;
constexpr int kFrames = 60;
constexpr uint16_t kCodeRight = 106, kCodeDown = 108, kCodeB = 29, kCodeA = 42;

int frame_number = 0;
uint8_t x_at_snapshot = 0;
// The cheat screens' memory of the run and the editor, made fresh by each
// test: the menu is opened from the frame's hook, which takes no arguments.
std::unique_ptr<CheatMemory> memory;
std::unique_ptr<EditorContext> editor;

void press(uint16_t code, int times = 1) {
  for (int i = 0; i < times; ++i) {
    host_virtual_push_key(code, true);
    host_virtual_push_key(code, false);
  }
}
// RIGHT presses from the search's start value 3 to value.
void right_to(uint8_t value) { press(kCodeRight, static_cast<uint8_t>(value - kSearchStartValue)); }

int input_step() {
  ++frame_number;
  apply_cheats();
  if (frame_number != kSnapshotFrame && frame_number != kSearchFrame) return 0;
  host_virtual_push_other();  // all the wait for release on entry takes
  if (frame_number == kSnapshotFrame) {
    x_at_snapshot = machine_memory[kBallX];
  } else {
    // From "Load cheat": scan old, scan new, poke value, add, leave.
    press(kCodeDown, kCheatMenuItemCount - kCheatItemLoad);
    right_to(x_at_snapshot);
    press(kCodeDown);
    right_to(machine_memory[kBallX]);
    press(kCodeDown);
    right_to(kHeldX);
    press(kCodeDown);
    press(kCodeB);
  }
  press(kCodeA);
  Watchdog watchdog(10, "run_cheat_menu");
  CheatContext cheats{*memory, *editor, app.cheats, app.home_dir};
  run_cheat_menu(cheats);
  EXPECT_EQ(host_virtual_pending(), 0);
  return 0;
}

void frame_end() {
  if (frame_number >= kFrames) machine_stop = true;
}

class CheatMenuCartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen_surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_SWSURFACE);
    ASSERT_NE(screen_surface, nullptr) << SDL_GetError();
    select_font_6x10();
    host_use_virtual();
    host_virtual_reset(10000);
    host_virtual_set_tick_step(200);  // each scripted press is a new one
    init_input();
    char tmpl[] = "/tmp/cv_cheat_cart_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ::mkdir((dir_ + "/cht").c_str(), 0755);
    app = AppState{};
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir_.c_str());
    set_current_game("");
    memory = std::make_unique<CheatMemory>();
    editor = std::make_unique<EditorContext>();
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    set_video_timing(1);
    z80.period = line_period;
    machine_hooks = MachineHooks{};
    machine_hooks.set_game = set_current_game;
    machine_hooks.load_game_files = load_game_files;
    machine_hooks.frame_input = input_step;
    machine_hooks.frame_present = frame_end;
  }
  void TearDown() override {
    machine_hooks = MachineHooks{};
    memory.reset();
    editor.reset();
    free_renderer();
    free_machine();
    screen_surface = nullptr;
    SDL_Quit();
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string dir_;
};

TEST_F(CheatMenuCartTest, SearchedAndAddedCheatHoldsTheBall) {
  ASSERT_EQ(load_cartridge(CV_CART_DIR "/demo.rom", 0), 0);
  frame_number = 0;
  machine_stop = false;
  z80_run();
  machine_stop = false;

  // The byte and its seven mirrors moved from the snapshot's x to the
  // search's; the lowest addresses come first.
  ASSERT_GE(memory->search.match_count, 8);
  EXPECT_EQ(app.cheats[0].address, kBallX & 0x63FF);
  int held = 0;
  for (const CheatEntry& c : app.cheats) {
    if (c.status == 0) continue;
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.value, kHeldX);
    held += (c.address & 0x3FF) == (kBallX & 0x3FF);
  }
  EXPECT_EQ(held, 8);
  // Every frame's input step puts x back to 0x80 (the run stopped right
  // after the last one); the frame moves it on by one and draws it there.
  EXPECT_EQ(machine_memory[kBallX], kHeldX);
  EXPECT_EQ(vdp.vram[kSpriteTable + 1], kHeldX + 1);
}

}  // namespace
