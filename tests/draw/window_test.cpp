// The desktop window's integer scale: the CVEMU_SCALE rule and the
// enlargement of the 400x240 screen into the window.
#include "draw/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "draw/draw.h"
#include "draw/screen.h"

namespace {

TEST(WindowScale, FromText) {
  struct Case {
    const char* text;
    int scale;
  };
  const Case cases[] = {{nullptr, 2}, {"", 2},  {"1", 1},  {"2", 2},  {"3", 3},  {"4", 4},
                        {"0", 2},     {"5", 2}, {"-1", 2}, {"10", 2}, {"2x", 2}, {" 3", 2}};
  for (const Case& c : cases)
    EXPECT_EQ(window_scale_from_text(c.text), c.scale) << (c.text ? c.text : "(none)");
}

uint16_t pixel_of(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) +
                                           y * s->pitch)[x];
}

class WindowTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override {
    if (screen_surface != window_surface) SDL_FreeSurface(screen_surface);
    screen_surface = nullptr;
    window_surface = nullptr;
    unsetenv("CVEMU_SCALE");
    SDL_Quit();
  }
};

TEST_P(WindowTest, DrawsAt400x240AndShowsEnlarged) {
  setenv("CVEMU_SCALE", std::to_string(GetParam()).c_str(), 1);
#ifdef CV_HANDHELD
  const int scale = 1;  // the handheld's screen is its size: CVEMU_SCALE is ignored
#else
  const int scale = GetParam();
#endif
  ASSERT_NE(open_screen(), nullptr) << SDL_GetError();
  EXPECT_EQ(screen_surface->w, kScreenWidth);
  EXPECT_EQ(screen_surface->h, kScreenHeight);
  EXPECT_EQ(window_surface->w, kScreenWidth * scale);
  EXPECT_EQ(window_surface->h, kScreenHeight * scale);
  EXPECT_EQ(screen_surface == window_surface, scale == 1);
  clear_screen(0);
  const uint16_t red = screen_color(255, 0, 0), blue = screen_color(0, 0, 255);
  fill_rect(1, 2, 0, 0, red);
  fill_rect(399, 239, 0, 0, blue);
  present_screen();
  for (int dy = 0; dy < scale; ++dy)
    for (int dx = 0; dx < scale; ++dx) {
      EXPECT_EQ(pixel_of(window_surface, scale + dx, 2 * scale + dy), red) << dx << "," << dy;
      EXPECT_EQ(pixel_of(window_surface, 399 * scale + dx, 239 * scale + dy), blue);
    }
  EXPECT_EQ(pixel_of(window_surface, 2 * scale, 2 * scale), 0);
  EXPECT_EQ(pixel_of(window_surface, scale, 3 * scale), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowTest, ::testing::Values(1, 2, 4));

}  // namespace
