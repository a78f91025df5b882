// The open BIOS's routines as cartridges call them: each group is driven
// by one of our test cartridges (tests/machine/carts_bios/) run in
// cv-headless, and what the routines did is read back from the memory and
// video memory dumps at the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "machine/cartridge.h"
#include "machine/psg.h"
#include "machine/state_file.h"
#include "machine_fixture.h"

namespace {

struct Dumps {
  std::vector<uint8_t> ram;    // the 64 KB address space
  std::vector<uint8_t> vram;   // the 16 KB of video memory
  uint8_t regs[8];             // the video registers, from the saved state
  std::vector<uint8_t> state;  // the saved state
  std::string out;             // cv-headless's output
  int word(int at) const { return ram[at] | (ram[at + 1] << 8); }
};

// Runs cartridge <name>.rom for `frames` frames under the NTSC (or PAL)
// BIOS, with an input script when `input` is not empty.
Dumps run_cart(const std::string& name, int frames, const std::string& input = "",
               bool pal = false) {
  TempDir dir;
  std::string args = std::string("--bios ") + (pal ? CV_BIOS_PAL : CV_DATA_DIR "/coleco.rom") +
                     " --cart " + BIOS_CART_DIR + "/" + name + ".rom --frames " +
                     std::to_string(frames) + " --dump-ram " + dir.file("ram") + " --dump-vram " +
                     dir.file("vram") + " --save-state " + dir.file("state.sta");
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
  d.state = read_file(dir.file("state.sta"));
  d.state.resize(kStateSize);
  std::memcpy(d.regs, d.state.data() + kStateRegs, 8);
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

// Registers and their copies, table addresses, fills, copies and reads of
// 1, 255, 256 and 1000 bytes, the font, table items and sprites.
TEST(BiosRoutines, VideoRoutines) {
  Dumps d = run_cart("video", 60);
  ASSERT_EQ(d.ram[0x7004], 0xA5) << "the test ran to its end";
  const auto cart = read_file(BIOS_CART_DIR "/video.rom");
  ASSERT_GE(cart.size(), 1000u);
  const uint8_t* r = d.ram.data() + 0x7100;

  // MODE_1: Graphics II, display off, its standard tables.
  EXPECT_EQ(r[0], 0x02);
  EXPECT_EQ(r[1], 0x80);
  const int mode_1_tables[5] = {0x1B00, 0x3800, 0x1800, 0x0000, 0x2000};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(r[2 + 2 * t] | (r[3 + 2 * t] << 8), mode_1_tables[t]) << t;

  // WRITE_REGISTER and INIT_TABLE in Graphics I: the chip's registers, the
  // copies of 0 and 1 (register 7 has none), the table addresses.
  const uint8_t regs[8] = {0x00, 0xC0, 0x05, 0xBF, 0x01, 0x3F, 0x03, 0x17};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.regs[i], regs[i]) << "register " << i;
  EXPECT_EQ(r[0x0C], 0x00);
  EXPECT_EQ(r[0x0D], 0xC0);
  const int tables[5] = {0x1F80, 0x1800, 0x1400, 0x0800, 0x2FC0};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(r[0x0E + 2 * t] | (r[0x0F + 2 * t] << 8), tables[t]) << t;
  EXPECT_NE(d.word(0x73FC), 0x1234) << "table 5 writes nothing past the block";
  EXPECT_EQ(r[0x19], r[0x18]) << "READ_REGISTER keeps the status";

  // Fills: exactly their counts, nothing for a count of 0.
  struct Span {
    int at, count;
    uint8_t value;
  };
  const Span fills[] = {
      {0x3001, 1, 0x11}, {0x3010, 255, 0x22}, {0x3200, 256, 0x33}, {0x3400, 1000, 0x44}};
  std::vector<uint8_t> expect(0x1000, 0);
  for (const Span& f : fills)
    for (int i = 0; i < f.count; ++i) expect[f.at - 0x3000 + i] = f.value;
  for (int a = 0x3000; a < 0x4000; ++a)
    ASSERT_EQ(d.vram[a], expect[a - 0x3000]) << std::hex << "VRAM " << a;

  // Copies of the cartridge's first bytes: exactly their counts.
  const Span copies[] = {{0x0001, 1, 0},    {0x0010, 255, 0}, {0x0200, 256, 0},
                         {0x0400, 1000, 0}, {0x0C00, 32, 0},  {0x0D00, 16, 0}};
  for (const Span& c : copies) {
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(d.vram[c.at + i], cart[i]) << std::hex << "VRAM " << c.at + i;
    EXPECT_EQ(d.vram[c.at + c.count], 0) << std::hex << "past " << c.at;
  }
  EXPECT_EQ(d.vram[0x0000], 0);

  // Reads back from 0x0400: exactly their counts into RAM filled with 0xEE.
  const Span reads[] = {{0x7120, 1, 0}, {0x7130, 255, 0}, {0x7230, 256, 0}, {0x7340, 8, 0}};
  for (const Span& c : reads) {
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(d.ram[c.at + i], cart[i]) << std::hex << "RAM " << c.at + i;
    EXPECT_EQ(d.ram[c.at + c.count], 0xEE) << std::hex << "past " << c.at;
  }

  // LOAD_ASCII: the font's 0x20-0x7F at the pattern table (0x0800).
  uint16_t zero = static_cast<uint16_t>(d.word(0x006C));
  for (int i = 0; i < 96 * 8; ++i)
    ASSERT_EQ(d.vram[0x0900 + i], d.ram[zero - 128 + i]) << "font byte " << i;

  // PUT_VRAM: sprites 5 and 6 (4 bytes each); GET_VRAM: names 5-7.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.vram[0x1F80 + 5 * 4 + i], 0x81 + i) << i;
  EXPECT_EQ(d.vram[0x1F80 + 7 * 4], 0) << "two items only";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.ram[0x7350 + i], 0x86 + i) << i;
  EXPECT_EQ(d.ram[0x7353], 0xEE);
  EXPECT_EQ(d.ram[0x7354], 0x81) << "parameter block: names 0 and 1";
  EXPECT_EQ(d.ram[0x7355], 0x82);
  EXPECT_EQ(d.ram[0x7356], 0xEE);
  EXPECT_EQ(d.word(0x73FE), 2) << "count of the last table copy";

  // INIT_SPR_ORDER: 0-3; WR_SPR_NM_TBL in the order 3, 2, 1, 0.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r[0x1A + i], i);
  const uint8_t order_p[4] = {0, 1, 1, 0};  // two entries by the parameter block
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.ram[0x7370 + i], order_p[i]);
  for (int n = 0; n < 4; ++n)
    for (int b = 0; b < 4; ++b) EXPECT_EQ(d.vram[0x1F80 + 4 * n + b], 4 * (3 - n) + b);
}

// CONTROLLER_SCAN, POLLER and DECODER for each direction, the fire and arm
// buttons and the keypad keys of both controllers.
TEST(BiosRoutines, ControllerRoutines) {
  struct Case {
    const char* what;
    uint16_t word0, word1;  // the controllers' words (active low)
    uint8_t scan[4];        // joystick 1, 2, keypad 1, 2
    uint8_t map[10];        // per player: fire, joystick, spinner, arm, key
    uint8_t decoded[8];     // H, L: joystick 1, keypad 1, joystick 2, keypad 2
  };
  const Case cases[] = {
      {"nothing",
       0xFFFF,
       0xFFFF,
       {0, 0, 0, 0},
       {0, 0, 0, 0, 15, 0, 0, 0, 0, 15},
       {0, 0, 0, 15, 0, 0, 0, 15}},
      {"up",
       0xFEFF,
       0xFFFF,
       {1, 0, 0, 0},
       {0, 1, 0, 0, 15, 0, 0, 0, 0, 15},
       {0, 1, 0, 15, 0, 0, 0, 15}},
      {"right",
       0xFDFF,
       0xFFFF,
       {2, 0, 0, 0},
       {0, 2, 0, 0, 15, 0, 0, 0, 0, 15},
       {0, 2, 0, 15, 0, 0, 0, 15}},
      {"down",
       0xFBFF,
       0xFFFF,
       {4, 0, 0, 0},
       {0, 4, 0, 0, 15, 0, 0, 0, 0, 15},
       {0, 4, 0, 15, 0, 0, 0, 15}},
      {"left and fire",
       0xB7FF,
       0xFFFF,
       {0x48, 0, 0, 0},
       {0x40, 8, 0, 0, 15, 0, 0, 0, 0, 15},
       {0x40, 8, 0, 15, 0, 0, 0, 15}},
      {"arm and key 5",
       0xFFB5,
       0xFFFF,
       {0, 0, 0x4C, 0},
       {0, 0, 0, 0x40, 5, 0, 0, 0, 0, 15},
       {0, 0, 0x40, 5, 0, 0, 0, 15}},
      {"key 0",
       0xFFF0,
       0xFFFF,
       {0, 0, 0x05, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 15},
       {0, 0, 0, 0, 0, 0, 0, 15}},
      {"'*'",
       0xFFFA,
       0xFFFF,
       {0, 0, 0x06, 0},
       {0, 0, 0, 0, 10, 0, 0, 0, 0, 15},
       {0, 0, 0, 10, 0, 0, 0, 15}},
      {"'#'",
       0xFFFB,
       0xFFFF,
       {0, 0, 0x09, 0},
       {0, 0, 0, 0, 11, 0, 0, 0, 0, 15},
       {0, 0, 0, 11, 0, 0, 0, 15}},
      {"controller 2: up-right, key 9",
       0xFFFF,
       0xFCF9,
       {0, 3, 0, 0x04},
       {0, 0, 0, 0, 15, 0, 3, 0, 0, 9},
       {0, 0, 0, 15, 0, 3, 0, 9}},
      {"controller 2: fire, arm, '#'",
       0xFFFF,
       0xBFBB,
       {0, 0x40, 0, 0x49},
       {0, 0, 0, 0, 15, 0x40, 0, 0, 0x40, 11},
       {0, 0, 0, 15, 0x40, 0, 0x40, 11}},
  };
  for (const Case& c : cases) {
    char script[64];
    std::snprintf(script, sizeof script, "0 %04x %04x\n", c.word0, c.word1);
    Dumps d = run_cart("controllers", 8, script);
    ASSERT_EQ(d.ram[0x7004], 0xA5) << c.what;
    const uint8_t* r = d.ram.data() + 0x7100;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], c.scan[i]) << c.what << ": scan byte " << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r[4 + i], c.map[i]) << c.what << ": map byte " << 2 + i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r[14 + i], c.decoded[i]) << c.what << ": decoded " << i;
  }
}

// One-shot and repeating signals elapse at their frames; a freed entry is
// taken by the next request; freeing with TEST_SIGNAL's result frees the
// signal just tested.
TEST(BiosRoutines, Timers) {
  Dumps d = run_cart("timers", 40);
  ASSERT_EQ(d.ram[0x7004], 0xA5);
  const uint8_t* r = d.ram.data() + 0x7100;
  const uint8_t numbers[5] = {0, 1, 2, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], numbers[i]) << "signal " << char('A' + i);
  const uint8_t a[3] = {10, 11, 12};  // one-shot: reports until freed
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[5 + i], a[i]) << i;
  const uint8_t b[4] = {7, 14, 21, 28};  // repeating: once each time
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r[8 + i], b[i]) << i;
  EXPECT_EQ(r[12], 5) << "D elapsed";
  EXPECT_EQ(r[13], 0) << "D freed";
  const uint8_t e[4] = {4, 8, 12, 16};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r[14 + i], e[i]) << i;
  EXPECT_EQ(r[18], 0) << "A's entry taken again";
}

// RAND_GEN: a 16-bit xorshift (7, 9, 8) kept at 0x73C8, A = L; a seed of
// 0 is taken as 1.
TEST(BiosRoutines, RandGenSequence) {
  auto next = [](uint16_t x) {
    if (x == 0) x = 1;
    x = static_cast<uint16_t>(x ^ (x << 7));
    x = static_cast<uint16_t>(x ^ (x >> 9));
    return static_cast<uint16_t>(x ^ (x << 8));
  };
  Dumps d = run_cart("random", 5);
  ASSERT_EQ(d.ram[0x7004], 0xA5);
  uint16_t x = 0x0033;
  std::vector<uint16_t> seen;
  for (int i = 0; i < 64; ++i) {
    x = next(x);
    const int at = 0x7100 + 4 * i;
    ASSERT_EQ(d.word(at), x) << "call " << i;
    EXPECT_EQ(d.ram[at + 2], x & 0xFF) << "A = L, call " << i;
    seen.push_back(x);
  }
  EXPECT_EQ(d.word(0x7200), next(0)) << "seed 0";
  EXPECT_EQ(d.word(0x73C8), next(0)) << "kept for the next call";
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "no value twice";
}

// The screen of a routine not provided, and of jumps into unused space.
TEST(BiosRoutines, NotProvidedScreen) {
  auto row = [](const Dumps& d, int r) {
    return std::string(reinterpret_cast<const char*>(d.vram.data()) + 40 * r, 40);
  };
  auto run_key = [](int key) {
    char script[32];
    std::snprintf(script, sizeof script, "0 %04x ffff\n", 0xFFF0 | key);
    return run_cart("missing", 20, script);
  };
  Dumps idle = run_cart("missing", 20);
  EXPECT_EQ(idle.ram[0x7004], 0xA5) << "no key: the cartridge runs on";

  Dumps entry = run_key(1);
  EXPECT_NE(row(entry, 8).find("BIOS routine 1FF7 not provided -"), std::string::npos)
      << row(entry, 8);
  EXPECT_NE(row(entry, 10).find("use the original BIOS"), std::string::npos);
  EXPECT_NE(row(entry, 12).find("ACTIVATE"), std::string::npos) << row(entry, 12);
  EXPECT_EQ(entry.regs[1] & 0x60, 0x40) << "display on, no frame interrupt";
  EXPECT_EQ(entry.state[kStatePsg + 20], 0) << "the tone silenced";
  EXPECT_NE(entry.ram[0x7004], 0xA5);

  Dumps called = run_key(3);
  EXPECT_NE(row(called, 8).find("BIOS routine 1319 not provided -"), std::string::npos)
      << row(called, 8);

  Dumps jumped = run_key(2);
  const std::string line = row(jumped, 8);
  const size_t at = line.find("BIOS address ");
  ASSERT_NE(at, std::string::npos) << line;
  unsigned first = 0, last = 0;
  ASSERT_EQ(std::sscanf(line.c_str() + at + 13, "%4x-%4x", &first, &last), 2) << line;
  EXPECT_LE(first, 0x0295u);
  EXPECT_GE(last, 0x0295u);
  EXPECT_NE(line.find(" not provided -"), std::string::npos) << line;
}

// A full-boot cartridge: our title screen with its name lines and year,
// then its start after three seconds, or at once when fire is pressed.
TEST(BiosRoutines, TitleScreen) {
  auto row = [](const Dumps& d, int r) {
    std::string s(reinterpret_cast<const char*>(d.vram.data()) + 40 * r, 40);
    return s.substr(s.find_first_not_of(' '),
                    s.find_last_not_of(' ') - s.find_first_not_of(' ') + 1);
  };
  Dumps shown = run_cart("title", 60);
  EXPECT_NE(shown.ram[0x7004], 0xA5) << "not started yet";
  EXPECT_EQ(row(shown, 8), "A TITLE LINE");
  EXPECT_EQ(row(shown, 10), "OUR TEST GAME");
  EXPECT_EQ(row(shown, 13), "2026");
  Dumps later = run_cart("title", 3 * 60 + 10);
  EXPECT_EQ(later.ram[0x7004], 0xA5) << "started after three seconds";
  EXPECT_EQ(later.word(0x7006), 0x73B9) << "SP at the start";
  EXPECT_EQ(later.regs[1] & 0x60, 0) << "display and interrupt off at the start";
  Dumps pal = run_cart("title", 3 * 50 + 10, "", true);
  EXPECT_EQ(pal.ram[0x7004], 0xA5) << "three seconds of PAL frames";
  Dumps skipped = run_cart("title", 40, "0 ffff ffff\n1e bfff ffff\n");
  EXPECT_EQ(skipped.ram[0x7004], 0xA5) << "fire skips the title";
}

// A cartridge in the style of a library-built game runs 10 000 frames with
// random input on both controllers and keeps its frame interrupt coming.
TEST(BiosRoutines, LibraryStyleGameKeepsItsFrameInterrupt) {
  std::mt19937 rng(26);
  std::string script;
  char line[32];
  for (int f = 0; f < 10000; f += 1 + static_cast<int>(rng() % 20)) {
    std::snprintf(line, sizeof line, "%x %04x %04x\n", f, static_cast<unsigned>(rng() & 0xFFFF),
                  static_cast<unsigned>(rng() & 0xFFFF));
    script += line;
  }
  Dumps d = run_cart("library", 10000, script);
  ASSERT_EQ(d.ram[0x7004], 0xA5) << "started";
  const int frames = d.word(0x7000);
  EXPECT_GE(frames, 9990) << "a frame interrupt every frame";
  EXPECT_NEAR(d.word(0x7002), frames / 30, 1) << "the repeating signal every 30 frames";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.vram.data()) + 0x1800 + 2 * 32 + 4, 13),
            "LIBRARY STYLE");
  EXPECT_EQ(d.vram[0x1800 + 4 * 32 + 4], 'A' + (frames & 0x0F)) << "drawn by the last interrupt";
  EXPECT_NE(d.ram[0x702B], 0xFF) << "song 1 repeats";
  EXPECT_EQ(d.ram[0x702B + 10], 0xFF) << "song 2 ended";
}

// The sound engine, run in-process so that the sound chip can be read at
// every frame: tone 1 and the noise, per frame, against the song data.
class BiosSound : public MachineTest {};

TEST_F(BiosSound, SongsOfEveryNoteKind) {
  ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
  ASSERT_EQ(load_cartridge_file(BIOS_CART_DIR "/sound.rom"), 1);
  machine_reset();
  struct Sample {
    int tone, tone_volume, noise_rate, noise_volume;
  };
  std::vector<Sample> got;
  static std::vector<Sample>* out;
  out = &got;
  machine_hooks.frame_present = [] {
    out->push_back({psg.freq[0], psg.volume[0], psg.noise_mode, psg.volume[3]});
    if (out->size() >= 40) machine_stop = true;
  };
  z80_run();
  machine_stop = false;
  // Tone 1: period and attenuation of each frame, from the song data.
  struct Tone {
    int period, att;
  };
  const Tone tone[] = {
      {0x154, 2},  {0x154, 2},  {0x154, 2},                           // simple, 3 frames
      {0x100, 4},  {0x110, 4},  {0x110, 4},  {0x120, 4}, {0x120, 4},  // sweep 1 + 2 + 2
      {0x080, 0},  {0x080, 0},  {0x080, 1},  {0x080, 2}, {0x080, 3},  // volume sweep
      {0x080, 3},                                                     //   6 frames
      {0x200, 15}, {0x200, 13}, {0x1E0, 11}, {0x1E0, 9},              // both
      {-1, 15},    {-1, 15},    {-1, 15},                             // rest
      {0x0FE, 0},  {0x0FE, 0},                                        // simple
      {-1, 15},    {-1, 15}};                                         // end: silent
  // The first frame the engine sent anything: where tone 1 is loud.
  size_t start = 0;
  while (start < got.size() && got[start].tone_volume == 0) ++start;
  ASSERT_LT(start, 5u);
  for (size_t i = 0; i < sizeof tone / sizeof tone[0]; ++i) {
    const Sample& g = got[start + i];
    if (tone[i].period >= 0) {
      EXPECT_EQ(g.tone, psg_tone_value(tone[i].period)) << "frame " << i;
    }
    EXPECT_EQ(g.tone_volume, (15 - tone[i].att) * 16) << "frame " << i;
  }
  // Noise: rate and attenuation, repeating every 6 frames.
  struct Noise {
    int rate, att;
  };
  const Noise noise[6] = {{1, 3}, {1, 3}, {2, 1}, {2, 3}, {2, 5}, {2, 5}};
  for (size_t i = 0; i < 30; ++i) {
    const Sample& g = got[start + i];
    EXPECT_EQ(g.noise_rate, noise[i % 6].rate) << "frame " << i;
    EXPECT_EQ(g.noise_volume, (15 - noise[i % 6].att) * 16) << "frame " << i;
  }
}

}  // namespace
