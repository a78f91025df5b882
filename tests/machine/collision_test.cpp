// Sprite collisions as the lines are drawn: the pixel test between the
// sprites drawn on a line, clipping to the picture, terminator,
// transparency, sprite size, magnification and early clock.
#include <vector>

#include "machine/machine_fixture.h"

namespace {

constexpr uint16_t kAttr = 0x1B00;
constexpr uint16_t kPatterns = 0x3800;

class CollisionTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::memset(vdp.vram, 0, kVramSize);
    reg(1, 0x40);  // Graphics I, display on
    reg(5, kAttr >> 7);
    reg(6, kPatterns >> 11);
  }
  static void sprite(int entry, uint8_t y, uint8_t x, uint8_t pattern, uint8_t colour) {
    uint8_t* a = vdp.vram + kAttr + entry * 4;
    a[0] = y;
    a[1] = x;
    a[2] = pattern;
    a[3] = colour;
  }
  // Draws a whole frame's lines with the status cleared first; whether it
  // ends with the collision flag set.
  static bool collides() {
    vdp.status = 0;
    for (int y = 0; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
    return vdp.status & 0x20;
  }
  static void pattern8(int n, uint8_t row_value) {
    std::memset(vdp.vram + kPatterns + n * 8, row_value, 8);
  }
  // 16x16 pattern: all rows of the left half = left, of the right half = right.
  static void pattern16(int n, uint8_t left, uint8_t right) {
    std::memset(vdp.vram + kPatterns + n * 8, left, 16);
    std::memset(vdp.vram + kPatterns + n * 8 + 16, right, 16);
  }
};

struct PairCase {
  const char* what;
  uint8_t y0, x0, y1, x1;
  uint8_t row0, row1;  // pattern rows of sprites 0 and 1
  uint8_t colour0, colour1;
  bool collide;
};

TEST_F(CollisionTest, Pairs8x8) {
  const PairCase cases[] = {
      {"same place, solid", 50, 50, 50, 50, 0xFF, 0xFF, 15, 15, true},
      {"same place, disjoint halves", 50, 50, 50, 50, 0xF0, 0x0F, 15, 15, false},
      {"right sprite 0x80 one pixel right of 0x40", 50, 50, 50, 51, 0x40, 0x80, 15, 15, true},
      {"right sprite 0x40 one pixel right of 0x80", 50, 50, 50, 51, 0x80, 0x40, 15, 15, false},
      {"sprite 0 is the right one", 50, 51, 50, 50, 0x80, 0x40, 15, 15, true},
      {"seven apart in X", 50, 50, 50, 57, 0x01, 0x80, 15, 15, true},
      {"eight apart in X", 50, 50, 50, 58, 0xFF, 0xFF, 15, 15, false},
      {"seven apart in Y", 50, 50, 57, 50, 0xFF, 0xFF, 15, 15, true},
      {"eight apart in Y", 50, 50, 58, 50, 0xFF, 0xFF, 15, 15, false},
      {"one at 254, one at 2: no pixels meet inside the picture", 50, 254, 50, 2, 0xFF, 0xFF, 15,
       15, false},
      {"wrap around 256 in Y: both on lines 3 and 4", 252, 50, 2, 50, 0xFF, 0xFF, 15, 15, true},
      {"transparent sprite", 50, 50, 50, 50, 0xFF, 0xFF, 0, 15, false},
      {"early clock moves one away", 50, 50, 50, 50, 0xFF, 0xFF, 0x8F, 0x0F, false},
      {"early clock moves one onto the other", 50, 82, 50, 50, 0xFF, 0xFF, 0x8F, 0x0F, true},
      {"early clock, both pixels left of the picture", 50, 20, 50, 20, 0xFF, 0xFF, 0x8F, 0x8F,
       false},
      {"on the last line of the picture", 190, 50, 190, 50, 0xFF, 0xFF, 15, 15, true},
      {"below the picture", 192, 50, 192, 50, 0xFF, 0xFF, 15, 15, false},
      {"off the bottom, at Y 200", 200, 50, 200, 50, 0xFF, 0xFF, 15, 15, false},
  };
  for (const auto& c : cases) {
    pattern8(0, c.row0);
    pattern8(1, c.row1);
    sprite(0, c.y0, c.x0, 0, c.colour0);
    sprite(1, c.y1, c.x1, 1, c.colour1);
    sprite(2, 0xD0, 0, 0, 0);
    EXPECT_EQ(collides(), c.collide) << c.what;
  }
}

TEST_F(CollisionTest, Pairs16x16) {
  reg(1, 0x42);
  struct Case16 {
    const char* what;
    uint8_t x1, y1;
    uint8_t left1, right1;
    bool collide;
  };
  // Sprite 0 at (100, 100): left half empty, right half solid.
  const Case16 cases[] = {
      {"same place", 100, 100, 0x00, 0xFF, true},
      {"same place, other half", 100, 100, 0xFF, 0x00, false},
      {"fifteen apart in X", 115, 100, 0xFF, 0x00, true},
      {"sixteen apart in X", 116, 100, 0xFF, 0xFF, false},
      {"fifteen apart in Y", 100, 115, 0x00, 0xFF, true},
      {"sixteen apart in Y", 100, 116, 0xFF, 0xFF, false},
      {"eight right: left half meets right half", 108, 100, 0xFF, 0x00, true},
  };
  for (const auto& c : cases) {
    pattern16(0, 0x00, 0xFF);
    pattern16(4, c.left1, c.right1);
    sprite(0, 100, 100, 1, 15);  // pattern number taken AND 0xFC
    sprite(1, c.y1, c.x1, 6, 15);
    sprite(2, 0xD0, 0, 0, 0);
    EXPECT_EQ(collides(), c.collide) << c.what;
  }
}

TEST_F(CollisionTest, MagnifiedSprites) {
  struct MagCase {
    const char* what;
    bool big;
    uint8_t x1, y1;
    bool collide;
  };
  // Sprite 0 at (50, 50), one solid pattern; magnified it covers 16 or 32
  // pixels each way.
  const MagCase cases[] = {
      {"8x8: ten apart in X meet", false, 60, 50, true},
      {"8x8: fifteen apart in X meet", false, 65, 50, true},
      {"8x8: sixteen apart in X do not", false, 66, 50, false},
      {"8x8: fifteen apart in Y meet", false, 50, 65, true},
      {"8x8: sixteen apart in Y do not", false, 50, 66, false},
      {"16x16: thirty-one apart in X meet", true, 81, 50, true},
      {"16x16: thirty-two apart in X do not", true, 82, 50, false},
      {"16x16: thirty-one apart in Y meet", true, 50, 81, true},
      {"16x16: thirty-two apart in Y do not", true, 50, 82, false},
  };
  for (const auto& c : cases) {
    reg(1, c.big ? 0x43 : 0x41);
    std::memset(vdp.vram + kPatterns, 0xFF, 32);
    sprite(0, 50, 50, 0, 15);
    sprite(1, c.y1, c.x1, 0, 15);
    sprite(2, 0xD0, 0, 0, 0);
    EXPECT_EQ(collides(), c.collide) << c.what;
  }
}

TEST_F(CollisionTest, FifthSpriteOfALineIsNotTested) {
  pattern8(0, 0xFF);
  pattern8(1, 0x01);
  // Entries 0-3 apart from each other; entry 4 lies on entry 0 but is the
  // fifth on its lines, so it is neither drawn nor tested.
  for (int e = 0; e < 4; ++e) sprite(e, 50, static_cast<uint8_t>(20 + 40 * e), 1, 15);
  sprite(4, 50, 20, 0, 15);
  sprite(5, 0xD0, 0, 0, 0);
  EXPECT_FALSE(collides());
  EXPECT_EQ(vdp.status & 0x40, 0x40);
  sprite(3, 100, 140, 1, 15);  // entry 4 is now fourth on lines 51-58
  EXPECT_TRUE(collides());
}

TEST_F(CollisionTest, TerminatorAndTableEnd) {
  pattern8(0, 0xFF);
  // Entry 0 is the terminator: nothing collides.
  sprite(0, 0xD0, 50, 0, 15);
  sprite(1, 50, 50, 0, 15);
  sprite(2, 50, 50, 0, 15);
  EXPECT_FALSE(collides());
  // No terminator, entries 30 and 31 overlapping, the rest spread apart.
  for (int e = 0; e < 32; ++e)
    sprite(e, static_cast<uint8_t>(e * 6), static_cast<uint8_t>(e * 8), 0, 15);
  pattern8(0, 0x01);  // one pixel per row: neighbours 8 apart never meet
  EXPECT_FALSE(collides());
  sprite(31, 180, 240, 0, 15);  // on top of entry 30
  EXPECT_TRUE(collides());
  // A terminator at 31 hides the pair again.
  sprite(31, 0xD0, 240, 0, 15);
  EXPECT_FALSE(collides());
}

TEST_F(CollisionTest, FoundAtTheLineAndClearedByARead) {
  pattern8(0, 0xFF);
  sprite(0, 100, 50, 0, 15);
  sprite(1, 104, 52, 0, 15);  // the two first meet on line 105
  sprite(2, 0xD0, 0, 0, 0);
  z80_in(0xBF);
  for (int i = 0; i < 192; ++i) z80_slice_end();  // lines 1-191 after the reset, then 0
  z80_in(0xBF);
  for (int y = 0; y <= 104; ++y) z80_slice_end();
  EXPECT_EQ(z80_in(0xBF) & 0x20, 0) << "not yet on line 104";
  z80_slice_end();
  EXPECT_EQ(z80_in(0xBF) & 0x20, 0x20) << "found on line 105";
  EXPECT_EQ(z80_in(0xBF) & 0x20, 0) << "cleared by the read";
  z80_slice_end();
  EXPECT_EQ(z80_in(0xBF) & 0x20, 0x20) << "and found again on line 106";
  while (line_counter != 192) z80_slice_end();
  EXPECT_EQ(z80_in(0xBF), 0x80 | 0x20 | 2) << "frame flag, collision, terminator's number";
  EXPECT_EQ(z80_in(0xBF), 0x02);
}

}  // namespace
