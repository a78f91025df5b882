// Sprite collision pass: coordinate pre-test, pixel test, terminator,
// transparency and sprite size.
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
    reg(1, 0x00);  // Graphics I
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
      {"wrap around 256 in X", 50, 254, 50, 2, 0xFF, 0xFF, 15, 15, true},
      {"wrap around 256 in Y", 252, 50, 2, 50, 0xFF, 0xFF, 15, 15, true},
      {"transparent sprite", 50, 50, 50, 50, 0xFF, 0xFF, 0, 15, false},
      {"early clock ignored", 50, 50, 50, 50, 0xFF, 0xFF, 0x8F, 0x0F, true},
      {"off-screen pair still collides", 200, 50, 200, 50, 0xFF, 0xFF, 15, 15, true},
  };
  for (const auto& c : cases) {
    pattern8(0, c.row0);
    pattern8(1, c.row1);
    sprite(0, c.y0, c.x0, 0, c.colour0);
    sprite(1, c.y1, c.x1, 1, c.colour1);
    sprite(2, 0xD0, 0, 0, 0);
    sprite_collision_pass();
    EXPECT_EQ(vdp.status, c.collide ? 0xBF : 0x9F) << c.what;
  }
}

TEST_F(CollisionTest, Pairs16x16) {
  reg(1, 0x02);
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
    sprite_collision_pass();
    EXPECT_EQ(vdp.status, c.collide ? 0xBF : 0x9F) << c.what;
  }
}

TEST_F(CollisionTest, MagnificationIsIgnored) {
  reg(1, 0x01);  // 8x8 magnified: still tested as 8x8
  pattern8(0, 0xFF);
  sprite(0, 50, 50, 0, 15);
  sprite(1, 50, 60, 0, 15);
  sprite(2, 0xD0, 0, 0, 0);
  sprite_collision_pass();
  EXPECT_EQ(vdp.status, 0x9F);
}

TEST_F(CollisionTest, TerminatorAndTableEnd) {
  pattern8(0, 0xFF);
  // Entry 0 is the terminator: nothing collides.
  sprite(0, 0xD0, 50, 0, 15);
  sprite(1, 50, 50, 0, 15);
  sprite(2, 50, 50, 0, 15);
  sprite_collision_pass();
  EXPECT_EQ(vdp.status, 0x9F);
  // No terminator, entries 30 and 31 overlapping, the rest spread apart.
  for (int e = 0; e < 32; ++e)
    sprite(e, static_cast<uint8_t>(e * 6), static_cast<uint8_t>(e * 8), 0, 15);
  pattern8(0, 0x01);  // one pixel per row: neighbours 8 apart never meet
  sprite_collision_pass();
  EXPECT_EQ(vdp.status, 0x9F);
  sprite(31, 180, 240, 0, 15);  // on top of entry 30
  sprite_collision_pass();
  EXPECT_EQ(vdp.status, 0xBF);
  // A terminator at 31 hides the pair again.
  sprite(31, 0xD0, 240, 0, 15);
  sprite_collision_pass();
  EXPECT_EQ(vdp.status, 0x9F);
}

TEST_F(CollisionTest, FrameEndRunsThePassAndStatusReadClearsIt) {
  pattern8(0, 0xFF);
  sprite(0, 50, 50, 0, 15);
  sprite(1, 52, 52, 0, 15);
  sprite(2, 0xD0, 0, 0, 0);
  run_frame();
  EXPECT_EQ(z80_in(0xBF), 0xBF);
  EXPECT_EQ(z80_in(0xBF), 0x1F);
}

}  // namespace
