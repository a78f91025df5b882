// Frame presentation and pacing.
//
// Normal mode copies the 272x208 frame (border included) into the middle of
// the screen, at (64, 16), one palette lookup per pixel straight into the
// screen's pixel memory; the rest of the screen keeps what it had. Fit mode
// converts into frame_surface and stretches that over the whole screen
// (nearest neighbour, aspect ratio not kept). Pacing sleeps until a
// millisecond before the frame is due and waits the rest on the clock; a
// late frame starts a new schedule rather than being followed by a burst of
// catch-up frames.
#include "shell/present.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "controls/app_state.h"
#include "controls/front_end.h"
#include "controls/host.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/screen.h"
#include "draw/surface_access.h"
#include "machine/render.h"

std::array<uint16_t, 16> screen_palette{};
int screenshot_countdown = 0;
PresentState present_state;

namespace {

constexpr int kMsPerSecond = 1000;
constexpr int kFpsTextChars = 7;  // "%03d %3d"
constexpr int kFpsTextX = 0, kFpsTextY = 0;
// Where the keypad's box sits over the game, from the screen's corner.
constexpr int kKeypadOverlayDx = -30, kKeypadOverlayDy = -65;

constexpr int kCentreX = (kScreenWidth - kFrameWidth) / 2;    // 64
constexpr int kCentreY = (kScreenHeight - kFrameHeight) / 2;  // 16

// Source column and row of every screen column and row of the stretch.
template <int Dst, int Src>
constexpr std::array<uint16_t, Dst> stretch_map() {
  std::array<uint16_t, Dst> m{};
  for (int i = 0; i < Dst; ++i) m[i] = static_cast<uint16_t>(i * Src / Dst);
  return m;
}
constexpr auto kStretchColumns = stretch_map<kScreenWidth, kFrameWidth>();
constexpr auto kStretchRows = stretch_map<kScreenHeight, kFrameHeight>();
static_assert(kStretchColumns[kScreenWidth - 1] == kFrameWidth - 1,
              "stretch reaches the last column");
static_assert(kStretchRows[kScreenHeight - 1] == kFrameHeight - 1, "stretch reaches the last row");

void convert_rows(const SurfaceAccess& dst, int x0, int y0) {
  const uint8_t* src = frame_buffer;
  for (int r = 0; r < kFrameHeight; ++r) {
    uint16_t* out = dst.row(y0 + r) + x0;
    for (int c = 0; c < kFrameWidth; ++c) out[c] = screen_palette[src[c] & 15];
    src += kFrameWidth;
  }
}

void draw_normal() {
  if (frame_buffer == nullptr) return;
  SurfaceAccess screen(screen_surface);
  if (!screen.ok()) return;
  convert_rows(screen, kCentreX, kCentreY);
}

void pace_and_count() {
  Settings& s = app.settings;
  uint32_t now = 0;
  bool have_now = false;
  // A negative limit from a settings file means no limit, like 0: its
  // period would put the schedule out of reach and stall the program.
  if (s.speed_limiter > 0) {
    // Asleep until the frame is due; a sleep that ends early is followed
    // by another, never by a wait on the clock. The schedule is absolute,
    // so a late wake-up does not push the later frames back.
    const uint32_t due = present_state.next_frame_time;
    for (now = host_ticks(); now < due; now = host_ticks()) host_delay(due - now);
    // 1000 / limit is rarely whole: carry the remainder so that the
    // periods average out exactly (60 gives 16, 17, 17 ms, ...).
    const int limit = s.speed_limiter;
    uint32_t period = static_cast<uint32_t>(kMsPerSecond / limit);
    present_state.pace_remainder += kMsPerSecond % limit;
    if (present_state.pace_remainder >= limit) {
      present_state.pace_remainder -= limit;
      period += 1;
    }
    present_state.next_frame_time += period;
    if (present_state.next_frame_time < now) present_state.next_frame_time = now + period;
    have_now = true;
  }
  if (s.view_fps) {
    if (!have_now) now = host_ticks();
    if (present_state.fps_second_end <= now) {
      // A frame that starts at or after the end of a second belongs to the
      // next one: the second closes with the frames before it. The seconds
      // follow each other on their own schedule, so the count does not
      // drift by the frame that closes each one; after a pause (or on the
      // first count) a new schedule starts from now.
      present_state.fps_second_end += kMsPerSecond;
      if (present_state.fps_second_end <= now) present_state.fps_second_end = now + kMsPerSecond;
      app.counters.measured_fps = present_state.fps_frames;
      present_state.fps_frames = 0;
    }
    present_state.fps_frames += 1;
  }
}

}  // namespace

void request_screenshot() { screenshot_countdown = kScreenshotDelayFrames; }

void make_screen_palette() {
  for (int i = 0; i < 16; ++i)
    screen_palette[i] = screen_color(tms_palette[i].r, tms_palette[i].g, tms_palette[i].b);
}

void convert_frame() {
  if (frame_buffer == nullptr) return;
  SurfaceAccess work(frame_surface);
  if (!work.ok()) return;
  convert_rows(work, 0, 0);
}

void stretch_frame() {
  SurfaceAccess src(frame_surface);
  SurfaceAccess dst(screen_surface);
  if (!src.ok() || !dst.ok()) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    uint16_t* out = dst.row(y);
    if (y > 0 && kStretchRows[y] == kStretchRows[y - 1]) {
      // A source row shown twice: copy the row just made.
      std::memcpy(out, dst.row(y - 1), kScreenWidth * sizeof(uint16_t));
      continue;
    }
    const uint16_t* in = src.row(kStretchRows[y]);
    for (int x = 0; x < kScreenWidth; ++x) out[x] = in[kStretchColumns[x]];
  }
}

void present_frame() {
  const Settings& s = app.settings;
  RunCounters& c = app.counters;
  if (s.skip_max_frame != 0 && c.skip_countdown > 0) {
    c.skip_countdown -= 1;
  } else {
    c.skip_countdown = s.skip_max_frame;
    const bool keypad = keypad_shown();
    if (s.render_mode == 0 && present_state.keypad_drawn && !keypad) {
      // Normal mode redraws only the frame; the keypad also covered the
      // border beside it, which goes back to black.
      fill_rect(kScreenWidth + kKeypadOverlayDx - kKeypadBoxSize,
                kScreenHeight + kKeypadOverlayDy - kKeypadBoxSize, kKeypadBoxSize - 1,
                kKeypadBoxSize - 1, 0);
    }
    present_state.keypad_drawn = keypad;
    if (s.render_mode == 0) {
      draw_normal();
    } else {
      convert_frame();
      stretch_frame();
    }
    if (keypad) draw_keypad_overlay(kKeypadOverlayDx, kKeypadOverlayDy);
    if (s.view_fps) {
      char text[32];
      std::snprintf(text, sizeof text, "%03d %3d", static_cast<int>(c.applied_clock),
                    static_cast<int>(c.measured_fps));
      draw_text_opaque(kFpsTextX, kFpsTextY, text, 0xFFFF, 0);
      present_state.fps_text_shown = true;
    } else if (present_state.fps_text_shown) {
      // Normal mode never redraws the margin, so the last figures would
      // stay there; fit mode has just painted over them.
      if (s.render_mode == 0)
        fill_rect(kFpsTextX, kFpsTextY, kFpsTextChars * font_width - 1, font_height - 1, 0);
      present_state.fps_text_shown = false;
    }
    present_screen();
    if (screenshot_countdown != 0) {
      screenshot_countdown -= 1;
      if (screenshot_countdown == 0) front_end_take_screenshot();
    }
  }
  pace_and_count();
}
