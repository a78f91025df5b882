// Keypad skins: which skin is taken from ./graphics/, the failure messages,
// and where the keypad is drawn. Skins are made from the bundled one.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "controls/controls_fixture.h"
#include "controls/keypad.h"

namespace {

namespace fs = std::filesystem;

// Builds skin directories out of the bundled images and checks which one load_keypad_skin takes,
// what it prints on failure and which pixels the keypad touches when drawn. The loader looks in
// ./graphics/, so every test runs with the fixture's directory as the working directory. The list,
// the current index and the images sit in the global keypad_skins, which has to be forgotten
// before a new set of directories is listed.
const fs::path kBundledSkin = fs::path(CV_DATA_DIR) / "graphics" / "default";

class KeypadSkinTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(fs::exists(kBundledSkin / "keys.png")) << "the bundled skin is not built";
    old_cwd_ = fs::current_path();
    // The working directory belongs to the whole process, so TearDown puts the old one back. The
    // bundled skin is still read after this change, which needs CV_DATA_DIR to be an absolute
    // path.
    fs::current_path(dir_);
    forget_keypad_skins();
    reset_keypad_state();
  }
  void TearDown() override {
    forget_keypad_skins();
    fs::current_path(old_cwd_);
    ControlsTest::TearDown();
  }
  // A skin under ./graphics/ with copies of the bundled images.
  static void make_skin(const std::string& name) {
    fs::path d = fs::path("graphics") / name;
    fs::create_directories(d);
    // The image names start with a slash. Joining a path with an absolute one would drop the
    // directory, so + 1 skips it. copy_file throws when the target exists, so a skin name can be
    // made once per test.
    for (const char* image : kKeypadImageNames)
      fs::copy_file(kBundledSkin / (image + 1), d / (image + 1));
  }
  static std::string current_skin() {
    const KeypadSkins& k = keypad_skins;
    // The index can lie outside the list, as when a test sets it past the end, so it is checked
    // before use.
    return k.current >= 0 && k.current < k.count ? k.names[k.current] : "";
  }
  static int load_capturing(std::string& out) {
    // The messages are printed, not returned, so stdout is captured around the call. GoogleTest
    // allows one such capture at a time.
    testing::internal::CaptureStdout();
    int r = load_keypad_skin();
    std::fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    return r;
  }
  static bool no_images() {
    for (SDL_Surface* s : keypad_skins.images)
      if (s != nullptr) return false;
    return true;
  }
  fs::path old_cwd_;
};

TEST_F(KeypadSkinTest, WithoutDefaultTheFirstSkinOfTheListing) {
  make_skin("beta");
  make_skin("Alpha");
  fs::create_directories("graphics/.hidden");
  std::string out;
  EXPECT_EQ(load_capturing(out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(keypad_skins.count, 2);
  // Made second but listed first. Names are kept with a trailing slash.
  EXPECT_EQ(current_skin(), "Alpha/");
  ASSERT_TRUE(keypad_skins.loaded);
  for (SDL_Surface* s : keypad_skins.images) ASSERT_NE(s, nullptr);
  EXPECT_EQ(keypad_skins.images[0]->w, kKeypadBoxSize);
  EXPECT_NE(keypad_skins.images[0]->format->Amask, 0u);  // drawn with its own alpha
}

TEST_F(KeypadSkinTest, DefaultPreferredInAnyCase) {
  make_skin("aaa");
  make_skin("DeFault");
  make_skin("zzz");
  std::string out;
  EXPECT_EQ(load_capturing(out), 0);
  // The skin keeps its own spelling, which the path needs on a file system that tells case apart.
  EXPECT_EQ(current_skin(), "DeFault/");
  // Another choice takes effect on reload; one past the list falls back.
  keypad_skins.current = 2;
  EXPECT_EQ(reload_keypad_skin(), 0);
  EXPECT_EQ(current_skin(), "zzz/");
  // Three skins have the indexes 0 to 2, so 3 is the first past the end. It leads back to the
  // default skin, not to the last one.
  keypad_skins.current = 3;
  EXPECT_EQ(reload_keypad_skin(), 0);
  EXPECT_EQ(current_skin(), "DeFault/");
}

TEST_F(KeypadSkinTest, AtMost128Skins) {
  // Two more than the limit of 128; the surplus is dropped without an error. Starting at 1000
  // gives all the names the same length.
  for (int i = 0; i < 130; ++i) make_skin("skin" + std::to_string(1000 + i));
  std::string out;
  EXPECT_EQ(load_capturing(out), 0);
  EXPECT_EQ(keypad_skins.count, kKeypadSkinMax);
}

TEST_F(KeypadSkinTest, NoSkinDirectory) {
  for (bool with_dir : {false, true}) {
    // The second pass needs a fresh listing, now of a directory that exists but holds no usable
    // skin.
    forget_keypad_skins();
    if (with_dir) {
      fs::create_directories("graphics/.hidden");
      std::FILE* f = std::fopen("graphics/keys.png", "wb");  // a file is no skin
      std::fclose(f);
    }
    std::string out;
    EXPECT_EQ(load_capturing(out), 1);
    EXPECT_EQ(out, "no keyboard skin in ./graphics/ directory !\n");
    EXPECT_FALSE(keypad_skins.loaded);
  }
}

TEST_F(KeypadSkinTest, ImageThatCannotBeLoaded) {
  make_skin("default");
  fs::remove("graphics/default/nums_s_c.png");
  std::string out;
  EXPECT_EQ(load_capturing(out), 1);
  // The double slash comes from the skin's trailing slash meeting the image name's leading one.
  EXPECT_EQ(out, "can't load image ./graphics/default//nums_s_c.png\n");
  EXPECT_FALSE(keypad_skins.loaded);
  // The other images are intact, so those already read must be freed and their pointers cleared
  // when one fails.
  EXPECT_TRUE(no_images());
  // Not a PNG at all.
  std::FILE* f = std::fopen("graphics/default/nums_s_c.png", "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  // Loads again without forgetting the skins first, so a failed load must leave a state that can
  // be retried.
  EXPECT_EQ(load_capturing(out), 1);
  EXPECT_EQ(out, "can't load image ./graphics/default//nums_s_c.png\n");
  EXPECT_TRUE(no_images());
}

// A damaged picture (a chunk running past the end of the file) would hang
// the decoder; the check refuses it first.
TEST_F(KeypadSkinTest, DamagedImageRefusedBeforeDecoding) {
  make_skin("default");
  // The PNG signature and header chunk take 8 + 25 = 33 bytes, so a cut at 60 keeps a valid start
  // and breaks off in what follows.
  fs::resize_file(fs::path("graphics") / "default" / "keys_t.png", 60);
  std::string out;
  EXPECT_EQ(load_capturing(out), 1);
  EXPECT_EQ(out, "can't load image ./graphics/default//keys_t.png\n");
  EXPECT_TRUE(no_images());
}

TEST_F(KeypadSkinTest, DrawnInsideTheBoxOnly) {
  make_skin("default");
  std::string out;
  ASSERT_EQ(load_capturing(out), 0);
  SDL_Surface* screen =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 400, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
  ASSERT_NE(screen, nullptr);
  set_keypad_target(screen);
  constexpr uint16_t kSentinel = 0x1234;
  // pitch counts bytes and may be more than 400 * 2, so the row is found on a byte pointer before
  // the cast to pixels.
  auto px = [screen](int x, int y) -> uint16_t& {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen->pixels) +
                                       y * screen->pitch)[x];
  };
  struct Case {
    // dx and dy are offsets from the keypad's own place at (250, 90), and x and y the corner
    // expected: -30, -65 gives (220, 25).
    int dx, dy, x, y;
  };
  // The game's place (220, 25), the file browser's and the editor's.
  const Case cases[] = {{-30, -65, 220, 25}, {0, -90, 250, 0}, {0, 0, 250, 90}};
  for (const Case& c : cases) {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 400; ++x) px(x, y) = kSentinel;
    // Down and right select the bottom right cell, which lies against the far edges of the box.
    keypad_select(button_bit(kButtonDown) | button_bit(kButtonRight));
    draw_keypad_overlay(c.dx, c.dy);
    int outside = 0, inside = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 400; ++x) {
        bool in = x >= c.x && x < c.x + kKeypadBoxSize && y >= c.y && y < c.y + kKeypadBoxSize;
        (in ? inside : outside) += px(x, y) != kSentinel;
      }
    }
    EXPECT_EQ(outside, 0) << c.x << "," << c.y;
    // Transparent pixels keep the sentinel, so the test asks for more than half of the box and not
    // all of it.
    EXPECT_GT(inside, kKeypadBoxSize * kKeypadBoxSize / 2) << c.x << "," << c.y;
  }
  // The target is taken back before the surface is freed, so the keypad code isn't left with a
  // dangling pointer.
  set_keypad_target(nullptr);
  SDL_FreeSurface(screen);
}

}  // namespace
