// The Super Game Module through our test cartridges run by the processor:
// detection as module software does it (carts_sound/sgm_detect.asm), the
// module unplugged, the AY playing tones, noise and every envelope shape
// (carts_sound/ay_play.asm), and states saved with the module on.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/ay_chip.h"
#include "machine/cart_runner.h"
#include "machine/sgm.h"
#include "machine/state_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  double mean = 0, e = 0;
  for (size_t i = from; i < from + count; ++i) mean += s[i];
  mean /= static_cast<double>(count);
  for (size_t i = from; i < from + count; ++i) e += (s[i] - mean) * (s[i] - mean);
  return std::sqrt(e / static_cast<double>(count));
}

Bytes capture_state() {
  static uint8_t buf[kStateFileMax];
  const size_t n = state_capture_all(buf, sizeof buf);
  return Bytes(buf, buf + n);
}

// The payload of section `tag` in a whole state, and its header's offset.
size_t find_section(const Bytes& st, const char* tag, size_t* header) {
  size_t at = kStateSize + kStateTrailerHeaderSize;
  while (at + kStateSectionHeaderSize <= st.size()) {
    const size_t len = st[at + 8] | st[at + 9] << 8 | st[at + 10] << 16 | st[at + 11] << 24;
    if (std::memcmp(&st[at], tag, 4) == 0) {
      *header = at;
      return len;
    }
    at += kStateSectionHeaderSize + len;
  }
  *header = 0;
  return 0;
}

void fix_checksum(Bytes& st, size_t header, size_t len) {
  const uint32_t c = static_cast<uint32_t>(
      crc32(0, &st[header + kStateSectionHeaderSize], static_cast<uInt>(len)));
  for (int i = 0; i < 4; ++i) st[header + 12 + i] = static_cast<uint8_t>(c >> (8 * i));
}

class ModuleCart : public CartRun {
 protected:
  void TearDown() override {
    sgm_set_present(true);
    CartRun::TearDown();
  }
};

}  // namespace

TEST_F(ModuleCart, DetectedAsModuleSoftwareDoes) {
  run_cart("sgm_detect.rom", 3);
  EXPECT_EQ(z80_read(0x7F00), 0x01);
  EXPECT_TRUE(sgm.upper_ram);
  EXPECT_FALSE(sgm.lower_ram) << "the BIOS is back";
  EXPECT_EQ(z80_read(0x0000), 0xF3) << "the boot ROM's first byte (di)";
  machine_reset();
  EXPECT_FALSE(sgm.upper_ram) << "a reset takes the RAM away";
  EXPECT_EQ(z80_read(0x2000), 0xFF);
}

TEST_F(ModuleCart, UnpluggedTheMachineIsTheConsoleAlone) {
  sgm_set_present(false);
  run_cart("sgm_detect.rom", 3);
  EXPECT_EQ(z80_read(0x7F00), 0xE0) << "no module";
  EXPECT_EQ(z80_read(0x2000), 0xFF);
  z80_write(0x6100, 0x12);
  EXPECT_EQ(z80_read(0x6500), 0x12) << "the 1 KB mirror";
  z80_out(0x50, 7);
  z80_out(0x51, 0x38);
  EXPECT_EQ(z80_in(0x52), 0xFF) << "no sound chip on the ports";
}

TEST_F(ModuleCart, PortsReachTheSoundChipAndItsMirrors) {
  run_cart("sgm_detect.rom", 1);
  const uint8_t written[14] = {0, 0, 0, 0, 0, 0, 0x0A, 0x38, 0, 0, 0, 0, 0, 0};
  for (int r = 0; r < 14; ++r) {
    z80_out(0x50, static_cast<uint8_t>(r));
    z80_out(0x51, static_cast<uint8_t>(written[r] | 0xE0));
  }
  for (int r = 0; r < 14; ++r) {
    z80_out(0x50, static_cast<uint8_t>(r));
    EXPECT_EQ(z80_in(0x52), (written[r] | 0xE0) & kAyRegisterMask[r]) << r;
  }
  z80_out(0x54, 6);  // the select port's mirror
  EXPECT_EQ(z80_in(0x5A), 0x0A);
  EXPECT_EQ(z80_in(0x50), 0xFF);
  EXPECT_EQ(z80_in(0x4A), 0xFF) << "0x40-0x4F as before";
}

// Each envelope shape plays 8 frames on channel A's tone; in the second
// half of its frames a repeating shape still sounds, a single ramp has
// ended, held at 0 (silent) or at 15 (the tone at its loudest).
TEST_F(ModuleCart, AyPlaysTonesNoiseAndEveryEnvelopeShape) {
  const std::vector<int16_t> s = run_cart("ay_play.rom", 60 + 16 * 8 + 10);
  const size_t f = 735;
  EXPECT_GT(rms(s, 5 * f, 20 * f), 3000) << "three tones";
  const Window tones = measure(s, 5 * f, 20 * f, kAudioRate);
  EXPECT_GT(tones.swing, 2 * (7679 + 2144 + 950) - 500);
  EXPECT_GT(rms(s, 35 * f, 20 * f), 3000) << "noise and two tones";
  const bool sounds[16] = {false, false, false, false, false, false, false, false,
                           true,  false, true,  true,  true,  true,  true,  false};
  for (int shape = 0; shape < 16; ++shape) {
    const size_t block = (60 + 8 * shape) * f;
    const double late = rms(s, block + 4 * f, 3 * f);
    if (sounds[shape])
      EXPECT_GT(late, 1000) << "shape " << shape;
    else
      EXPECT_LT(late, 50) << "shape " << shape;
    EXPECT_GT(rms(s, block, f / 2), 300) << "shape " << shape << " starts with a ramp";
  }
  EXPECT_LT(rms(s, (60 + 128 + 2) * f, 5 * f), 1) << "silence at the end";
}

// A state saved at a frame end with the module's RAM in use and the AY
// playing, loaded later, gives the same pictures and the same samples as
// the run that went on from it.
TEST_F(ModuleCart, StateRestoresRamPortsAndBothChips) {
  static Bytes saved;
  static std::vector<uint32_t> pictures;
  run_cart("ay_play.rom", 25);  // tones, then noise from frame 30
  saved = capture_state();
  size_t header;
  ASSERT_GT(find_section(saved, "SGMR", &header), 0u);
  ASSERT_GT(find_section(saved, "AY38", &header), 0u);
  ASSERT_GT(find_section(saved, "SNPL", &header), 0u);
  pictures.clear();
  each_frame() = [](int, const std::vector<int16_t>&) { pictures.push_back(picture_crc()); };
  const std::vector<int16_t> first = run_on(80);
  const std::vector<uint32_t> first_pictures = pictures;

  ASSERT_EQ(state_check(saved.data(), saved.size()), StateError::kNone);
  state_apply(saved.data(), saved.size());
  pictures.clear();
  const std::vector<int16_t> second = run_on(80);
  EXPECT_EQ(pictures, first_pictures);
  ASSERT_EQ(second.size(), first.size());
  size_t differ = 0;
  while (differ < first.size() && first[differ] == second[differ]) ++differ;
  EXPECT_EQ(differ, first.size()) << "samples differ from " << differ;
  EXPECT_GT(rms(first, 0, first.size()), 1000) << "the AY was playing";
}

// A state taken where the menus take one, at the input step of a frame end
// (before that frame's samples are made), holds every step of the frame:
// loaded at the same step of a later frame end, it sounds as the run that
// went on from it.
TEST_F(ModuleCart, AStateTakenInsideTheFrameEndKeepsTheFramesSound) {
  static Bytes saved;
  // The bundled game writes its sound chip in the middle of its frames.
  ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
  ASSERT_EQ(load_cartridge_file(CV_DATA_DIR "/default.rom"), 1);
  machine_reset();
  run_on(200);
  machine_hooks.frame_input = [] {
    saved = capture_state();
    machine_hooks.frame_input = nullptr;
    return 0;
  };
  const std::vector<int16_t> first = run_on(40);  // frame 26 on, saved at its end
  machine_hooks.frame_input = [] {
    EXPECT_EQ(state_check(saved.data(), saved.size()), StateError::kNone);
    state_apply(saved.data(), saved.size());
    machine_hooks.frame_input = nullptr;
    return 0;
  };
  const std::vector<int16_t> second = run_on(40);  // frame 26 on again, from the load
  ASSERT_EQ(second.size(), first.size());
  size_t differ = 0;
  while (differ < first.size() && first[differ] == second[differ]) ++differ;
  EXPECT_EQ(differ, first.size()) << "samples differ from " << differ;
  EXPECT_GT(rms(first, 0, first.size()), 100) << "the game was playing";
}

TEST_F(ModuleCart, DamagedModuleSectionsAreRefused) {
  run_cart("ay_play.rom", 20);
  const Bytes good = capture_state();
  struct Case {
    const char* tag;
    size_t offset;
    uint8_t value;
    bool fix_crc;
    StateError error;
  };
  const Case cases[] = {
      {"SGMR", 100, 0x55, false, StateError::kDamagedSection},
      {"SGMR", 0, 0x04, true, StateError::kSectionRefused},   // an unknown flag
      {"AY38", 1, 0xF0, true, StateError::kSectionRefused},   // bits register 1 does not have
      {"AY38", 24, 0x00, true, StateError::kSectionRefused},  // noise register 0 (with 25-27)
      {"SNPL", 6, 0x10, true, StateError::kSectionRefused},   // attenuation 16
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    size_t header;
    const size_t len = find_section(bad, c.tag, &header);
    ASSERT_GT(len, c.offset) << c.tag;
    bad[header + kStateSectionHeaderSize + c.offset] = c.value;
    if (std::strcmp(c.tag, "AY38") == 0 && c.offset == 24)
      for (int i = 25; i < 28; ++i) bad[header + kStateSectionHeaderSize + i] = 0;
    if (c.fix_crc) fix_checksum(bad, header, len);
    EXPECT_EQ(state_check(bad.data(), bad.size()), c.error) << c.tag << " +" << c.offset;
    const std::string path = std::string(CV_BINARY_DIR) + "/module_bad.sta";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bad.data(), 1, bad.size(), out);
    std::fclose(out);
    EXPECT_EQ(load_state_file(path.c_str(), 0), 1);
    std::remove(path.c_str());
    EXPECT_EQ(capture_state(), good) << "the game untouched, " << c.tag;
  }
  // Unplugged, a state that needs the module is refused too.
  sgm_set_present(false);
  EXPECT_EQ(state_check(good.data(), good.size()), StateError::kSectionRefused);
}
