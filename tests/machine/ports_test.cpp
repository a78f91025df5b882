// Port decode by bits 5-7 and the controller read-out in both modes.
#include "machine/machine_fixture.h"

namespace {

class PortsTest : public MachineTest {};

TEST_F(PortsTest, ReadDecode) {
  vdp.status = 0x9F;
  vdp.vram[0] = 0x3C;
  struct Case {
    uint8_t port;
    uint8_t expect;
  };
  const Case cases[] = {
      {0x00, 0xFF}, {0x1F, 0xFF}, {0x40, 0xFF}, {0x5F, 0xFF}, {0x60, 0xFF},
      {0x80, 0xFF}, {0x9F, 0xFF}, {0xC0, 0xFF}, {0xDF, 0xFF}, {0xBE, 0x3C},  // data read, VRAM 0
      {0xBF, 0x9F},                                                          // status
      {0xFC, 0x7F}, {0xFF, 0x7F}, {0xE0, 0x7F},
  };
  for (const auto& c : cases) EXPECT_EQ(z80_in(c.port), c.expect) << std::hex << int(c.port);
}

TEST_F(PortsTest, WriteDecode) {
  // Keypad / joystick selection by any port of the group, byte ignored.
  const uint8_t joystick_ports[] = {0xC0, 0xC1, 0xDF};
  const uint8_t keypad_ports[] = {0x80, 0x8F, 0x9F};
  for (uint8_t p : joystick_ports) {
    z80_out(0x80, 0x00);
    z80_out(p, 0x00);
    EXPECT_EQ(controller_mode, kControllerJoystick) << std::hex << int(p);
  }
  for (uint8_t p : keypad_ports) {
    z80_out(0xC0, 0xFF);
    z80_out(p, 0xFF);
    EXPECT_EQ(controller_mode, kControllerKeypad) << std::hex << int(p);
  }
  // The video chip's ports and their mirrors in 0xA0-0xBF.
  z80_out(0xA1, 0x00);
  z80_out(0xA1, 0x40);
  z80_out(0xA0, 0x11);
  z80_out(0xBE, 0x22);
  EXPECT_EQ(vdp.vram[0], 0x11);
  EXPECT_EQ(vdp.vram[1], 0x22);
}

TEST_F(PortsTest, UnusedGroupsIgnoreWrites) {
  const uint8_t before_mode = controller_mode;
  VdpState v = vdp;
  for (uint8_t p : {0x00, 0x20, 0x40, 0x5F, 0x7F}) z80_out(p, 0x5A);
  EXPECT_EQ(controller_mode, before_mode);
  EXPECT_EQ(vdp.latch, v.latch);
  EXPECT_EQ(vdp.write_address, v.write_address);
  EXPECT_EQ(std::memcmp(vdp.regs, v.regs, 8), 0);
}

struct ControllerCase {
  uint16_t word;
  uint8_t mode;
  uint8_t expect;
};

TEST_F(PortsTest, ControllerRead) {
  const ControllerCase cases[] = {
      {0xFFFF, kControllerKeypad, 0x7F},
      {0xFFFF, kControllerJoystick, 0x7F},
      {0xFFF5, kControllerKeypad, 0x73},    // key 5 → code 3, fire released
      {0xFFF5, kControllerJoystick, 0x7F},  // key bits not read in joystick mode
      {0xFFF0, kControllerKeypad, 0x7A},    // key 0 → code 10
      {0xFFFB, kControllerKeypad, 0x76},    // '#' → code 6
      {0xFFFE, kControllerKeypad, 0x7F},    // index 14 reads like no key
      {0xFFBF, kControllerKeypad, 0x3F},    // keypad fire pressed (bit 6)
      {0xFFBF, kControllerJoystick, 0x7F},
      {0xBFFF, kControllerJoystick, 0x3F},  // joystick fire (bit 14)
      {0xBFFF, kControllerKeypad, 0x7F},
      {0xFEFF, kControllerJoystick, 0x7E},  // up
      {0xFDFF, kControllerJoystick, 0x7D},  // right
      {0xFBFF, kControllerJoystick, 0x7B},  // down
      {0xF7FF, kControllerJoystick, 0x77},  // left
      {0x0000, kControllerJoystick, 0x30},  // everything pressed: bits 4,5 set, bit 7 clear
      {0x0000, kControllerKeypad, 0x3A},
  };
  for (const auto& c : cases) {
    controller_mode = c.mode;
    controllers.word[0] = c.word;
    controllers.word[1] = 0xFFFF;
    EXPECT_EQ(z80_in(0xFC), c.expect) << std::hex << c.word << " mode " << int(c.mode);
    EXPECT_EQ(z80_in(0xFF), 0x7F);
    controllers.word[1] = c.word;
    controllers.word[0] = 0xFFFF;
    EXPECT_EQ(z80_in(0xFF), c.expect) << std::hex << c.word << " mode " << int(c.mode);
    EXPECT_EQ(z80_in(0xFE), c.expect);  // bit 1 set selects controller 2
    EXPECT_EQ(z80_in(0xFC), 0x7F);
  }
}

TEST_F(PortsTest, KeypadCodeTable) {
  const uint8_t expect[16] = {10, 13, 7, 12, 2, 3, 14, 5, 1, 11, 9, 6, 8, 4, 15, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(keypad_code[i], expect[i]) << i;
}

}  // namespace
