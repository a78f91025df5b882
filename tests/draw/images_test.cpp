// Pictures: the lazy loading rules of the splash, menu and help pictures,
// the version text, what a missing file leaves on the screen, and damaged
// or oversized pictures treated as missing ones. The pictures are the
// bundled ones or made here; each test runs in a scratch directory.
#include "draw/images.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "controls/host.h"
#include "draw/picture_files.h"
#include "menus/screen_fixture.h"
#include "menus/watchdog.h"
#include "shell/splash.h"

namespace {

class ImagesTest : public ScreenTest {
 protected:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    char pattern[] = "/tmp/cv_images_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    host_use_virtual();
    host_virtual_reset();
  }
  static void TearDownTestSuite() {
    for (const char* f : {"splash.png", "background.png", "help.png", "thumb.png"}) unlink(f);
    if (chdir("/") == 0) rmdir(dir_.c_str());
    ScreenTest::TearDownTestSuite();
  }
  static void bring(const char* name) {
    std::ifstream in(std::string(CV_DATA_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in.good()) << name;
    std::ofstream out(name, std::ios::binary);
    out << in.rdbuf();
  }
  static inline std::string dir_;
};

TEST_F(ImagesTest, MissingMenuBackgroundIsBlackAndNotRetried) {
  draw_menu_background();
  EXPECT_EQ(current_background, nullptr);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 96000);
  EXPECT_EQ(pixel(200, 120), 0);
  bring("background.png");
  bring("thumb.png");
  clear_screen(kSentinel);
  draw_menu_background();
  EXPECT_EQ(menu_background_image, nullptr);
  EXPECT_EQ(empty_slot_image, nullptr);
  EXPECT_EQ(pixel(200, 120), 0);
  // Text over it: black cells.
  draw_text(0, 0, " ", 0xFFFF);
  EXPECT_EQ(pixel(2, 2), 0);
}

TEST_F(ImagesTest, HelpBackgroundIsRetriedWhileMissing) {
  draw_help_background();
  EXPECT_EQ(current_background, nullptr);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 0);  // screen keeps its content
  bring("help.png");
  draw_help_background();
  ASSERT_NE(help_background_image, nullptr);
  EXPECT_EQ(current_background, help_background_image);
  EXPECT_EQ(help_background_image->w, 400);
  EXPECT_EQ(help_background_image->h, 240);
  EXPECT_GE(help_background_image->format->BytesPerPixel, 3);
  // Text cells repaint the picture under them.
  uint16_t under = pixel(50, 55);
  clear_screen(kSentinel);
  draw_text(48, 50, " ", 0xFFFF);
  EXPECT_EQ(pixel(50, 55), under);
}

TEST_F(ImagesTest, SplashShowsVersionTextAndLoadsOnceFound) {
  show_splash();  // no picture: the version text on what was there
  EXPECT_EQ(splash_image, nullptr);
  uint16_t grey = screen_color(160, 160, 160);
  int grey_pixels = 0;
  for (int y = 224; y < 234; ++y)
    for (int x = 180; x < 210; ++x) grey_pixels += pixel(x, y) == grey;
  EXPECT_GT(grey_pixels, 20);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), grey_pixels);  // set pixels only

  bring("splash.png");
  show_splash();
  ASSERT_NE(splash_image, nullptr);
  EXPECT_EQ(splash_image->w, 400);
  EXPECT_EQ(splash_image->h, 240);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 96000);
}

TEST_F(ImagesTest, SplashDrainsAtMostFiftyReadings) {
  host_virtual_reset();
  for (int i = 0; i < 60; ++i) host_virtual_push_other();
  show_splash();
  EXPECT_EQ(host_virtual_pending(), 10);
}

// Frees the four pictures so that the next load reads the files again.
void forget_pictures() {
  for (SDL_Surface** image :
       {&splash_image, &menu_background_image, &empty_slot_image, &help_background_image}) {
    SDL_FreeSurface(*image);
    *image = nullptr;
  }
  current_background = nullptr;
}

// Loading four small pictures takes milliseconds.
constexpr int kWatchdogSeconds = 5;

// The menu's picture is put in the screen's format when it is loaded, so a
// redraw copies it; it shows the same pixels as the file.
TEST_F(ImagesTest, MenuBackgroundIsKeptInTheScreensFormat) {
  bring("background.png");
  forget_pictures();
  load_menu_images();
  ASSERT_NE(menu_background_image, nullptr);
  EXPECT_EQ(menu_background_image->format->BitsPerPixel, screen_surface->format->BitsPerPixel);
  EXPECT_EQ(menu_background_image->format->Rmask, screen_surface->format->Rmask);
  SDL_Surface* file = IMG_Load("background.png");
  ASSERT_NE(file, nullptr);
  draw_menu_background();
  SDL_Surface* kept = menu_background_image;
  menu_background_image = file;  // the picture as the file holds it
  current_background = file;
  int same = 0;
  for (int y = 0; y < kScreenHeight; y += 7)
    for (int x = 0; x < kScreenWidth; x += 7) same += pixel(x, y) == background_pixel(x, y);
  EXPECT_EQ(same, ((kScreenHeight + 6) / 7) * ((kScreenWidth + 6) / 7));
  menu_background_image = kept;
  current_background = kept;
  SDL_FreeSurface(file);
}

TEST_F(ImagesTest, DamagedPicturesAreTreatedAsMissing) {
  for (const char* f : {"splash.png", "background.png", "help.png", "thumb.png"})
    write_bytes(f, hanging_png());
  forget_pictures();
  {
    Watchdog watchdog(kWatchdogSeconds, "loading the damaged pictures");
    show_splash();
    load_menu_images();
    draw_help_background();
  }
  EXPECT_EQ(splash_image, nullptr);
  EXPECT_EQ(menu_background_image, nullptr);
  EXPECT_EQ(empty_slot_image, nullptr);
  EXPECT_EQ(help_background_image, nullptr);
  // As without a splash file: the version text alone.
  uint16_t grey = screen_color(160, 160, 160);
  EXPECT_EQ(pixel(0, 0), kSentinel);
  int grey_pixels = 0;
  for (int y = 224; y < 234; ++y)
    for (int x = 180; x < 210; ++x) grey_pixels += pixel(x, y) == grey;
  EXPECT_GT(grey_pixels, 20);
}

TEST_F(ImagesTest, PictureSizeLimit) {
  struct Case {
    uint32_t width, height;
    bool loads;
  };
  const Case cases[] = {{2048, 2, true}, {2, 2048, true}, {2049, 2, false}, {2, 2049, false}};
  for (const Case& c : cases) {
    write_bytes("help.png", truecolour_png(c.width, c.height, 0xFF, 0, 0));
    SDL_Surface* image = load_picture("./help.png");
    EXPECT_EQ(image != nullptr, c.loads) << c.width << " x " << c.height;
    if (image) {
      EXPECT_EQ(static_cast<uint32_t>(image->w), c.width);
      EXPECT_EQ(static_cast<uint32_t>(image->h), c.height);
    }
    SDL_FreeSurface(image);
  }
}

TEST_F(ImagesTest, BlankScreenIsBlack) {
  blank_screen();
  EXPECT_EQ(pixel(0, 0), 0);
  EXPECT_EQ(pixel(399, 239), 0);
}

}  // namespace
