// Fairness of our game: a simple player program that only dodges the rocks
// above the ship and steers towards glints (it reads the game's RAM, so it
// sees everything at once but never plans ahead) reaches level 5 within
// two and a half minutes and loses no life before it. So every row of
// objects leaves a way through, and the early levels are not too fast to
// dodge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "z80/z80.h"

namespace {

// The game's RAM map (assets/game/defs.inc).
constexpr uint16_t kState = 0x7000, kLevel = 0x7012, kLives = 0x7015, kPx = 0x7018, kPy = 0x7019;
constexpr uint16_t kObjects = 0x7040;  // 18 x (type, x, top line + 16, timer)
constexpr int kObjectCount = 18;
constexpr uint8_t kStatePlay = 1, kGlint = 1, kRock = 2;

constexpr uint16_t kFire1 = 0x0040, kRight = 0x0200, kLeft = 0x0800;
constexpr int kFrames = 9000;  // two and a half minutes
constexpr int kLevelReached = 5;

struct Bot {
  long frames = 0;
  int lives_lost = 0;
  int first_loss_level = 0;  // 0: none lost
  int last_lives = -1;
  int top_level = 0;
  int frames_left = 0;
};
Bot bot;

// One frame of the player program: in play, keep shooting; move away from
// rocks falling towards the ship, otherwise towards the nearest glint.
// Elsewhere (title), press fire now and then.
int bot_input() {
  const uint8_t* m = machine_memory;
  uint16_t w = 0xFFFF;
  ++bot.frames;
  if (m[kState] != kStatePlay) {
    if (bot.frames % 16 == 0) w &= static_cast<uint16_t>(~kFire1);
    controllers.word[0] = w;
    return 0;
  }
  int lives = m[kLives];
  if (bot.last_lives >= 0 && lives < bot.last_lives && bot.lives_lost++ == 0)
    bot.first_loss_level = m[kLevel];
  bot.last_lives = lives;
  bot.top_level = std::max<int>(bot.top_level, m[kLevel]);
  int px = m[kPx], py = m[kPy];
  int push = 0, threats = 0, glint_x = -1, glint_cost = 1 << 30;
  for (int i = 0; i < kObjectCount; ++i) {
    const uint8_t* o = m + kObjects + 4 * i;
    int above = py - (o[2] - 16);  // > 0: the object is above the ship
    if (o[0] == kRock && above > -16 && above < 70 && std::abs(o[1] - px) < 24) {
      ++threats;
      push += o[1] < px ? 1 : -1;
    } else if (o[0] == kGlint && above > 0 && above < 120) {
      int cost = std::abs(o[1] - px) + above / 2;
      if (cost < glint_cost) glint_cost = cost, glint_x = o[1];
    }
  }
  w &= static_cast<uint16_t>(~kFire1);
  if (threats) {
    w &= static_cast<uint16_t>(~((push > 0 || (push == 0 && px < 120)) ? kRight : kLeft));
  } else if (glint_x >= 0 && std::abs(glint_x - px) > 2) {
    w &= static_cast<uint16_t>(~(glint_x > px ? kRight : kLeft));
  }
  controllers.word[0] = w;
  return 0;
}

void bot_frame_end() {
  if (--bot.frames_left <= 0) machine_stop = true;
}

TEST(GameFairness, DodgingPlayerLosesNoLifeInTheFirstLevels) {
  ASSERT_TRUE(alloc_machine());
  ASSERT_TRUE(init_renderer());
  machine_hooks = MachineHooks{};
  machine_stop = false;
  set_video_timing(1);
  ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
  ASSERT_EQ(load_cartridge_file(CV_DATA_DIR "/roms/glintfall.rom"), 1);
  machine_reset();
  z80.period = line_period;
  bot = Bot{};
  bot.frames_left = kFrames;
  machine_hooks.frame_input = bot_input;
  machine_hooks.frame_present = bot_frame_end;
  z80_run();
  machine_hooks = MachineHooks{};

  EXPECT_GE(bot.top_level, kLevelReached);
  if (bot.lives_lost) {
    EXPECT_GE(bot.first_loss_level, kLevelReached) << "a life lost early";
  }
  std::printf("dodging player: level %d after %d frames, %d lives lost, the first at level %d\n",
              bot.top_level, kFrames, bot.lives_lost, bot.first_loss_level);
  free_renderer();
  free_machine();
}

}  // namespace
