// The replacement BIOS: its fixed interface bytes, and what it does at
// reset with and without a cartridge. The cartridges here are a few bytes
// of machine code put straight into memory.
#include <string>
#include <vector>

#include "machine/cartridge.h"
#include "machine/machine_fixture.h"
#include "machine/psg.h"

namespace {

class BiosTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
  }
  // Runs whole frames from a machine reset.
  static void run_frames(int n) {
    static int left;
    left = n;
    machine_hooks.frame_present = [] {
      if (--left <= 0) machine_stop = true;
    };
    machine_stop = false;
    z80_run();
    machine_stop = false;
  }
  static void put(uint16_t at, const std::vector<uint8_t>& code) {
    for (size_t i = 0; i < code.size(); ++i) machine_memory[at + i] = code[i];
  }
  // A cartridge whose start code enables the frame interrupt, makes an
  // RST 0x08 and then loops; its RST 0x08 and NMI slots count into RAM.
  static void test_cartridge(uint8_t h0, uint8_t h1) {
    put(0x8000, {h0, h1});
    put(0x800A, {0x30, 0x80});                    // start address 0x8030
    put(0x800C, {0xC3, 0x60, 0x80});              // RST 0x08 slot: jp 0x8060
    put(0x8021, {0xC3, 0x70, 0x80});              // NMI slot: jp 0x8070
    put(0x8030, {0x3E, 0x90, 0xD3, 0xFF,          // ld a,0x90; out (0xFF),a: channel 0 loud
                 0xED, 0x73, 0x02, 0x71,          // ld (0x7102),sp
                 0x3E, 0xE0, 0xD3, 0xBF,          // ld a,0xE0; out (0xBF),a
                 0x3E, 0x81, 0xD3, 0xBF,          // ld a,0x81; out (0xBF),a: register 1
                 0xCF,                            // rst 0x08
                 0x18, 0xFE});                    // jr $
    put(0x8060, {0x21, 0x00, 0x71, 0x34, 0xC9});  // ld hl,0x7100; inc (hl); ret
    put(0x8070, {0xE5, 0x21, 0x01, 0x71, 0x34,    // push hl; ld hl,0x7101; inc (hl)
                 0xDB, 0xBF, 0xE1, 0xED, 0x45});  // in a,(0xBF); pop hl; retn
    z80_write(0x7100, 0);
    z80_write(0x7101, 0);
  }
};

TEST_F(BiosTest, InterfaceBytes) {
  EXPECT_EQ(machine_memory[0x0069], 60);
  uint16_t zero = static_cast<uint16_t>(machine_memory[0x006C] | (machine_memory[0x006D] << 8));
  ASSERT_GE(zero, 128);
  // '0' glyph: not blank; the font starts 128 bytes before it with a blank space.
  int lit = 0;
  for (int i = 0; i < 8; ++i) lit += machine_memory[zero + i] != 0;
  EXPECT_GT(lit, 4);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(machine_memory[zero - 128 + i], 0) << i;
  ASSERT_LE(zero - 128 + 96 * 8, 0x2000);
  // Vectors: JP to the cartridge's slots.
  struct Vector {
    uint16_t at, slot;
  };
  const Vector vectors[] = {{0x08, 0x800C}, {0x10, 0x800F}, {0x18, 0x8012}, {0x20, 0x8015},
                            {0x28, 0x8018}, {0x30, 0x801B}, {0x38, 0x801E}, {0x66, 0x8021}};
  for (const auto& v : vectors) {
    EXPECT_EQ(machine_memory[v.at], 0xC3) << std::hex << v.at;
    EXPECT_EQ(machine_memory[v.at + 1] | (machine_memory[v.at + 2] << 8), v.slot)
        << std::hex << v.at;
  }
}

// The places software reads from the BIOS besides its routines, and the
// jump table: every entry a JP to a routine inside the BIOS.
TEST_F(BiosTest, FontPlacesPortBytesAndJumpTable) {
  auto word = [](int at) { return machine_memory[at] | (machine_memory[at + 1] << 8); };
  const int letter_a = word(0x006A), digit_0 = word(0x006C);
  // Glyph c at 0x158B + (c - 29) * 8, reached through both pointers.
  EXPECT_EQ(letter_a, 0x158B + ('A' - 29) * 8);
  EXPECT_EQ(digit_0, 0x158B + ('0' - 29) * 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(machine_memory[0x158B + (' ' - 29) * 8 + i], 0) << i;
  int lit = 0;
  for (int i = 0; i < 8; ++i) lit += machine_memory[letter_a + i] != 0;
  EXPECT_GT(lit, 4) << "'A' is drawn";
  EXPECT_EQ(machine_memory[0x1D43], 0xBF) << "control port";
  EXPECT_EQ(machine_memory[0x1D47], 0xBE) << "data port";
  for (int at = 0x1F61; at < 0x2000; at += 3) {
    EXPECT_EQ(machine_memory[at], 0xC3) << std::hex << at;
    EXPECT_LT(word(at + 1), 0x1F61) << std::hex << at;
  }
}

TEST_F(BiosTest, PalVariantSays50) {
  ASSERT_EQ(load_bios(CV_BIOS_PAL), 1);
  EXPECT_EQ(machine_memory[0x0069], 50);
}

TEST_F(BiosTest, StartsEitherSignatureWithVectorsAndFrameInterrupt) {
  // 55 AA starts at once; AA 55 after the title screen (three seconds).
  struct Start {
    uint8_t h0, h1;
    int frames;
  };
  for (auto sig : {Start{0x55, 0xAA, 5}, Start{0xAA, 0x55, 3 * 60 + 5}}) {
    test_cartridge(sig.h0, sig.h1);
    machine_reset();
    run_frames(sig.frames);
    EXPECT_EQ(z80.pc, 0x8041) << "in the cartridge's final loop";
    EXPECT_EQ(z80_read(0x7100), 1) << "RST 0x08 reached the slot";
    EXPECT_GE(z80_read(0x7101), 3) << "frame interrupts reached the NMI slot";
    EXPECT_EQ(z80.iff & 0x02, 0x02) << "interrupt mode 1";
    uint16_t sp = static_cast<uint16_t>(z80_read(0x7102) | (z80_read(0x7103) << 8));
    EXPECT_EQ(sp, 0x73B9) << "the stack software expects at the jump";
  }
}

TEST_F(BiosTest, MuteRoutineSilencesAllChannels) {
  test_cartridge(0x55, 0xAA);
  put(0x8030 + 4, {0xCD, 0xD6, 0x1F, 0x00});  // call 0x1FD6 instead of saving SP
  machine_reset();
  run_frames(3);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(psg.volume[ch], 0) << ch;
  // Without the call the channel stays loud.
  test_cartridge(0x55, 0xAA);
  machine_reset();
  run_frames(3);
  EXPECT_EQ(psg.volume[0], 240);
}

TEST_F(BiosTest, NoCartridgeShowsItsMessage) {
  put(0x8000, {0x12, 0x34});
  machine_reset();
  run_frames(3);
  EXPECT_EQ(vdp.mode, kModeText);
  EXPECT_TRUE(vdp.regs[1] & 0x40) << "display on";
  EXPECT_FALSE(vdp.regs[1] & 0x20) << "no frame interrupt";
  const std::string expect = "NO CARTRIDGE";
  std::string shown(reinterpret_cast<const char*>(vdp.vram + 8 * 40 + 14), expect.size());
  EXPECT_EQ(shown, expect);
  EXPECT_EQ(z80.iff & 0x80, 0x80) << "halted";
  // The glyph of 'N' is in the pattern table.
  uint16_t zero = static_cast<uint16_t>(machine_memory[0x006C] | (machine_memory[0x006D] << 8));
  EXPECT_EQ(std::memcmp(vdp.vram + 0x800 + 'N' * 8, machine_memory + zero + ('N' - '0') * 8, 8), 0);
}

}  // namespace
