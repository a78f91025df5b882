// A data directory of its own (save/, set/, txt/, scr/), the surfaces the
// program makes at start-up, and an allocated machine whose frame buffer
// holds a known picture: the state the slot and screenshot tests start from.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "controls/app_state.h"
#include "draw/png_fixture.h"
#include "draw/screen.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "shell/present.h"
#include "z80/z80.h"

class SlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&app, 0, sizeof app);
    std::snprintf(app.home_dir, sizeof app.home_dir, "%s", dir.path().c_str());
    for (const char* sub : {"save", "set", "txt", "scr", "kbd", "joy", "cht"})
      ASSERT_EQ(mkdir(dir.file(sub).c_str(), 0700), 0);
    frame_surface = make_565(kFrameWidth, kFrameHeight);
    preview_thumbnail = make_565(kThumbWidth, kThumbHeight);
    for (SaveSlot& s : app.slots) s.thumbnail = make_565(kThumbWidth, kThumbHeight);
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    for (int i = 0; i < 16; ++i) screen_palette[i] = static_cast<uint16_t>(0x0841 * i + i);
    draw_picture(0);
    set_video_timing(1);
    z80.period = line_period;
    machine_reset();
  }
  void TearDown() override {
    SDL_FreeSurface(frame_surface);
    SDL_FreeSurface(preview_thumbnail);
    for (SaveSlot& s : app.slots) SDL_FreeSurface(s.thumbnail);
    frame_surface = preview_thumbnail = nullptr;
    free_renderer();
    free_machine();
  }

  // A noisy frame buffer picture that differs with seed.
  static void draw_picture(int seed) {
    uint32_t r = 0x9E3779B9u * static_cast<uint32_t>(seed + 1);
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) {
      r = r * 1664525u + 1013904223u;
      frame_buffer[i] = static_cast<uint8_t>(r >> 28);
    }
  }
  static std::string slot_file(int slot, const char* ext) {
    return std::string(app.home_dir) + "/save/sav_" + app.game_name + "_" + std::to_string(slot) +
           "." + ext;
  }
  static bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }

  PictureDir dir;
};
