// Shared set-up for the machine tests: a freshly allocated address space,
// VRAM and frame buffer, the machine reset, no hooks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "z80/z80.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    machine_hooks = MachineHooks{};
    machine_stop = false;
    set_video_timing(1);
    vdp.read_address = vdp.write_address = 0;
    vdp.latched_byte = 0;
    machine_reset();
  }
  void TearDown() override {
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
  }

  // Register write through the control port, as a program would make it.
  static void reg(int n, uint8_t v) {
    z80_out(0xBF, v);
    z80_out(0xBF, static_cast<uint8_t>(0x80 | n));
  }
  static void write_address(uint16_t a) {
    z80_out(0xBF, a & 0xFF);
    z80_out(0xBF, static_cast<uint8_t>(0x40 | (a >> 8)));
  }
  static void read_address(uint16_t a) {
    z80_out(0xBF, a & 0xFF);
    z80_out(0xBF, static_cast<uint8_t>(a >> 8));
  }
  static uint8_t pixel(int x, int y) { return frame_buffer[y * kFrameWidth + x]; }
  // Display pixel (x, y) of the 256 x 192 picture.
  static uint8_t dpixel(int x, int y) { return pixel(x + kBorder, y + kBorder); }
  // Runs the slice ends of one whole frame (192 lines and the frame end).
  static void run_frame() {
    for (int i = 0; i < 193; ++i) z80_slice_end();
  }
};
