// Sprites drawn over a line: size, magnification, the 0xD0 terminator, four
// per line and the fifth-sprite status, drawing order, early clock,
// clipping and entry from the top edge.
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
  uint8_t shape;  // register 1 bits 1 (16x16) and 0 (magnified)
  uint8_t y;
  int first, last;  // display lines covered, first > last: none
};

TEST_F(SpritesTest, VerticalPlacement) {
  const LineCase cases[] = {
      {"8x8 at Y 0 starts on line 1", 0, 0x00, 1, 8},
      {"8x8 at Y 0xFF: row 0 on line 0", 0, 0xFF, 0, 7},
      {"8x8 at Y 0xF9 enters from the top", 0, 0xF9, 0, 1},
      {"8x8 at Y 0xF8: last row on line 0", 0, 0xF8, 0, 0},
      {"8x8 at Y 0xF7 is not seen", 0, 0xF7, 1, 0},
      {"8x8 at Y 0xBE: last line 191 only", 0, 0xBE, 191, 191},
      {"8x8 at Y 0xBF is below the picture", 0, 0xBF, 1, 0},
      {"16x16 at Y 0xF0: last row on line 0", 2, 0xF0, 0, 0},
      {"16x16 at Y 0xEF is not seen", 2, 0xEF, 1, 0},
      {"16x16 at Y 0xF1: rows 14, 15 on lines 0, 1", 2, 0xF1, 0, 1},
      {"16x16 at Y 10", 2, 10, 11, 26},
      {"magnified 8x8 at Y 10: 16 lines", 1, 10, 11, 26},
      {"magnified 8x8 at Y 0xF0: last line on line 0", 1, 0xF0, 0, 0},
      {"magnified 8x8 at Y 0xEF is not seen", 1, 0xEF, 1, 0},
      {"magnified 8x8 at Y 0xB0: to line 191", 1, 0xB0, 177, 191},
      {"magnified 16x16 at Y 10: 32 lines", 3, 10, 11, 42},
      {"magnified 16x16 at Y 0xE0: last line on line 0", 3, 0xE0, 0, 0},
      {"magnified 16x16 at Y 0xE8: lines 0-8", 3, 0xE8, 0, 8},
      {"magnified 16x16 at Y 0xDF is not seen", 3, 0xDF, 1, 0},
      {"magnified 16x16 at Y 0xD0 ends the table", 3, 0xD0, 1, 0},
  };
  for (const auto& c : cases) {
    reg(1, static_cast<uint8_t>(0x40 | c.shape));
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

TEST_F(SpritesTest, YWrittenInMidFrameShowsFromTheNextLine) {
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  sprite(0, 20, 100, 0, 9);  // lines 21-28
  sprite(1, 120, 140, 0, 9);
  end_table(2);
  for (int y = 0; y < 60; ++y) vdp_modes[vdp.mode].render_line(y);
  write_address(kAttr);  // entry 0 to Y 100 (lines 101-108) through the data port
  z80_out(0xBE, 100);
  write_address(kAttr + 4);  // entry 1 ends the table
  z80_out(0xBE, 0xD0);
  for (int y = 60; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
  std::vector<int> expect;
  for (int y = 21; y <= 28; ++y) expect.push_back(y);
  for (int y = 101; y <= 108; ++y) expect.push_back(y);
  EXPECT_EQ(lines_with(100, 9), expect);
  EXPECT_TRUE(lines_with(140, 9).empty());
}

// Magnified pixel footprints: each pattern pixel becomes 2 x 2, at the
// edges and with early clock as unmagnified ones.
struct FootprintCase {
  const char* what;
  uint8_t shape, x, colour;
  uint8_t rows[2];     // row 0 of the pattern (8x8: rows[0]) or of its two halves (16x16)
  int first_x, count;  // on lines 51 and 52 (pattern row 0)
};

TEST_F(SpritesTest, MagnifiedFootprints) {
  const FootprintCase cases[] = {
      {"8x8 solid covers 16 x 16", 1, 100, 13, {0xFF, 0xFF}, 100, 16},
      {"8x8 one pixel covers 2", 1, 100, 13, {0x80, 0x80}, 100, 2},
      {"8x8 last pixel at x + 14, + 15", 1, 100, 13, {0x01, 0x01}, 114, 2},
      {"8x8 at X 250: 6 pixels", 1, 250, 13, {0xFF, 0xFF}, 250, 6},
      {"8x8 early clock, X 40: 8 to 23", 1, 40, 0x8D, {0xFF, 0xFF}, 8, 16},
      {"8x8 early clock, X 20: right 4 at 0-3", 1, 20, 0x8D, {0xFF, 0xFF}, 0, 4},
      {"8x8 early clock, X 16: gone", 1, 16, 0x8D, {0xFF, 0xFF}, 0, 0},
      {"16x16 solid covers 32", 3, 100, 13, {0xFF, 0xFF}, 100, 32},
      {"16x16 right half's last pixel at x + 30, + 31", 3, 100, 13, {0x00, 0x01}, 130, 2},
      {"16x16 at X 240: 16 pixels", 3, 240, 13, {0xFF, 0xFF}, 240, 16},
      {"16x16 early clock, X 24: right 24 at 0-23", 3, 24, 0x8D, {0xFF, 0xFF}, 0, 24},
      {"16x16 early clock, X 32: 0 to 31", 3, 32, 0x8D, {0xFF, 0xFF}, 0, 32},
  };
  for (const auto& c : cases) {
    reg(1, static_cast<uint8_t>(0x40 | c.shape));
    std::memset(vdp.vram + kPatterns, 0, 32);
    vdp.vram[kPatterns] = c.rows[0];
    if (c.shape & 2) vdp.vram[kPatterns + 16] = c.rows[1];
    sprite(0, 50, c.x, 0, c.colour);
    end_table(1);
    draw_all_lines();
    for (int y : {51, 52}) {
      EXPECT_EQ(count_in_row(y, 13), c.count) << c.what << " line " << y;
      if (c.count) {
        EXPECT_EQ(dpixel(c.first_x, y), 13) << c.what;
      }
    }
    EXPECT_EQ(count_in_row(53, 13), 0) << c.what << ": pattern row 1 is empty";
    for (int x = 264; x < 272; ++x) EXPECT_EQ(pixel(x, 59), 1) << c.what;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, 59), 1) << c.what;
  }
}

// The fifth-sprite flag and number: the first line with a fifth entry
// counts, the bits stay until a read, and without a fifth entry the number
// is that of the last entry looked at.
TEST_F(SpritesTest, FifthSpriteFlagAndNumber) {
  std::memset(vdp.vram + kPatterns, 0xFF, 8);
  // Lines 31-38: entries 0-5 (the fifth is entry 4); lines 61-68: entries
  // 6-10 (the fifth is entry 10), a later line that must not count.
  for (int e = 0; e < 6; ++e) sprite(e, 30, static_cast<uint8_t>(20 * e), 0, 2);
  for (int e = 6; e < 11; ++e) sprite(e, 60, static_cast<uint8_t>(20 * e), 0, 2);
  end_table(11);
  vdp.status = 0;
  draw_all_lines();
  EXPECT_EQ(vdp.status, 0x40 | 4);
  EXPECT_EQ(dpixel(100, 31), 1) << "entry 5 (sixth) is not drawn either";
  EXPECT_EQ(z80_in(0xBF), 0x40 | 4);
  EXPECT_EQ(z80_in(0xBF), 4) << "flag cleared by the read, the number stays";

  // A read in mid-frame: the next line with a fifth entry sets it again.
  for (int y = 0; y < 40; ++y) vdp_modes[vdp.mode].render_line(y);
  EXPECT_EQ(z80_in(0xBF), 0x40 | 4);
  for (int y = 40; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
  EXPECT_EQ(z80_in(0xBF), 0x40 | 10);

  struct NumberCase {
    const char* what;
    int terminator;  // entry holding 0xD0, 32 for none
    uint8_t expect;
  };
  const NumberCase cases[] = {
      {"terminator at entry 0", 0, 0},
      {"terminator at entry 3", 3, 3},
      {"terminator at entry 31", 31, 31},
      {"no terminator: all 32 looked at", 32, 31},
  };
  for (const auto& c : cases) {
    for (int e = 0; e < 32; ++e)
      sprite(e, static_cast<uint8_t>(e * 6), static_cast<uint8_t>(e * 8), 0, 2);
    if (c.terminator < 32) end_table(c.terminator);
    vdp.status = 0x1F & ~c.expect;
    draw_all_lines();
    EXPECT_EQ(vdp.status, c.expect) << c.what;
  }
}

}  // namespace
