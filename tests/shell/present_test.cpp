// Frame presentation: frame skip, centred and stretched pictures, frame-rate
// text, screenshot countdown, pacing on the virtual clock, frame-rate count.
#include "shell/present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "controls/app_state.h"
#include "controls/host.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/screen.h"
#include "machine/render.h"

namespace {

constexpr uint16_t kSentinel = 0x1234;

class PresentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen_surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_SWSURFACE);
    ASSERT_NE(screen_surface, nullptr);
    const SDL_PixelFormat* f = screen_surface->format;
    frame_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kFrameWidth, kFrameHeight, f->BitsPerPixel,
                                         f->Rmask, f->Gmask, f->Bmask, 0);
    ASSERT_NE(frame_surface, nullptr);
    ASSERT_TRUE(init_renderer());
    select_font_6x10();
  }
  static void TearDownTestSuite() {
    SDL_FreeSurface(frame_surface);
    frame_surface = nullptr;
    screen_surface = nullptr;
    SDL_Quit();
  }
  void SetUp() override {
    std::memset(&app, 0, sizeof app);
    present_state = PresentState{};
    screenshot_countdown = 0;
    host_use_virtual();
    host_virtual_reset(0);
    make_screen_palette();
    std::memset(frame_buffer, 3, kFrameWidth * kFrameHeight);
    clear_screen(kSentinel);
  }

  static uint16_t pixel(int x, int y) {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen_surface->pixels) +
                                             y * screen_surface->pitch)[x];
  }
  static void set_pixel(int x, int y, uint16_t c) {
    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen_surface->pixels) +
                                y * screen_surface->pitch)[x] = c;
  }
  // Presents one frame and tells whether it was drawn.
  static bool frame_drawn() {
    set_pixel(64, 16, kSentinel);
    present_frame();
    return pixel(64, 16) != kSentinel;
  }
};

TEST_F(PresentTest, PaletteFollowsTheVideoChipColours) {
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(screen_palette[i], screen_color(tms_palette[i].r, tms_palette[i].g, tms_palette[i].b))
        << i;
}

TEST_F(PresentTest, NormalModeCentresThePictureAndLeavesTheRest) {
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i)
    frame_buffer[i] = static_cast<uint8_t>(i * 7);
  present_frame();
  for (int r = 0; r < kFrameHeight; r += 5) {
    for (int c = 0; c < kFrameWidth; c += 3) {
      int i = r * kFrameWidth + c;
      ASSERT_EQ(pixel(64 + c, 16 + r), screen_palette[(i * 7) & 15]) << c << "," << r;
    }
  }
  EXPECT_EQ(pixel(64 + 271, 16 + 207), screen_palette[((kFrameWidth * kFrameHeight - 1) * 7) & 15]);
  EXPECT_EQ(pixel(63, 16), kSentinel);
  EXPECT_EQ(pixel(336, 16), kSentinel);
  EXPECT_EQ(pixel(64, 15), kSentinel);
  EXPECT_EQ(pixel(64, 224), kSentinel);
  EXPECT_EQ(pixel(0, 0), kSentinel);
}

TEST_F(PresentTest, IndexBytesUseTheirLowFourBits) {
  frame_buffer[0] = 0xF5;
  present_frame();
  EXPECT_EQ(pixel(64, 16), screen_palette[5]);
}

TEST_F(PresentTest, FitModeStretchesCornersToCorners) {
  app.settings.render_mode = 1;
  frame_buffer[0] = 2;
  frame_buffer[kFrameWidth - 1] = 4;
  frame_buffer[(kFrameHeight - 1) * kFrameWidth] = 6;
  frame_buffer[kFrameWidth * kFrameHeight - 1] = 8;
  present_frame();
  EXPECT_EQ(pixel(0, 0), screen_palette[2]);
  EXPECT_EQ(pixel(399, 0), screen_palette[4]);
  EXPECT_EQ(pixel(0, 239), screen_palette[6]);
  EXPECT_EQ(pixel(399, 239), screen_palette[8]);
  EXPECT_EQ(pixel(200, 120), screen_palette[3]);
  // The work surface holds the converted frame.
  auto* work = static_cast<const uint16_t*>(frame_surface->pixels);
  EXPECT_EQ(work[0], screen_palette[2]);
  EXPECT_EQ(work[kFrameWidth - 1], screen_palette[4]);
}

TEST_F(PresentTest, FitModeIsNearestNeighbour) {
  app.settings.render_mode = 1;
  // One bright column at source x = 136: it lands on the screen columns
  // whose x * 272 / 400 is 136, that is 200 and 201.
  for (int r = 0; r < kFrameHeight; ++r) frame_buffer[r * kFrameWidth + 136] = 15;
  present_frame();
  EXPECT_EQ(pixel(199, 50), screen_palette[3]);
  EXPECT_EQ(pixel(200, 50), screen_palette[15]);
  EXPECT_EQ(pixel(201, 50), screen_palette[15]);
  EXPECT_EQ(pixel(202, 50), screen_palette[3]);
}

TEST_F(PresentTest, FrameSkipDrawsOneInMaxPlusOne) {
  app.settings.skip_max_frame = 2;
  const bool expected[] = {true, false, false, true, false, false, true};
  for (bool e : expected) EXPECT_EQ(frame_drawn(), e);
}

TEST_F(PresentTest, SkipMaxZeroDrawsTheNextFrameWhateverTheCountdown) {
  for (int countdown : {1, 2}) {
    app.settings.skip_max_frame = 2;
    app.counters.skip_countdown = countdown;
    app.settings.skip_max_frame = 0;
    EXPECT_TRUE(frame_drawn()) << countdown;
    EXPECT_TRUE(frame_drawn()) << countdown;
  }
}

TEST_F(PresentTest, FrameRateTextInTheTopMargin) {
  app.settings.view_fps = 1;
  app.counters.applied_clock = 336;
  app.counters.measured_fps = 60;
  // The first counted frame closes an empty second and shows 0 next time;
  // draw the reference first.
  draw_text_opaque(0, 0, "336  60", 0xFFFF, 0);
  uint16_t reference[10][42];
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 42; ++x) reference[y][x] = pixel(x, y);
  clear_screen(kSentinel);
  host_virtual_set_time(5);
  present_frame();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 42; ++x) ASSERT_EQ(pixel(x, y), reference[y][x]) << x << "," << y;
  EXPECT_EQ(pixel(42, 0), kSentinel);
  EXPECT_EQ(app.counters.measured_fps, 0);
}

TEST_F(PresentTest, ScreenshotCountdownRunsInDrawnFrames) {
  app.settings.skip_max_frame = 1;
  screenshot_countdown = 10;
  for (int i = 0; i < 17; ++i) present_frame();  // nine drawn
  EXPECT_EQ(screenshot_countdown, 1);
  present_frame();  // skipped: no change
  EXPECT_EQ(screenshot_countdown, 1);
  present_frame();  // the tenth drawn frame takes it
  EXPECT_EQ(screenshot_countdown, 0);
  present_frame();
  EXPECT_EQ(screenshot_countdown, 0);
}

// Frame end times under the limiter with a clock that moves 1 ms per reading:
// each period is the whole or the next millisecond of 1000 / limit, and 600
// frames take exactly 600 / limit seconds.
struct PacingCase {
  int limiter;
  uint32_t short_period;
  uint32_t ms_for_600_frames;
};

class PacingTest : public PresentTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(PacingTest, FramesAverageTheExactRate) {
  const PacingCase& c = GetParam();
  app.settings.speed_limiter = c.limiter;
  host_virtual_set_tick_step(1);
  present_frame();
  const uint32_t start = present_state.next_frame_time;
  uint32_t schedule = start;
  for (int i = 0; i < 600; ++i) {
    present_frame();
    const uint32_t period = present_state.next_frame_time - schedule;
    ASSERT_TRUE(period == c.short_period || period == c.short_period + 1) << i << ": " << period;
    schedule = present_state.next_frame_time;
    // The frame did not end before its slot: the clock is past the previous one.
    ASSERT_GE(host_ticks(), schedule - period);
  }
  EXPECT_EQ(schedule - start, c.ms_for_600_frames);
  // Asleep but for the last stretch of each frame (here every reading of
  // the clock takes 1 ms, so the stretch is a few of them).
  EXPECT_GE(host_virtual_total_delay(), c.ms_for_600_frames - 600u * 3u);
}

INSTANTIATE_TEST_SUITE_P(Limits, PacingTest,
                         ::testing::Values(PacingCase{50, 20, 12000}, PacingCase{60, 16, 10000},
                                           PacingCase{70, 14, 8571}, PacingCase{1, 1000, 600000}));

TEST_F(PresentTest, NoLimiterDoesNotWait) {
  host_virtual_set_tick_step(0);  // a busy wait would never end
  for (int i = 0; i < 5; ++i) present_frame();
  EXPECT_EQ(present_state.next_frame_time, 1u);
}

TEST_F(PresentTest, NegativeLimiterRunsUnlimited) {
  app.settings.speed_limiter = -50;
  host_virtual_set_tick_step(0);
  for (int i = 0; i < 5; ++i) present_frame();
  EXPECT_EQ(present_state.next_frame_time, 1u);
}

TEST_F(PresentTest, LateFrameStartsANewSchedule) {
  app.settings.speed_limiter = 50;
  host_virtual_set_time(1000);
  present_frame();  // far behind the start schedule: paced from now
  EXPECT_EQ(present_state.next_frame_time, 1020u);
  host_virtual_set_time(1020);
  present_frame();
  EXPECT_EQ(present_state.next_frame_time, 1040u);
  host_virtual_set_time(1140);  // this frame ends 100 ms late
  present_frame();
  EXPECT_EQ(present_state.next_frame_time, 1160u);
  // The next one waits for its slot rather than following at once.
  host_virtual_set_time(1141);
  host_virtual_set_tick_step(1);
  present_frame();
  EXPECT_GE(host_ticks(), 1160u);
  EXPECT_EQ(present_state.next_frame_time, 1180u);
}

TEST_F(PresentTest, FrameRateCountsSkippedFramesPerSecond) {
  app.settings.view_fps = 1;
  app.settings.speed_limiter = 50;
  app.settings.skip_max_frame = 1;
  host_virtual_set_time(5);
  host_virtual_set_tick_step(1);
  present_frame();
  EXPECT_EQ(app.counters.measured_fps, 0);  // the first frame closes an empty second
  uint32_t second_end = present_state.fps_second_end;
  int frames = 0;
  while (host_ticks() <= second_end) {
    present_frame();
    ++frames;
  }
  // 50 frames a second, drawn or not, second after second.
  EXPECT_EQ(app.counters.measured_fps, 50);
  EXPECT_NEAR(frames, 50, 1);
  for (int second = 0; second < 3; ++second) {
    second_end += 1000;
    while (host_ticks() <= second_end) present_frame();
    EXPECT_EQ(app.counters.measured_fps, 50) << second;
  }
  EXPECT_EQ(present_state.fps_second_end, second_end + 1000);
}

// At a limit of 60 every second counts 60 frames, the first after a start
// included: a frame belongs to the second it starts in.
TEST_F(PresentTest, FrameRateAtTheLimitCountsEachFrameOnce) {
  app.settings.view_fps = 1;
  app.settings.speed_limiter = 60;
  host_virtual_set_time(5);
  host_virtual_set_tick_step(1);
  present_frame();
  for (int second = 0; second < 4; ++second) {
    const uint32_t end = present_state.fps_second_end;
    while (present_state.fps_second_end == end) present_frame();
    EXPECT_EQ(app.counters.measured_fps, 60) << second;
  }
}

// In normal mode the frame is redrawn, the border is not: hiding the keypad
// clears the whole box it covered, its part in the border included, and
// nothing beyond it.
TEST_F(PresentTest, HidingTheKeypadClearsItsBoxInTheBorder) {
  clear_screen(kSentinel);
  keypad_game.shown = true;
  present_frame();
  EXPECT_EQ(pixel(350, 100), kSentinel) << "the box's right edge lies in the border";
  keypad_game.shown = false;
  present_frame();
  EXPECT_EQ(pixel(350, 100), 0);
  EXPECT_EQ(pixel(369, 174), 0) << "the box's last pixel";
  EXPECT_EQ(pixel(370, 100), kSentinel) << "right of the box";
  EXPECT_EQ(pixel(350, 175), kSentinel) << "below the box";
  set_pixel(350, 100, kSentinel);
  present_frame();  // cleared once
  EXPECT_EQ(pixel(350, 100), kSentinel);
}

TEST_F(PresentTest, FrameRateTextClearedWhenSwitchedOff) {
  clear_screen(kSentinel);
  app.settings.view_fps = 1;
  app.counters.measured_fps = 60;
  present_frame();
  EXPECT_NE(pixel(6, 2), kSentinel);
  app.settings.view_fps = 0;
  present_frame();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 42; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(pixel(42, 0), kSentinel);
  EXPECT_EQ(pixel(0, 10), kSentinel);
  set_pixel(0, 0, kSentinel);
  present_frame();  // cleared once, then the margin is left alone
  EXPECT_EQ(pixel(0, 0), kSentinel);
}

}  // namespace
