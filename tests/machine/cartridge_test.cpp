// BIOS and plain cartridge files: sizes, signatures, what a load leaves in
// memory, and the steps around a successful load.
#include "machine/cartridge.h"

#include <string>

#include "machine/file_fixture.h"
#include "machine/machine_fixture.h"

namespace {

// Writes images of chosen sizes and first bytes to files, loads them, and checks the result, the
// bytes left in machine memory and the machine's state. load_bios and load_cartridge_file return 1
// on success, whereas load_cartridge, which also runs the hooks and resets the machine, returns 0
// on success and 1 on failure. The hooks installed in SetUp append to this string, so one
// comparison shows which of them ran and in what order.
std::string hook_trace;

class CartridgeTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    hook_trace.clear();
    machine_hooks.set_game = [](const char* path) {
      hook_trace += std::string("game:") + path + ";";
    };
    machine_hooks.load_game_files = [] {
      // The machine is reset before the per-game files are read.
      hook_trace += vdp.regs[1] == 0x10 && line_counter == 0 ? "files;" : "files-before-reset;";
    };
  }
  TempDir dir;
};

struct SizeCase {
  size_t size;
  int loaded;
};

TEST_F(CartridgeTest, BiosSizes) {
  // 8192 bytes is the least that loads, and a longer file is accepted too; 0x1FFF below is the
  // last byte of those 8 KB.
  const SizeCase cases[] = {{8192, 1}, {9000, 1}, {8191, 0}, {0, 0}};
  for (const auto& c : cases) {
    std::string p = dir.file("coleco.rom");
    write_file(p, cart_image(c.size, 0x31, 0x00));
    EXPECT_EQ(load_bios(p.c_str()), c.loaded) << c.size;
    if (c.loaded) {
      EXPECT_EQ(machine_memory[0x1FFF], cart_image(c.size, 0x31, 0x00)[0x1FFF]);
    }
  }
  EXPECT_EQ(load_bios(dir.file("missing.rom").c_str()), 0);
}

struct CartCase {
  const char* what;
  size_t size;
  uint8_t h0, h1;
  int loaded;
};

TEST_F(CartridgeTest, SignaturesAndSizes) {
  // Either order of 55 and AA is a signature, but a repeated byte is not. The refusal at 4095
  // bytes is no general minimum: the bank tests load a 1 KB image whose start address lies inside
  // it.
  const CartCase cases[] = {
      {"4096 bytes, 55 AA", 4096, 0x55, 0xAA, 1},
      {"AA 55", 8192, 0xAA, 0x55, 1},
      {"00 00", 8192, 0x00, 0x00, 0},
      {"AA AA", 8192, 0xAA, 0xAA, 0},
      {"4095 bytes", 4095, 0x55, 0xAA, 0},
      {"one byte", 1, 0x55, 0xAA, 0},
      {"empty", 0, 0x55, 0xAA, 0},
      {"32 KB", 32768, 0x55, 0xAA, 1},
  };
  for (const auto& c : cases) {
    std::string p = dir.file("game.col");
    write_file(p, cart_image(c.size, c.h0, c.h1));
    EXPECT_EQ(load_cartridge_file(p.c_str()), c.loaded) << c.what;
  }
  EXPECT_EQ(load_cartridge_file(dir.file("missing.col").c_str()), 0);
}

TEST_F(CartridgeTest, ImageOver32KThatIsNoBankedSizeIsRefused) {
  std::string p = dir.file("big.rom");
  // 40000 is above 32768 and is no multiple of 16384, so the size alone rules it out before any
  // byte is written.
  write_file(p, cart_image(40000));
  EXPECT_EQ(load_cartridge_file(p.c_str()), 0);
  EXPECT_EQ(cartridge_last_error(), CartError::kNotPages);
  EXPECT_EQ(machine_memory[0x8000], 0xFF);  // nothing copied
}

TEST_F(CartridgeTest, ShortImageLeavesOldBytes) {
  auto big = cart_image(32768, 0xAA, 0x55, 1);
  auto small = cart_image(16384, 0x55, 0xAA, 2);
  write_file(dir.file("big.col"), big);
  write_file(dir.file("small.col"), small);
  ASSERT_EQ(load_cartridge(dir.file("big.col").c_str(), 0), 0);
  ASSERT_EQ(load_cartridge(dir.file("small.col").c_str(), 0), 0);
  EXPECT_EQ(std::memcmp(machine_memory + 0x8000, small.data(), 16384), 0);
  // The 16 KB image ends at 0xBFFF, so 0xC000 onwards still shows the first image from its offset
  // 0x4000.
  EXPECT_EQ(std::memcmp(machine_memory + 0xC000, big.data() + 0x4000, 0x4000), 0);
}

TEST_F(CartridgeTest, FailedSignatureLeavesHeaderWritten) {
  write_file(dir.file("bad.col"), cart_image(8192, 0x12, 0x34));
  EXPECT_EQ(load_cartridge_file(dir.file("bad.col").c_str()), 0);
  // The two signature bytes are in memory before they are judged; the third address keeps its 0xFF
  // because the rest is not copied after a mismatch.
  EXPECT_EQ(machine_memory[0x8000], 0x12);
  EXPECT_EQ(machine_memory[0x8001], 0x34);
  EXPECT_EQ(machine_memory[0x8002], 0xFF);
}

TEST_F(CartridgeTest, FailedShortImageStaysWrittenOverTheOldOne) {
  auto big = cart_image(32768, 0xAA, 0x55, 1);
  auto stub = cart_image(100, 0x55, 0xAA, 9);
  write_file(dir.file("big.col"), big);
  write_file(dir.file("stub.col"), stub);
  ASSERT_EQ(load_cartridge_file(dir.file("big.col").c_str()), 1);
  EXPECT_EQ(load_cartridge_file(dir.file("stub.col").c_str()), 0);
  // Nothing is rolled back: the 100 stub bytes stay, followed by the old image from offset 100.
  EXPECT_EQ(std::memcmp(machine_memory + 0x8000, stub.data(), stub.size()), 0);
  EXPECT_EQ(std::memcmp(machine_memory + 0x8000 + 100, big.data() + 100, 32768 - 100), 0);
}

TEST_F(CartridgeTest, SuccessfulLoadSetsGameResetsAndLoadsFiles) {
  std::string p = dir.file("Frogger.col");
  write_file(p, cart_image(8192));
  // These steps move RAM, register 1, the controller word and the line counter away from their
  // reset values, so the checks can tell what the load restored from what it left alone.
  z80_write(0x6123, 0x77);
  reg(1, 0xE0);
  controllers.word[0] = 0x0000;
  for (int i = 0; i < 50; ++i) z80_slice_end();
  ASSERT_EQ(load_cartridge(p.c_str(), 0), 0);
  EXPECT_EQ(hook_trace, "game:" + p + ";files;");
  EXPECT_EQ(z80_read(0x6123), 0x77);  // RAM survives
  EXPECT_EQ(controllers.word[0], 0xFFFF);
  EXPECT_EQ(line_counter, 0);
}

// A failed load keeps the running game's name (so its slots and files stay
// its own) and does not reset the machine.
TEST_F(CartridgeTest, FailedPlainLoadChangesNeitherTheGameNorTheMachine) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // 1 MB is a size that can load as 64 pages, so here the contents cause the refusal. The fixed
  // seed gives the same bytes on every run.
  std::vector<uint8_t> noise(1 << 20);
  uint32_t x = 12345;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  noise[0] = 0x12;  // no signature
  const Case cases[] = {
      {"too short", cart_image(100)}, {"empty", {}}, {"1 MB of random bytes", noise}};
  for (const Case& c : cases) {
    std::string p = dir.file("Broken.col");
    write_file(p, c.bytes);
    hook_trace.clear();
    // Set again for each case, since a reset would leave 0x10 here.
    reg(1, 0xE0);
    EXPECT_EQ(load_cartridge(p.c_str(), 0), 1) << c.what;
    EXPECT_EQ(hook_trace, "") << c.what;
    EXPECT_EQ(vdp.regs[1], 0xE0) << c.what;
  }
  EXPECT_EQ(load_cartridge(dir.file("missing.col").c_str(), 0), 1);
  EXPECT_EQ(hook_trace, "");
}

}  // namespace
