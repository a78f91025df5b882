// Video chip programming model: control-word protocol, data port, status,
// register writes and the screen-mode table.
#include "machine/machine_fixture.h"

namespace {

class VdpTest : public MachineTest {};

TEST_F(VdpTest, WriteAddressThenData) {
  z80_out(0xBF, 0x00);
  z80_out(0xBF, 0x40);
  z80_out(0xBE, 0x12);
  z80_out(0xBE, 0x34);
  EXPECT_EQ(vdp.vram[0x0000], 0x12);
  EXPECT_EQ(vdp.vram[0x0001], 0x34);
  EXPECT_EQ(vdp.write_address, 0x0002);
}

TEST_F(VdpTest, DataWriteInsideControlWordIsDropped) {
  z80_out(0xBF, 0x00);
  z80_out(0xBE, 0x99);  // dropped: a first byte is held
  z80_out(0xBF, 0x41);
  z80_out(0xBE, 0x55);
  EXPECT_EQ(vdp.vram[0x0000], 0xFF);
  EXPECT_EQ(vdp.vram[0x0100], 0x55);
}

TEST_F(VdpTest, StatusReadAbandonsHalfWrittenWord) {
  write_address(0x0200);
  z80_out(0xBF, 0x34);
  z80_in(0xBF);
  z80_out(0xBF, 0x10);  // first byte again
  z80_out(0xBF, 0x42);  // completes write address 0x0210
  z80_out(0xBE, 0x77);
  EXPECT_EQ(vdp.vram[0x0210], 0x77);
}

TEST_F(VdpTest, AddressesWrapAt16K) {
  write_address(0x3FFF);
  z80_out(0xBE, 0x01);
  z80_out(0xBE, 0x02);
  EXPECT_EQ(vdp.vram[0x3FFF], 0x01);
  EXPECT_EQ(vdp.vram[0x0000], 0x02);
  vdp.vram[0x3FFF] = 0xA1;
  vdp.vram[0x0000] = 0xA2;
  read_address(0x3FFF);
  EXPECT_EQ(z80_in(0xBE), 0xA1);
  EXPECT_EQ(z80_in(0xBE), 0xA2);
}

TEST_F(VdpTest, SeparateReadAndWriteAddresses) {
  for (int i = 0; i < 4; ++i) vdp.vram[0x1000 + i] = static_cast<uint8_t>(0x10 + i);
  read_address(0x1000);
  EXPECT_EQ(z80_in(0xBE), 0x10);
  write_address(0x2000);
  z80_out(0xBE, 0xEE);
  EXPECT_EQ(z80_in(0xBE), 0x11);  // reads go on from the read address
  read_address(0x1003);
  z80_out(0xBE, 0xEF);  // writes go on from the write address
  EXPECT_EQ(vdp.vram[0x2001], 0xEF);
  EXPECT_EQ(z80_in(0xBE), 0x13);
}

TEST_F(VdpTest, ReadSetUpFetchesNothingAhead) {
  vdp.vram[0x0005] = 0x66;
  read_address(0x0005);
  EXPECT_EQ(vdp.read_address, 0x0005);
  EXPECT_EQ(z80_in(0xBE), 0x66);
}

TEST_F(VdpTest, ControlWordWithTopBitsSetDoesNothing) {
  VdpState before = vdp;
  z80_out(0xBF, 0x12);
  z80_out(0xBF, 0xC3);
  EXPECT_EQ(vdp.read_address, before.read_address);
  EXPECT_EQ(vdp.write_address, before.write_address);
  EXPECT_EQ(std::memcmp(vdp.regs, before.regs, 8), 0);
  EXPECT_EQ(vdp.latch, 1);
}

TEST_F(VdpTest, DataReadLeavesLatchAlone) {
  z80_out(0xBF, 0x00);
  z80_in(0xBE);
  EXPECT_EQ(vdp.latch, 0);
}

struct ModeCase {
  uint8_t r0, r1;
  uint8_t mode;  // expected after writing r0 then r1 from text mode
};

TEST_F(VdpTest, ModeSelection) {
  const ModeCase cases[] = {
      {0x00, 0x00, kModeGraphics1},   {0x02, 0x00, kModeGraphics2},
      {0x02, 0xE0, kModeGraphics2},  // display and interrupt enabled, Graphics II
      {0x00, 0x08, kModeMulticolour}, {0x00, 0x10, kModeText},
      {0x00, 0x18, kModeText},       // M1 and M2 together: mode stays
      {0x04, 0x00, kModeText},       // register 0 bit 2: undefined, mode stays
      {0x08, 0x00, kModeText},       // register 0 bit 3
      {0x02, 0x10, kModeText},       // M1 and M3: mixed
      {0x01, 0x00, kModeGraphics1},  // bit 0 has no effect
  };
  for (const auto& c : cases) {
    vdp_reset();
    reg(0, c.r0);
    reg(1, c.r1);
    EXPECT_EQ(vdp.mode, c.mode) << std::hex << int(c.r0) << "/" << int(c.r1);
    EXPECT_EQ(vdp.regs[0], c.r0);
    EXPECT_EQ(vdp.regs[1], c.r1);
  }
}

struct BaseCase {
  uint8_t mode_r0, mode_r1;
  int reg;
  uint8_t value;
  uint16_t expect;
};

uint16_t base_of(int reg) {
  switch (reg) {
    case 2:
      return vdp.name_base;
    case 3:
      return vdp.colour_base;
    case 4:
      return vdp.pattern_base;
    case 5:
      return vdp.sprite_attr_base;
    default:
      return vdp.sprite_pattern_base;
  }
}

TEST_F(VdpTest, BaseRegistersThroughModeMasks) {
  const BaseCase cases[] = {
      // Graphics I
      {0x00, 0x00, 2, 0x06, 0x1800},
      {0x00, 0x00, 2, 0xFF, 0x3C00},  // bits beyond 16 KB dropped
      {0x00, 0x00, 3, 0x80, 0x2000},
      {0x00, 0x00, 3, 0xFF, 0x3FC0},
      {0x00, 0x00, 4, 0x00, 0x0000},
      {0x00, 0x00, 4, 0x07, 0x3800},
      {0x00, 0x00, 4, 0xFF, 0x3800},
      {0x00, 0x00, 5, 0x36, 0x1B00},
      {0x00, 0x00, 5, 0xFF, 0x3F80},
      {0x00, 0x00, 6, 0x07, 0x3800},
      {0x00, 0x00, 6, 0xFF, 0x3800},
      // Graphics II: colour and pattern only through their base bit
      {0x02, 0x00, 3, 0xFF, 0x2000},
      {0x02, 0x00, 3, 0x7F, 0x0000},
      {0x02, 0x00, 4, 0x03, 0x0000},
      {0x02, 0x00, 4, 0xFF, 0x2000},
      {0x02, 0x00, 4, 0x04, 0x2000},
      // Text: no colour table, no sprites
      {0x00, 0x10, 3, 0xFF, 0x0000},
      {0x00, 0x10, 5, 0xFF, 0x0000},
      {0x00, 0x10, 4, 0x01, 0x0800},
      // Multicolour
      {0x00, 0x08, 3, 0xFF, 0x0000},
      {0x00, 0x08, 5, 0x20, 0x1000},
  };
  for (const auto& c : cases) {
    vdp_reset();
    reg(0, c.mode_r0);
    reg(1, c.mode_r1);
    reg(c.reg, c.value);
    EXPECT_EQ(base_of(c.reg), c.expect)
        << "mode " << int(vdp.mode) << " reg " << c.reg << " value " << std::hex << int(c.value);
  }
}

TEST_F(VdpTest, ModeChangeRecomputesAllBases) {
  reg(0, 0x00);
  reg(1, 0x00);  // Graphics I
  reg(3, 0xFF);
  reg(4, 0x03);
  reg(5, 0x36);
  EXPECT_EQ(vdp.colour_base, 0x3FC0);
  EXPECT_EQ(vdp.pattern_base, 0x1800);
  reg(0, 0x02);  // Graphics II
  EXPECT_EQ(vdp.colour_base, 0x2000);
  EXPECT_EQ(vdp.pattern_base, 0x0000);
  EXPECT_EQ(vdp.sprite_attr_base, 0x1B00);
  reg(1, 0x10);  // M1 and M3 together: nothing changes
  EXPECT_EQ(vdp.mode, kModeGraphics2);
  reg(0, 0x00);  // text
  EXPECT_EQ(vdp.mode, kModeText);
  EXPECT_EQ(vdp.colour_base, 0x0000);
  EXPECT_EQ(vdp.sprite_attr_base, 0x0000);
}

TEST_F(VdpTest, RegisterSixStoredMaskedAndSevenSplit) {
  reg(6, 0xFF);
  EXPECT_EQ(vdp.regs[6], 0x3F);
  reg(7, 0xF4);
  EXPECT_EQ(vdp.text_colour, 15);
  EXPECT_EQ(vdp.backdrop, 4);
  EXPECT_EQ(vdp.regs[7], 0xF4);
  // The register number is the low three bits of the second byte.
  z80_out(0xBF, 0x21);
  z80_out(0xBF, 0x8F);
  EXPECT_EQ(vdp.regs[7], 0x21);
}

TEST_F(VdpTest, StatusReadClearsFlagsAndSecondReadShowsIt) {
  reg(1, 0x00);        // Graphics I
  vdp.vram[0] = 0xD0;  // no sprites
  run_frame();
  EXPECT_EQ(z80_in(0xBF), 0x9F);
  EXPECT_EQ(z80_in(0xBF), 0x1F);
}

TEST_F(VdpTest, ResetValues) {
  reg(0, 0x02);
  reg(1, 0xE2);
  reg(2, 0x06);
  reg(7, 0xF4);
  write_address(0x1234);
  z80_out(0xBF, 0x56);  // half a word
  vdp.status = 0xBF;
  vdp_reset();
  const uint8_t regs[8] = {0x00, 0x10, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(vdp.regs, regs, 8), 0);
  EXPECT_EQ(vdp.latch, 1);
  EXPECT_EQ(vdp.status, 0x9F);
  EXPECT_EQ(vdp.mode, kModeText);
  EXPECT_EQ(vdp.name_base, 0);
  EXPECT_EQ(vdp.backdrop, 0);
  EXPECT_EQ(vdp.text_colour, 0);
  EXPECT_EQ(vdp.write_address, 0x1234);
  EXPECT_EQ(vdp.latched_byte, 0x56);
}

}  // namespace
