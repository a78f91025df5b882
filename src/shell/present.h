// Frame presentation and pacing: once per emulated frame the finished frame
// buffer becomes screen pixels (centred, or stretched over the screen), the
// overlays are drawn, the screen is presented, and the emulation is held to
// the chosen frame rate.
#pragma once

#include <array>
#include <cstdint>

// Screen pixel of each of the 16 colours; index bytes use their low 4 bits.
extern std::array<uint16_t, 16> screen_palette;
// Drawn frames until a requested screenshot is taken; 0 = none.
extern int screenshot_countdown;

struct PresentState {
  uint32_t next_frame_time = 1;  // host ms at which the next frame may end
  int fps_frames = 0;            // frames counted in the current second
  uint32_t fps_second_end = 0;   // host ms at which that second ends
  int pace_remainder = 0;        // ms carried of 1000 / limit, below the limit
  bool fps_text_shown = false;   // the frame-rate text is on the screen
  bool keypad_drawn = false;     // the last drawn frame had the keypad over it
};
extern PresentState present_state;

constexpr int kScreenshotDelayFrames = 10;
// Asks for a screenshot kScreenshotDelayFrames drawn frames from now, so a
// menu that asked for it has closed by then.
void request_screenshot();
// Builds screen_palette from the video chip's colours (after the screen
// surface exists).
void make_screen_palette();
// The frame end: frame skip, picture, overlays, present, screenshot, pacing,
// frame-rate count.
void present_frame();
// The whole frame buffer into frame_surface as screen pixels.
void convert_frame();
// Nearest-neighbour stretch of frame_surface (272x208) over the 400x240
// screen surface.
void stretch_frame();
