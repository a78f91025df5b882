// Screenshots: the whole frame as "scr/screenshot_<n>.png", n running 0 to 9
// and the eleventh taking number 0 again.
#include "menus/screenshot.h"

#include <gtest/gtest.h>

#include "draw/png_io.h"
#include "menus/slots_fixture.h"

namespace {

TEST_F(SlotsTest, EleventhScreenshotOverwritesNumberZero) {
  for (int i = 0; i < 11; ++i) {
    draw_picture(i);
    take_screenshot();
  }
  EXPECT_EQ(app.counters.screenshot_index, 1);
  SDL_Surface* back = make_565(kFrameWidth, kFrameHeight);
  for (int n = 0; n < 10; ++n) {
    const std::string path = dir.file("scr/screenshot_" + std::to_string(n) + ".png");
    ASSERT_EQ(read_png_into(back, path.c_str()), 1) << n;
    draw_picture(n == 0 ? 10 : n);
    convert_frame();
    EXPECT_EQ(0, std::memcmp(back->pixels, frame_surface->pixels, back->pitch * kFrameHeight)) << n;
  }
  SDL_FreeSurface(back);
  EXPECT_FALSE(exists(dir.file("scr/screenshot_10.png")));
}

TEST_F(SlotsTest, ScreenshotWithoutDirectoryIsLostQuietly) {
  ASSERT_EQ(rmdir(dir.file("scr").c_str()), 0);
  app.counters.screenshot_index = 9;
  take_screenshot();
  EXPECT_EQ(app.counters.screenshot_index, 0);
  EXPECT_FALSE(exists(dir.file("scr")));
}

}  // namespace
