// PNG reading and writing: exact round trip, the size rules, the colour
// types libpng expands, and files that are not PNGs or are damaged.
#include "draw/png_io.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "draw/png_fixture.h"

namespace {

// Every test gets a 136 x 104 target filled with kSentinel and an empty directory of its own.
// Files made by the fixture's writer are read into the target, and surfaces are written out and
// read back independently. Pixels still holding kSentinel show what a read left alone, which is
// how refused files and small pictures are checked.
class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thumb = make_565(136, 104);
    ASSERT_NE(thumb, nullptr);
    fill_surface(thumb, kSentinel);
  }
  // SDL_FreeSurface accepts null, so this also works after SetUp failed to make the surface.
  void TearDown() override { SDL_FreeSurface(thumb); }

  // Counts the unchanged pixels outside the top left x0 x y0 rectangle. With (0, 0) that rectangle
  // is empty and the whole surface counts.
  int untouched(int x0, int y0) const {
    int n = 0;
    for (int y = 0; y < thumb->h; ++y)
      for (int x = 0; x < thumb->w; ++x)
        if ((x >= x0 || y >= y0) && px(thumb, x, y) == kSentinel) ++n;
    return n;
  }

  static constexpr uint16_t kSentinel = 0x1234;
  SDL_Surface* thumb = nullptr;
  PictureDir dir;
};

TEST_F(PngTest, RoundTripIsExact) {
  SDL_Surface* src = make_565(136, 104);
  // The factors spread the values over all three colour fields, so a swapped or shortened channel
  // can't pass the comparison.
  for (int y = 0; y < 104; ++y)
    for (int x = 0; x < 136; ++x) px(src, x, y) = static_cast<uint16_t>(x * 481 + y * 7919);
  px(src, 0, 0) = 0xFFFF;
  const std::string path = dir.file("t.png");
  ASSERT_EQ(write_png_from(src, path.c_str()), 1);
  int w = 0, h = 0;
  const std::vector<uint8_t> rgb = read_rgb(path, &w, &h);
  ASSERT_EQ(w, 136);
  ASSERT_EQ(h, 104);
  ASSERT_EQ(rgb.size(), 136u * 104 * 3);
  // The fields are shifted up without filling the low bits: 31 << 3 is 248 and 63 << 2 is 252.
  EXPECT_EQ(rgb[0], 248);  // white keeps zero low bits
  EXPECT_EQ(rgb[1], 252);
  EXPECT_EQ(rgb[2], 248);

  ASSERT_EQ(read_png_into(thumb, path.c_str()), 1);
  // Whole rows can be compared because both surfaces have the same size and format, and 136 pixels
  // of two bytes need no padding.
  EXPECT_EQ(0, std::memcmp(thumb->pixels, src->pixels, static_cast<size_t>(src->pitch) * 104));
  // No temporary file may stay beside the picture after a successful write.
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
  SDL_FreeSurface(src);
}

// One pixel too many in either direction refuses the picture without changing the target. A
// smaller one is copied unscaled to the top left corner: 100 x 50 leaves 14144 - 5000 = 9144
// pixels as they were.
TEST_F(PngTest, SizeRules) {
  auto red = [](int, int, int c) { return c == 0 ? 255 : 0; };
  write_test_png(dir.file("wide.png"), 137, 10, PNG_COLOR_TYPE_RGB, 8, red);
  write_test_png(dir.file("tall.png"), 10, 105, PNG_COLOR_TYPE_RGB, 8, red);
  // One bit per pixel keeps this file small although its row is very long.
  write_test_png(dir.file("huge.png"), 100000, 1, PNG_COLOR_TYPE_GRAY, 1,
                 [](int, int, int) { return 0; });
  for (const char* name : {"wide.png", "tall.png", "huge.png"}) {
    EXPECT_EQ(read_png_into(thumb, dir.file(name).c_str()), 0) << name;
    EXPECT_EQ(untouched(0, 0), 136 * 104) << name;
  }
  write_test_png(dir.file("corner.png"), 100, 50, PNG_COLOR_TYPE_RGB, 8, red);
  ASSERT_EQ(read_png_into(thumb, dir.file("corner.png").c_str()), 1);
  EXPECT_EQ(px(thumb, 0, 0), 0xF800);
  EXPECT_EQ(px(thumb, 99, 49), 0xF800);
  EXPECT_EQ(untouched(100, 50), 136 * 104 - 100 * 50);
}

TEST_F(PngTest, ColourTypesAfterExpansion) {
  struct Case {
    const char* name;
    int type, depth;
    int (*sample)(int x, int y, int c);
    uint16_t at_3_0;  // expected pixel at (3, 0)
  };
  // Expected values come from the top 5, 6 and 5 bits of each channel. Grey 0x80 gives 16, 32 and
  // 16; 16-bit red 0xC8FF counts as 0xC8 and gives 25. A 2-bit grey of 3 is full white after
  // expansion. Alpha is dropped, not blended: grey with alpha 0 still shows its grey.
  const Case cases[] = {
      // Palette index 3 is (3, 252, 1).
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, [](int x, int, int) { return x; },
       (0 << 11) | (63 << 5) | 0},
      {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, [](int x, int, int) { return x; }, (63 << 5)},
      // 16-bit samples keep their high byte: 0xC8xx red, 0x40xx green, 0x10xx blue.
      {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16,
       [](int, int, int c) { return c == 0   ? 0xC8FF
                                    : c == 1 ? 0x40AA
                                             : 0x1001; },
       (25 << 11) | (16 << 5) | 2},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, [](int, int, int) { return 0x80; },
       (16 << 11) | (32 << 5) | 16},
      {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, [](int, int, int) { return 3; }, 0xFFFF},
      {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8,
       [](int, int, int c) { return c ? 0 : 0x80; }, (16 << 11) | (32 << 5) | 16},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8,
       [](int, int, int c) { return c == 1   ? 255
                                    : c == 3 ? 7
                                             : 0; }, 63 << 5},
  };
  for (const Case& c : cases) {
    fill_surface(thumb, kSentinel);
    const std::string path = dir.file(std::string(c.name) + ".png");
    write_test_png(path, 8, 4, c.type, c.depth, c.sample);
    ASSERT_EQ(read_png_into(thumb, path.c_str()), 1) << c.name;
    EXPECT_EQ(px(thumb, 3, 0), c.at_3_0) << c.name;
    // The picture is eight pixels wide, so column 8 shows whether a row was written too far.
    EXPECT_EQ(px(thumb, 8, 0), kSentinel) << c.name;
  }
}

TEST_F(PngTest, NotAPngOrDamagedLeavesTheTarget) {
  const std::string jpeg = dir.file("sav_x_1.png");
  std::FILE* f = std::fopen(jpeg.c_str(), "wb");
  // The start of a JPEG under a .png name: the content decides, not the name.
  const uint8_t jfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1};
  std::fwrite(jfif, 1, sizeof jfif, f);
  std::fclose(f);
  EXPECT_EQ(read_png_into(thumb, jpeg.c_str()), 0);

  // A good file cut short inside its image data.
  write_test_png(dir.file("good.png"), 136, 104, PNG_COLOR_TYPE_RGB, 8,
                 [](int x, int y, int c) { return (x * 31 + y * 17 + c * 101) & 255; });
  std::FILE* in = std::fopen(dir.file("good.png").c_str(), "rb");
  std::vector<uint8_t> bytes(200000);
  // The buffer is larger than the file, so it is cut to the bytes really read.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  std::fclose(in);
  std::FILE* out = std::fopen(dir.file("cut.png").c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size() / 2, out);
  std::fclose(out);
  // The first rows of this file are intact, so the target may be written only after the whole
  // picture has been decoded.
  EXPECT_EQ(read_png_into(thumb, dir.file("cut.png").c_str()), 0);

  EXPECT_EQ(read_png_into(thumb, dir.file("missing.png").c_str()), 0);
  // The file is good here; the missing target alone makes the read fail.
  EXPECT_EQ(read_png_into(nullptr, dir.file("good.png").c_str()), 0);
  EXPECT_EQ(untouched(0, 0), 136 * 104);
}

// A surface one pixel over the row limit is refused, and the file already at that path must
// survive. A directory that doesn't exist fails as well.
TEST_F(PngTest, FailedWriteKeepsTheOldFile) {
  const std::string path = dir.file("keep.png");
  write_test_png(path, 4, 4, PNG_COLOR_TYPE_GRAY, 8, [](int, int, int) { return 9; });
  SDL_Surface* wide = make_565(kPngMaxRowPixels + 1, 2);
  EXPECT_EQ(write_png_from(wide, path.c_str()), 0);
  EXPECT_EQ(write_png_from(thumb, dir.file("no_dir/x.png").c_str()), 0);
  int w = 0, h = 0;
  // Only the width matters here: the old file is grey, so no samples come back, but a width of 4
  // proves it is still there.
  read_rgb(path, &w, &h);
  EXPECT_EQ(w, 4);
  SDL_FreeSurface(wide);
}

}  // namespace
