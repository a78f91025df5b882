// The open BIOS's routines as cartridges call them: each group is driven
// by one of our test cartridges (tests/machine/carts_bios/) run in
// cv-headless, and what the routines did is read back from the memory and
// video memory dumps at the end of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "file_fixture.h"

namespace {

struct Dumps {
  std::vector<uint8_t> ram;   // the 64 KB address space
  std::vector<uint8_t> vram;  // the 16 KB of video memory
  std::string out;            // cv-headless's output
};

// Runs cartridge <name>.rom for `frames` frames under the NTSC (or PAL)
// BIOS, with an input script when `input` is not empty.
Dumps run_cart(const std::string& name, int frames, const std::string& input = "",
               bool pal = false) {
  TempDir dir;
  std::string args = std::string("--bios ") + (pal ? CV_BIOS_PAL : CV_DATA_DIR "/coleco.rom") +
                     " --cart " + BIOS_CART_DIR + "/" + name + ".rom --frames " +
                     std::to_string(frames) + " --dump-ram " + dir.file("ram") + " --dump-vram " +
                     dir.file("vram");
  if (pal) args += " --pal";
  if (!input.empty()) {
    std::ofstream(dir.file("input")) << input;
    args += " --input " + dir.file("input");
  }
  Dumps d;
  std::FILE* p = popen((std::string(CV_HEADLESS_EXE) + " " + args + " 2>&1").c_str(), "r");
  if (p) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) d.out += buf;
    EXPECT_EQ(pclose(p), 0) << d.out;
  }
  d.ram = read_file(dir.file("ram"));
  d.vram = read_file(dir.file("vram"));
  EXPECT_EQ(d.ram.size(), 65536u) << d.out;
  EXPECT_EQ(d.vram.size(), 16384u) << d.out;
  d.ram.resize(65536);
  d.vram.resize(16384);
  return d;
}

// An input script holding controller 1's keypad key i (0-15) from frame
// 8 + 8 i for eight frames, then nothing.
std::string key_script() {
  std::string s;
  char line[32];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(line, sizeof line, "%x %04x ffff\n", 8 + 8 * i, 0xFFF0 | i);
    s += line;
  }
  std::snprintf(line, sizeof line, "%x ffff ffff\n", 8 + 8 * 16);
  return s + line;
}

TEST(BiosRoutines, KeypadCodeOfEveryKeyOnPortFC) {
  // Key index to the code on the bus: 0-9, '*', '#', the two extra keys,
  // and 14/15 (no key).
  const uint8_t code[16] = {10, 13, 7, 12, 2, 3, 14, 5, 1, 11, 9, 6, 8, 4, 15, 15};
  Dumps d = run_cart("keypad", 8 + 8 * 17, key_script());
  for (int i = 0; i < 16; ++i) {
    // Read in the middle of the eight frames the key is held.
    EXPECT_EQ(d.ram[0x7100 + 8 + 8 * i + 4], 0x70 | code[i]) << "key index " << i;
  }
  EXPECT_EQ(d.ram[0x7100 + 8 + 8 * 16 + 4], 0x7F) << "released";
}

}  // namespace
