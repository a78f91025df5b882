// Runs one of the sound test cartridges (carts_sound/) from our boot ROM for
// a number of frames, handing each frame end's samples and picture to a
// callback.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/audio.h"
#include "machine/audio_capture.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "z80/z80.h"

class CartRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    machine_hooks = MachineHooks{};
    machine_stop = false;
    set_video_timing(1);
    audio_ring_clear();
  }
  void TearDown() override {
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
    each_frame() = nullptr;
  }
  // The frame number (from 1) and the frame's samples, at every frame end.
  static std::function<void(int, const std::vector<int16_t>&)>& each_frame() {
    static std::function<void(int, const std::vector<int16_t>&)> f;
    return f;
  }
  static int& frames_left() {
    static int n = 0;
    return n;
  }
  static int& frame_number() {
    static int n = 0;
    return n;
  }
  static void present() {
    const int16_t* s;
    const int n = audio_frame_samples(&s);
    const std::vector<int16_t> samples(s, s + n);
    ++frame_number();
    if (each_frame()) each_frame()(frame_number(), samples);
    if (--frames_left() <= 0) machine_stop = true;
  }
  // Loads the cartridge, resets and runs `frames` frames; returns every
  // sample made.
  static std::vector<int16_t> run_cart(const std::string& name, int frames) {
    EXPECT_EQ(load_bios(SOUND_CART_DIR "/boot.rom"), 1);
    EXPECT_EQ(load_cartridge_file((std::string(SOUND_CART_DIR "/") + name).c_str()), 1);
    machine_reset();
    return run_on(frames);
  }
  // Runs on from where the machine is.
  static std::vector<int16_t> run_on(int frames) {
    static std::vector<int16_t> all;
    all.clear();
    machine_hooks.frame_present = present;
    frames_left() = frames;
    frame_number() = 0;
    auto outer = each_frame();
    each_frame() = [outer](int n, const std::vector<int16_t>& s) {
      all.insert(all.end(), s.begin(), s.end());
      if (outer) outer(n, s);
    };
    machine_stop = false;
    z80_run();
    each_frame() = outer;
    return all;
  }
  static uint32_t picture_crc() {
    return static_cast<uint32_t>(
        crc32(0, frame_buffer, static_cast<uInt>(kFrameWidth * kFrameHeight)));
  }
};
