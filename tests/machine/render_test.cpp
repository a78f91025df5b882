// Line renderers of the four screen modes: borders, display enable, the
// backdrop through colour 0, and the tables each mode reads.
#include <vector>

#include "machine/machine_fixture.h"

namespace {

class RenderTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::memset(vdp.vram, 0, kVramSize);
    std::memset(frame_buffer, 0xEE, kFrameWidth * kFrameHeight);
  }
  static void draw_all_lines() {
    for (int y = 0; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
  }
  static bool row_is(int row, int from, int to, uint8_t v) {
    for (int x = from; x < to; ++x)
      if (pixel(x, row) != v) return false;
    return true;
  }
};

TEST_F(RenderTest, DisplayOffShowsBackdropEverywhere) {
  for (uint8_t mode_r1 : {0x10, 0x00, 0x08}) {  // text, Graphics I, multicolour; display bit clear
    reg(1, mode_r1);
    reg(7, 0x05);
    draw_all_lines();
    for (int y = 0; y < kFrameHeight; ++y) ASSERT_TRUE(row_is(y, 0, kFrameWidth, 5)) << "row " << y;
  }
}

TEST_F(RenderTest, BackdropZeroDrawsIndexZero) {
  reg(1, 0x00);
  reg(7, 0x00);
  draw_all_lines();
  for (int y = 0; y < kFrameHeight; ++y) ASSERT_TRUE(row_is(y, 0, kFrameWidth, 0)) << "row " << y;
}

TEST_F(RenderTest, TextModeColoursAndBorders) {
  reg(1, 0x50);                                // text, display on
  reg(2, 0x00);                                // names at 0
  reg(4, 0x01);                                // patterns at 0x800
  vdp.vram[0] = 1;                             // top-left character: pattern 1
  std::memset(vdp.vram + 0x800 + 8, 0xFF, 8);  // all bits, but only 7-2 show
  reg(7, 0xF4);
  draw_all_lines();
  EXPECT_TRUE(row_is(0, 0, kFrameWidth, 4));
  EXPECT_TRUE(row_is(207, 0, kFrameWidth, 4));
  EXPECT_TRUE(row_is(8, 0, 16, 4));
  EXPECT_TRUE(row_is(8, 16, 22, 15));  // six pixels of character 0
  EXPECT_TRUE(row_is(8, 22, 256, 4));
  EXPECT_TRUE(row_is(8, 256, 272, 4));  // right border
  reg(7, 0xF0);                         // white on index 0
  draw_all_lines();
  EXPECT_TRUE(row_is(8, 0, 16, 0));
  EXPECT_TRUE(row_is(8, 16, 22, 15));
  EXPECT_TRUE(row_is(8, 22, kFrameWidth, 0));
}

TEST_F(RenderTest, TextModeShowsBitsSevenToTwo) {
  reg(1, 0x50);
  reg(4, 0x01);
  vdp.vram[1] = 2;              // second character: pattern 2
  vdp.vram[0x800 + 16] = 0x83;  // bit 7 and bits 1, 0
  reg(7, 0xF1);
  vdp_modes[vdp.mode].render_line(0);
  EXPECT_EQ(dpixel(8 + 6, 0), 15);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(dpixel(8 + 6 + i, 0), 1) << i;
  EXPECT_EQ(dpixel(8 + 12, 0), 1);
}

TEST_F(RenderTest, GraphicsOnePatternAndColourTables) {
  reg(1, 0x40);
  reg(2, 0x06);                       // names 0x1800
  reg(3, 0x80);                       // colours 0x2000
  reg(4, 0x00);                       // patterns 0
  reg(7, 0x07);                       // backdrop cyan
  vdp.vram[0x1800 + 32 * 1 + 3] = 9;  // row 1, column 3: character 9
  vdp.vram[9 * 8 + 2] = 0xA5;         // its line 2
  vdp.vram[0x2000 + 1] = 0x6A;        // characters 8-15: fg 6, bg 10
  vdp.vram[0x2000 + 0] = 0x30;        // characters 0-7: fg 3, bg 0 (backdrop)
  draw_all_lines();
  const int y = 8 + 2;
  const uint8_t expect[8] = {6, 10, 6, 10, 10, 6, 10, 6};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dpixel(3 * 8 + i, y), expect[i]) << i;
  EXPECT_EQ(dpixel(0, 0), 7);  // character 0, clear bit, colour 0 → backdrop
  EXPECT_EQ(pixel(0, 100), 7);
  EXPECT_EQ(pixel(271, 100), 7);
}

TEST_F(RenderTest, GraphicsTwoThirds) {
  reg(0, 0x02);
  reg(1, 0x40);
  reg(2, 0x06);
  reg(3, 0xFF);  // colours 0x2000
  reg(4, 0x03);  // patterns 0x0000
  // Character 5 in each third, at line 3 of its row.
  for (int third = 0; third < 3; ++third) {
    vdp.vram[0x1800 + third * 256 + 7] = 5;  // column 7 of the third's first row
    vdp.vram[third * 2048 + 5 * 8 + 3] = 0xF0;
    vdp.vram[0x2000 + third * 2048 + 5 * 8 + 3] =
        static_cast<uint8_t>(((third + 2) << 4) | (third + 8));
  }
  draw_all_lines();
  for (int third = 0; third < 3; ++third) {
    int y = third * 64 + 3;
    EXPECT_EQ(dpixel(7 * 8, y), third + 2) << third;
    EXPECT_EQ(dpixel(7 * 8 + 4, y), third + 8) << third;
  }
}

// Graphics II with the low bits of registers 3 and 4 as address masks. The
// chip's addresses, with t = y >> 6, n the name byte and r = y AND 7:
//   pattern (R4 bit 2) << 13 | (t AND R4 AND 3) << 11 | n << 3 | r
//   colour  (R3 bit 7) << 13 | ((t << 11 | n << 3 | r) AND ((R3 AND 0x7F) << 6 | 0x3F))
// Every byte of the tables differs, so any other address shows.
TEST_F(RenderTest, GraphicsTwoTableMasks) {
  struct MaskCase {
    const char* what;
    uint8_t r3, r4;
  };
  const MaskCase cases[] = {
      {"usual setting: a table per third", 0xFF, 0x03},
      {"all thirds share the first third's tables", 0x9F, 0x00},
      {"patterns: thirds 0 and 2 share; colours: thirds 0 and 2 share", 0xBF, 0x01},
      {"patterns of the last third from the middle one", 0xFF, 0x02},
      {"colours repeat every 8 names", 0x80, 0x03},
      {"colour mask bits 11 and 12 only", 0xE0, 0x03},
      {"patterns at 0x2000, colours at 0x0000", 0x7F, 0x07},
  };
  reg(0, 0x02);
  reg(1, 0x40);
  reg(2, 0x06);  // names at 0x1800
  reg(5, 0x36);  // sprite attributes at 0x1B00
  reg(7, 0x01);
  uint32_t seed = 12345;
  for (int a = 0; a < kVramSize; ++a) {
    seed = seed * 1103515245u + 12345u;
    vdp.vram[a] = static_cast<uint8_t>(seed >> 16);
  }
  for (int i = 0; i < 768; ++i) vdp.vram[0x1800 + i] = static_cast<uint8_t>(i * 7 + (i >> 5));
  vdp.vram[0x1B00] = 0xD0;
  for (const auto& c : cases) {
    reg(3, c.r3);
    reg(4, c.r4);
    draw_all_lines();
    int wrong = 0;
    for (int y = 0; y < 192; ++y) {
      const int t = y >> 6, r = y & 7;
      for (int col = 0; col < 32; ++col) {
        const int n = vdp.vram[0x1800 + (y >> 3) * 32 + col];
        const int pa = ((c.r4 & 4) << 11) | ((t & c.r4 & 3) << 11) | (n << 3) | r;
        const int ca =
            ((c.r3 & 0x80) << 6) | (((t << 11) | (n << 3) | r) & (((c.r3 & 0x7F) << 6) | 0x3F));
        const uint8_t p = vdp.vram[pa], k = vdp.vram[ca];
        for (int b = 0; b < 8; ++b) {
          uint8_t colour = (p & (0x80 >> b)) ? k >> 4 : k & 15;
          if (!colour) colour = 1;  // the backdrop
          wrong += dpixel(col * 8 + b, y) != colour;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
  // R3 0x9F, R4 0x00: a name in the lower thirds shows what it shows in
  // the first.
  reg(3, 0x9F);
  reg(4, 0x00);
  for (int i = 0; i < 256; ++i) vdp.vram[0x1800 + 512 + i] = vdp.vram[0x1800 + i];
  draw_all_lines();
  for (int y = 0; y < 64; ++y)
    EXPECT_EQ(std::memcmp(&frame_buffer[(y + 8) * kFrameWidth],
                          &frame_buffer[(y + 128 + 8) * kFrameWidth], kFrameWidth),
              0)
        << y;
}

TEST_F(RenderTest, MulticolourBlocks) {
  reg(1, 0x48);
  reg(2, 0x06);
  reg(4, 0x00);
  reg(7, 0x01);
  vdp.vram[0x1800 + 32 * 2 + 1] = 3;  // character row 2, column 1
  // The pattern row is (y >> 2) AND 7: lines 16-19 use row 4, lines 20-23 row 5.
  vdp.vram[3 * 8 + 4] = 0x2D;
  vdp.vram[3 * 8 + 5] = 0x0E;
  draw_all_lines();
  for (int y = 16; y < 20; ++y) {
    EXPECT_EQ(dpixel(8, y), 2);
    EXPECT_EQ(dpixel(11, y), 2);
    EXPECT_EQ(dpixel(12, y), 13);
    EXPECT_EQ(dpixel(15, y), 13);
  }
  EXPECT_EQ(dpixel(8, 20), 1);  // colour 0 → backdrop 1
  EXPECT_EQ(dpixel(12, 20), 14);
}

TEST_F(RenderTest, MidFrameChangeShowsFromTheNextLine) {
  reg(1, 0x40);
  reg(7, 0x04);
  for (int y = 0; y < 100; ++y) vdp_modes[vdp.mode].render_line(y);
  reg(7, 0x06);
  for (int y = 100; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
  EXPECT_EQ(pixel(0, 8 + 99), 4);
  EXPECT_EQ(pixel(0, 8 + 100), 6);
  EXPECT_EQ(pixel(0, 0), 4);    // top border with line 0
  EXPECT_EQ(pixel(0, 207), 6);  // bottom border with line 191
}

// A line that was drawn is kept while nothing it is drawn from changes;
// each case changes one thing through the ports, between frames or in
// mid-frame, and the frames after it must be what drawing every line
// afresh gives. Three sprites cross the changed rows, so kept lines also
// get their sprites drawn again over what they covered.
class KeptLinesTest : public RenderTest {
 protected:
  static void vram_put(uint16_t a, uint8_t v) {
    write_address(a);
    z80_out(0xBE, v);
  }
  // The name shown at column c of character row cr (names at 0x1800).
  static uint8_t name_at(int cr, int c) { return vdp.vram[0x1800 + cr * 32 + c]; }
  static void flip(uint16_t a) { vram_put(a, static_cast<uint8_t>(~vdp.vram[a])); }
};

struct KeptCase {
  const char* what;
  const uint8_t* regs;
  int change_after;  // lines drawn before the change in its frame
  void (*change)();
};

TEST_F(KeptLinesTest, EveryChangeShows) {
  static constexpr uint8_t kG2[8] = {0x02, 0xC2, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x04};
  static constexpr uint8_t kG1[8] = {0x00, 0xC0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04};
  static constexpr uint8_t kMc[8] = {0x00, 0xC8, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04};
  static constexpr uint8_t kText[8] = {0x00, 0xD0, 0x06, 0x80, 0x00, 0x7E, 0x07, 0xF4};
  const KeptCase cases[] = {
      {"Graphics II name in row 5", kG2, 0, [] { vram_put(0x1800 + 5 * 32 + 9, 0x33); }},
      {"Graphics II pattern row 3 of a name in the middle third", kG2, 0,
       [] { flip(0x0800 + name_at(10, 4) * 8 + 3); }},
      {"Graphics II colour row 6 of a name in the last third", kG2, 0,
       [] { flip(0x2000 + 0x1000 + name_at(20, 17) * 8 + 6); }},
      {"Graphics II pattern row 1 in mid-frame, after its line in row 2", kG2, 20,
       [] { flip(name_at(2, 0) * 8 + 1); }},
      {"Graphics II pattern row 1 in mid-frame, before its line in row 3", kG2, 20,
       [] { flip(name_at(3, 0) * 8 + 1); }},
      {"Graphics II backdrop in mid-frame", kG2, 100, [] { reg(7, 0x06); }},
      {"Graphics II pattern tables in mid-frame", kG2, 70, [] { reg(4, 0x07); }},
      {"Graphics II sprite moved", kG2, 0, [] { vram_put(0x1B00 + 1, 0x90); }},
      {"Graphics II sprite table ended early", kG2, 0, [] { vram_put(0x1B00 + 4, 0xD0); }},
      {"Graphics II sprite patterns moved (register 6)", kG2, 0, [] { reg(6, 0x06); }},
      {"Graphics II sprite table moved in mid-frame (register 5)", kG2, 90, [] { reg(5, 0x37); }},
      {"Graphics I colour of names 8-15", kG1, 0, [] { vram_put(0x2001, 0x5C); }},
      {"Graphics I pattern row 7", kG1, 0, [] { flip(name_at(12, 30) * 8 + 7); }},
      {"Graphics I name table moved in mid-frame", kG1, 50, [] { reg(2, 0x05); }},
      {"multicolour block row 5 (lines 84-87)", kMc, 0, [] { flip(name_at(10, 3) * 8 + 5); }},
      {"text: last character of row 1", kText, 0, [] { vram_put(0x1800 + 40 + 39, 0x41); }},
      {"text: pattern row 2", kText, 0,
       [] { flip(0x0000 + vdp.vram[0x1800 + 40 * 4 + 7] * 8 + 2); }},
  };
  constexpr int kRows = kFrameWidth * kFrameHeight;
  std::vector<uint8_t> before(kRows), mid(kRows), kept(kRows);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const KeptCase& c = cases[i];
    uint32_t seed = 777 + static_cast<uint32_t>(i);
    for (int a = 0; a < kVramSize; ++a) {
      seed = seed * 1103515245u + 12345u;
      vdp.vram[a] = static_cast<uint8_t>(seed >> 16);
    }
    // No colour byte with equal halves: every changed pattern bit shows.
    for (int a = 0x2000; a < 0x3800; ++a)
      if ((vdp.vram[a] >> 4) == (vdp.vram[a] & 15)) vdp.vram[a] ^= 0x10;
    const uint8_t sprites[] = {20, 30, 1, 0x0F, 60, 100, 2, 0x08, 160, 140, 3, 0x03, 0xD0};
    std::memcpy(vdp.vram + 0x1B00, sprites, sizeof sprites);
    render_forget_lines();  // VRAM written behind the data port's back
    for (int n = 0; n < 8; ++n) reg(n, c.regs[n]);
    draw_all_lines();
    draw_all_lines();
    std::memcpy(before.data(), frame_buffer, kRows);
    for (int y = 0; y < c.change_after; ++y) vdp_modes[vdp.mode].render_line(y);
    c.change();
    for (int y = c.change_after; y < 192; ++y) vdp_modes[vdp.mode].render_line(y);
    std::memcpy(mid.data(), frame_buffer, kRows);
    draw_all_lines();
    std::memcpy(kept.data(), frame_buffer, kRows);
    render_forget_lines();
    draw_all_lines();
    EXPECT_NE(std::memcmp(before.data(), frame_buffer, kRows), 0) << c.what << ": no change shows";
    EXPECT_EQ(std::memcmp(kept.data(), frame_buffer, kRows), 0) << c.what;
    int wrong = 0;
    for (int y = 0; y < 192; ++y) {
      const uint8_t* expect =
          (y < c.change_after ? before.data() : frame_buffer) + (y + 8) * kFrameWidth;
      wrong += std::memcmp(mid.data() + (y + 8) * kFrameWidth, expect, kFrameWidth) != 0;
    }
    EXPECT_EQ(wrong, 0) << c.what << ": lines of the frame it was made in";
  }
}

TEST_F(RenderTest, PaletteTable) {
  EXPECT_EQ(tms_palette[0].r + tms_palette[0].g + tms_palette[0].b, 0);
  EXPECT_EQ(tms_palette[4].b, 224);
  EXPECT_EQ(tms_palette[13].r, 192);
  EXPECT_EQ(tms_palette[15].g, 224);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(colour_map[i], i);
  EXPECT_EQ(colour_map[16], 0);
}

}  // namespace
