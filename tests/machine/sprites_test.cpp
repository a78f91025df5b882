// Sprites drawn over a line: size, the 0xD0 terminator, four per line,
// drawing order, early clock, clipping and entry from the top edge.
#include <vector>

#include "machine/machine_fixture.h"

namespace {

constexpr uint16_t kAttr = 0x1B00;
constexpr uint16_t kPatterns = 0x3800;

class SpritesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::memset(vdp.vram, 0, kVramSize);
    reg(1, 0x40);  // Graphics I, display on, 8x8
    reg(5, kAttr >> 7);
    reg(6, kPatterns >> 11);
    reg(7, 0x01);
    vdp.vram[kAttr] = 0xD0;
  }
  static void sprite(int entry, uint8_t y, uint8_t x, uint8_t pattern, uint8_t colour) {
    uint8_t* a = vdp.vram + kAttr + entry * 4;
    a[0] = y;
    a[1] = x;
    a[2] = pattern;
    a[3] = colour;
  }
  static void end_table(int entry) { vdp.vram[kAttr + entry * 4] = 0xD0; }
  static void draw_all_lines() {
    for (int y = 0; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
  }
  // Display lines on which column x shows colour c.
  static std::vector<int> lines_with(int x, uint8_t c) {
    std::vector<int> v;
    for (int y = 0; y < 192; ++y)
      if (dpixel(x, y) == c) v.push_back(y);
    return v;
  }
  static int count_in_row(int y, uint8_t c) {
    int n = 0;
    for (int x = 0; x < 256; ++x) n += dpixel(x, y) == c;
    return n;
  }
};

struct LineCase {
  const char* what;
  bool big;
  uint8_t y;
  int first, last;  // display lines covered, first > last: none
};

TEST_F(SpritesTest, VerticalPlacement) {
  const LineCase cases[] = {
      {"8x8 at Y 0 starts on line 1", false, 0x00, 1, 8},
      {"8x8 at Y 0xFF: row 0 on line 0", false, 0xFF, 0, 7},
      {"8x8 at Y 0xF9 enters from the top", false, 0xF9, 0, 1},
      {"8x8 at Y 0xF8 is below the screen", false, 0xF8, 1, 0},
      {"8x8 at Y 0xBE: last line 191 only", false, 0xBE, 191, 191},
      {"8x8 at Y 0xBF is below the picture", false, 0xBF, 1, 0},
      {"16x16 at Y 0xF0 is not seen", true, 0xF0, 1, 0},
      {"16x16 at Y 0xF1: rows 14, 15 on lines 0, 1", true, 0xF1, 0, 1},
      {"16x16 at Y 10", true, 10, 11, 26},
  };
  for (const auto& c : cases) {
    reg(1, c.big ? 0x42 : 0x40);
    std::memset(vdp.vram + kPatterns, 0xFF, 32);
    sprite(0, c.y, 100, 0, 9);
    end_table(1);
    draw_all_lines();
    std::vector<int> expect;
    for (int y = c.first; y <= c.last; ++y) expect.push_back(y);
    EXPECT_EQ(lines_with(100, 9), expect) << c.what;
  }
}

TEST_F(SpritesTest, PatternRowsFromTheTopEdge) {
  reg(1, 0x42);
  // Pattern 4 (16x16 from number 7 AND 0xFC): row r has r+1 set bits on the left.
  for (int r = 0; r < 16; ++r)
    vdp.vram[kPatterns + 4 * 8 + r] = static_cast<uint8_t>(0xFF00 >> ((r & 7) + 1));
  sprite(0, 0xF1, 40, 7, 12);
  end_table(1);
  draw_all_lines();
  // Line 0 shows row 14 (7 pixels), line 1 row 15 (8 pixels).
  EXPECT_EQ(count_in_row(0, 12), 7);
  EXPECT_EQ(count_in_row(1, 12), 8);
  EXPECT_EQ(count_in_row(2, 12), 0);
}

TEST_F(SpritesTest, SixteenBySixteenHalves) {
  reg(1, 0x42);
  std::memset(vdp.vram + kPatterns, 0x80, 16);       // left half: leftmost column
  std::memset(vdp.vram + kPatterns + 16, 0x01, 16);  // right half: rightmost column
  sprite(0, 50, 60, 0, 3);
  end_table(1);
  draw_all_lines();
  EXPECT_EQ(dpixel(60, 51), 3);
  EXPECT_EQ(dpixel(75, 51), 3);
  EXPECT_EQ(count_in_row(51, 3), 2);
  EXPECT_EQ(lines_with(75, 3).size(), 16u);
}

TEST_F(SpritesTest, TerminatorHidesAll) {
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  sprite(0, 0xD0, 10, 0, 9);
  sprite(1, 20, 10, 0, 9);
  sprite(2, 0xD0, 0, 0, 0);
  draw_all_lines();
  EXPECT_TRUE(lines_with(10, 9).empty());
  sprite(0, 20, 40, 0, 9);  // terminator moves to entry 2: entries 0, 1 show
  draw_all_lines();
  EXPECT_EQ(lines_with(10, 9).size(), 8u);
  EXPECT_EQ(lines_with(40, 9).size(), 8u);
}

TEST_F(SpritesTest, FourPerLineByEntryNumber) {
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  // Entries 0-4 on the same lines; entry 4 is leftmost but comes fifth.
  const uint8_t xs[5] = {100, 120, 140, 160, 10};
  for (int e = 0; e < 5; ++e) sprite(e, 30, xs[e], 0, static_cast<uint8_t>(2 + e));
  end_table(5);
  draw_all_lines();
  for (int e = 0; e < 4; ++e) EXPECT_EQ(dpixel(xs[e], 31), 2 + e) << e;
  EXPECT_EQ(dpixel(10, 31), 1);  // fifth not drawn: backdrop
  EXPECT_EQ(vdp.status & 0x40, 0);
  // A transparent sprite still counts towards the four.
  sprite(1, 30, 120, 0, 0);
  draw_all_lines();
  EXPECT_EQ(dpixel(120, 31), 1);
  EXPECT_EQ(dpixel(10, 31), 1);
}

TEST_F(SpritesTest, LowerEntryInFront) {
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  sprite(0, 50, 100, 0, 8);
  sprite(1, 50, 104, 0, 4);
  end_table(2);
  draw_all_lines();
  EXPECT_EQ(dpixel(100, 51), 8);
  EXPECT_EQ(dpixel(104, 51), 8);  // overlap: entry 0
  EXPECT_EQ(dpixel(108, 51), 4);
}

struct ClipCase {
  const char* what;
  uint8_t x, colour;
  int first_x, count;
};

TEST_F(SpritesTest, HorizontalClippingAndEarlyClock) {
  const ClipCase cases[] = {
      {"X 250 shows 6 pixels", 250, 0x0D, 250, 6},
      {"X 0", 0, 0x0D, 0, 8},
      {"early clock, X 30: rightmost 6 at 0-5", 30, 0x8D, 0, 6},
      {"early clock, X 40: at 8", 40, 0x8D, 8, 8},
      {"early clock, X 25: rightmost pixel at 0", 25, 0x8D, 0, 1},
      {"early clock, X 24: gone", 24, 0x8D, 0, 0},
  };
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  for (const auto& c : cases) {
    sprite(0, 50, c.x, 0, c.colour);
    end_table(1);
    draw_all_lines();
    EXPECT_EQ(count_in_row(51, 13), c.count) << c.what;
    if (c.count) {
      EXPECT_EQ(dpixel(c.first_x, 51), 13) << c.what;
    }
    // Never into the side borders.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, 59), 1) << c.what;
    for (int x = 264; x < 272; ++x) EXPECT_EQ(pixel(x, 59), 1) << c.what;
  }
}

TEST_F(SpritesTest, NoSpritesInTextModeOrWithDisplayOff) {
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  sprite(0, 50, 100, 0, 9);
  end_table(1);
  reg(1, 0x00);  // display off
  draw_all_lines();
  EXPECT_TRUE(lines_with(100, 9).empty());
  reg(1, 0x50);  // text
  draw_all_lines();
  EXPECT_TRUE(lines_with(100, 9).empty());
}

TEST_F(SpritesTest, MagnificationIgnored) {
  reg(1, 0x41);
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  sprite(0, 50, 100, 0, 9);
  end_table(1);
  draw_all_lines();
  EXPECT_EQ(lines_with(100, 9).size(), 8u);
  EXPECT_EQ(count_in_row(51, 9), 8);
}

}  // namespace
