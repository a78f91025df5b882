// Memory map: what the processor reads and what its writes change.
#include "machine/machine_fixture.h"

namespace {

// Checks the address space from two sides: z80_read and z80_write act as the processor does, while
// machine_memory and vdp.vram show the bytes beneath. The fixture allocates and resets the machine
// before each test, so untouched bytes read 0xFF and a stray write stands out.
class MemoryTest : public MachineTest {};

TEST_F(MemoryTest, AllocationFillsImageAndVramWithFF) {
  // The odd steps sample the range at changing low address bits instead of always hitting the same
  // column.
  for (int a = 0; a < kMemorySize; a += 0x123) EXPECT_EQ(machine_memory[a], 0xFF) << a;
  for (int a = 0; a < kVramSize; a += 0x45) EXPECT_EQ(vdp.vram[a], 0xFF) << a;
}

struct WriteCase {
  uint16_t address;
  bool stored;  // into RAM (and its mirrors)
};

TEST_F(MemoryTest, WritesOnlyReachRam) {
  const WriteCase cases[] = {
      {0x0000, false}, {0x1FFF, false}, {0x2000, false}, {0x5FFF, false},
      {0x6000, true},  {0x63FF, true},  {0x6401, true},  {0x7C01, true},
      {0x7FFF, true},  {0x8000, false}, {0xC000, false}, {0xFFFF, false},
  };
  for (const auto& c : cases) {
    // Allocating again refills the image with 0xFF, so a value stored by the previous row cannot
    // be seen in this one.
    ASSERT_TRUE(alloc_machine());
    z80_write(c.address, 0x5A);
    // The position inside the 1 KB of RAM: 0x7C01 gives 1, so the mirrors read below are 0x6001,
    // 0x6401 and so on up to 0x7C01.
    uint16_t offset = c.address & 0x3FF;
    for (int k = 0; k < 8; ++k) {
      uint16_t m = static_cast<uint16_t>(0x6000 + k * 0x400 + offset);
      EXPECT_EQ(z80_read(m), c.stored ? 0x5A : 0xFF) << std::hex << c.address << " mirror " << m;
    }
    if (!c.stored) {
      EXPECT_EQ(z80_read(c.address), 0xFF) << std::hex << c.address;
    }
  }
}

TEST_F(MemoryTest, MirrorWriteOf6001And7C01AreTheSame) {
  z80_write(0x6001, 0x5A);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(machine_memory[0x6001 + k * 0x400], 0x5A);
  z80_write(0x7C01, 0xA5);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(machine_memory[0x6001 + k * 0x400], 0xA5);
  // The neighbours on both sides must stay untouched.
  EXPECT_EQ(machine_memory[0x6000], 0xFF);
  EXPECT_EQ(machine_memory[0x6002], 0xFF);
}

TEST_F(MemoryTest, DirectStoreChangesOnlyTheAddressedByte) {
  machine_memory[0x6010] = 0x12;  // as a cheat would
  EXPECT_EQ(z80_read(0x6010), 0x12);
  // Mirrors are filled by z80_write, not resolved on reading, so a store past it leaves the copy
  // at 0x6410 alone.
  EXPECT_EQ(z80_read(0x6410), 0xFF);
}

TEST_F(MemoryTest, ReadsReturnTheImage) {
  machine_memory[0x0000] = 0x31;
  machine_memory[0x8000] = 0xAA;
  machine_memory[0xFFFF] = 0x77;
  EXPECT_EQ(z80_read(0x0000), 0x31);
  EXPECT_EQ(z80_read(0x8000), 0xAA);
  EXPECT_EQ(z80_read(0xFFFF), 0x77);
  for (int a = 0x2000; a < 0x6000; a += 0x1FF) EXPECT_EQ(z80_read(static_cast<uint16_t>(a)), 0xFF);
}

TEST_F(MemoryTest, ResetKeepsRamAndVram) {
  z80_write(0x6100, 0x42);
  vdp.vram[0x1234] = 0x24;
  write_address(0x0321);
  read_address(0x0123);
  // This and the next two lines move the controller words, the controller mode and register 1 away
  // from their reset values; otherwise the checks after the reset would hold without it.
  controllers.word[0] = 0x1234;
  z80_out(0xC0, 0);
  reg(1, 0xE0);
  machine_reset();
  EXPECT_EQ(z80_read(0x6100), 0x42);
  EXPECT_EQ(vdp.vram[0x1234], 0x24);
  EXPECT_EQ(vdp.write_address, 0x0321);
  EXPECT_EQ(vdp.read_address, 0x0123);
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(controllers.word[1], 0xFFFF);
  EXPECT_EQ(controller_mode, kControllerKeypad);
  EXPECT_EQ(vdp.regs[1], 0x10);
  EXPECT_EQ(line_counter, 0);
}

TEST_F(MemoryTest, FreeMachineTwiceIsHarmless) {
  free_machine();
  // The pointers must be cleared, since the second call below runs on what the first one left.
  EXPECT_EQ(machine_memory, nullptr);
  EXPECT_EQ(vdp.vram, nullptr);
  free_machine();
  // Memory can be allocated again afterwards, and the fixture's TearDown then has a machine to
  // free.
  ASSERT_TRUE(alloc_machine());
}

}  // namespace
