// Screenshots: the whole frame as "scr/screenshot_<n>.png", n running 0 to 9
// and the eleventh taking number 0 again.
#include "menus/screenshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "draw/png_io.h"
#include "menus/slots_fixture.h"

namespace {

// Checks which number a picture gets and how the number wraps. take_screenshot and
// find_next_screenshot meet in app.counters.screenshot_index: the first saves under it and moves
// it on, the second sets it from the files already in scr/. The fixture gives each test an empty
// scr/.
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
    // File 0 was written twice, with seeds 0 and 10, so it must hold seed 10; files 1 to 9 keep
    // their own seed.
    draw_picture(n == 0 ? 10 : n);
    convert_frame();
    EXPECT_EQ(0, std::memcmp(back->pixels, frame_surface->pixels, back->pitch * kFrameHeight)) << n;
  }
  SDL_FreeSurface(back);
  EXPECT_FALSE(exists(dir.file("scr/screenshot_10.png")));
}

TEST_F(SlotsTest, ScreenshotWithoutDirectoryIsLostQuietly) {
  ASSERT_EQ(rmdir(dir.file("scr").c_str()), 0);
  // From 9 the number must wrap to 0 although nothing could be written.
  app.counters.screenshot_index = 9;
  take_screenshot();
  EXPECT_EQ(app.counters.screenshot_index, 0);
  EXPECT_FALSE(exists(dir.file("scr")));
}

// A run goes on after the newest picture in scr/; once all ten exist the
// one after the newest is the oldest.
TEST_F(SlotsTest, ScreenshotsGoOnAfterTheNewestOfAnEarlierRun) {
  struct Case {
    const char* what;
    std::vector<int> written;  // numbers, oldest first
    int next;
  };
  const Case cases[] = {
      {"none", {}, 0},
      {"0 to 3", {0, 1, 2, 3}, 4},
      {"all ten, 5 written last", {6, 7, 8, 9, 0, 1, 2, 3, 4, 5}, 6},
      {"9 written last", {9}, 0},
  };
  for (const Case& c : cases) {
    for (int n = 0; n < 10; ++n)
      std::remove(dir.file("scr/screenshot_" + std::to_string(n) + ".png").c_str());
    time_t t = 1000000;
    for (int n : c.written) {
      const std::string path = dir.file("scr/screenshot_" + std::to_string(n) + ".png");
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
      // Explicit times a minute apart, since files made in a quick loop could share a timestamp.
      const timespec times[2] = {{t, 0}, {t, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      t += 60;
    }
    // 7 is no case's expected result, so a call that leaves the number alone fails.
    app.counters.screenshot_index = 7;
    find_next_screenshot();
    EXPECT_EQ(app.counters.screenshot_index, c.next) << c.what;
  }
}

}  // namespace
