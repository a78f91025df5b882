// Save-state stream and files: every field at its offset, a state saved at
// a frame end continues exactly like the uninterrupted run, plain and
// compressed files load alike, and damaged or out-of-range files are
// refused with the machine left exactly as it was.
#include "machine/state_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/audio.h"
#include "machine/cartridge.h"
#include "machine/file_fixture.h"
#include "machine/machine_fixture.h"
#include "machine/sgm.h"

namespace {

using Stream = std::vector<uint8_t>;

Stream capture() {
  Stream s(kStateSize);
  state_capture(s.data());
  return s;
}

// The ASSERT macros need a void function, and a failure here leaves only this helper, not the
// calling test. gzclose is checked as well because it flushes the last compressed block and writes
// the checksum and length that end a gzip file.
void write_gz(const std::string& path, const Stream& data) {
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, data.data(), static_cast<unsigned>(data.size())),
            static_cast<int>(data.size()));
  ASSERT_EQ(gzclose(gz), Z_OK);
}

// Stores the value low byte first whatever the host's byte order: 0x3FC0 becomes C0 3F 00 00. The
// caller has to leave room for four bytes after the offset.
void put32(Stream& s, int offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(Stream& s, int offset, uint16_t v) {
  s[offset] = static_cast<uint8_t>(v);
  s[offset + 1] = static_cast<uint8_t>(v >> 8);
}

class StateFileTest : public MachineTest {
 protected:
  // A machine with a distinctive value in every stored field.
  void fill_machine() {
    // 13 is odd, so i * 13 runs through every byte value within 256 bytes, and i >> 9 shifts the
    // pattern by one for each further 512. Byte 0 holds 0 and byte 512 holds 1, so a block copied
    // to the wrong place shows up in a comparison.
    for (int i = 0; i < kMemorySize; ++i)
      machine_memory[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
    for (int i = 0; i < kVramSize; ++i) vdp.vram[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    z80.af = 0x1122;
    z80.bc = 0x3344;
    z80.hl2 = 0xBEEF;
    z80.pc = 0x8123;
    z80.sp = 0x7321;
    z80.iff = 0x45;
    z80.i = 0x9A;
    z80.r = 0x5B;
    // The values have to be valid as well as distinctive, since other tests load this state.
    // Period and budget are tied: a budget above the period is refused, while a small negative one
    // such as -7 is accepted.
    z80.period = 14930;
    z80.budget = -7;
    psg.freq[0] = 514;
    // 20000 here, 240 for the volume and 192 for the line counter are the largest values accepted.
    // The refusal test uses 20001, 241 and 193, so the two tests together fix these upper limits.
    psg.freq[3] = 20000;
    psg.volume[1] = 240;
    psg.volume[2] = 96;
    psg.noise_mode = 2;
    psg.tone_latch = 0xC5;
    psg.changed = 0x0A;
    controller_mode = kControllerJoystick;
    controllers.word[0] = 0xFEB4;
    controllers.word[1] = 0xBFF0;
    for (int r = 0; r < 8; ++r) vdp.regs[r] = static_cast<uint8_t>(0x10 + r);
    vdp.mode = kModeGraphics2;
    vdp.pattern_base = 0x2000;
    vdp.name_base = 0x3800;
    vdp.colour_base = 0x0000;
    vdp.sprite_pattern_base = 0x1800;
    vdp.sprite_attr_base = 0x3B00;
    vdp.write_address = 0x3FFF;
    vdp.read_address = 0x1234;
    vdp.latch = 0;
    vdp.text_colour = 15;
    vdp.backdrop = 4;
    vdp.status = 0xBF;
    line_counter = 192;
  }
  TempDir dir;
};

TEST_F(StateFileTest, EveryFieldAtItsOffset) {
  fill_machine();
  const Stream s = capture();
  struct Field {
    int offset;
    uint8_t value;
  };
  // The offsets are plain numbers, not the kState constants, so a layout that moves together with
  // its constants still fails here. Values are split low byte first: period 14930 is 0x3A52,
  // giving 0x52 at 28 and 0x3A at 29, and budget -7 is 0xFFFFFFF9, giving 0xF9 at 32 and 0xFF at
  // 35.
  const Field fields[] = {
      {0, 0x22},      {1, 0x11},       {2, 0x44},       {22, 0xEF},     {23, 0xBE},
      {12, 0x23},     {13, 0x81},      {24, 0x45},      {25, 0x9A},     {26, 0x5B},
      {28, 0x52},     {29, 0x3A},      {32, 0xF9},      {35, 0xFF},     {52 + 4, 0x02},
      {52 + 5, 0x02}, {52 + 16, 0x20}, {52 + 17, 0x4E}, {52 + 24, 240}, {52 + 28, 96},
      {52 + 40, 2},   {52 + 41, 0xC5}, {52 + 42, 0x0A}, {100, 1},       {102, 0xB4},
      {103, 0xFE},    {104, 0xF0},     {105, 0xBF},     {108, 0x00},    {109, 0x20},
      {112, 0x00},    {113, 0x38},     {117, 0x00},     {121, 0x18},    {124, 0x00},
      {125, 0x3B},    {128, 0xFF},     {129, 0x3F},     {130, 0x34},    {131, 0x12},
      {132, 0},       {133, 15},       {134, 4},        {135, 2},       {136, 192},
      {137, 0x10},    {144, 0x17},     {145, 0xBF},
  };
  for (const Field& f : fields) EXPECT_EQ(s[f.offset], f.value) << "offset " << f.offset;
  // Reserved bytes and the sound chip's callback reference are 0.
  for (int offset : {52 + 44, 52 + 45, 52 + 46, 52 + 47, 101, 106, 107, 146, 147})
    EXPECT_EQ(s[offset], 0) << "offset " << offset;
  // The 64 KB of memory follow the 148 bytes of fields, and video memory starts where they end:
  // 148 + 65536 = 65684.
  EXPECT_EQ(0, std::memcmp(s.data() + 148, machine_memory, kMemorySize));
  EXPECT_EQ(0, std::memcmp(s.data() + 65684, vdp.vram, kVramSize));
}

TEST_F(StateFileTest, SavedAndLoadedReproducesEverything) {
  fill_machine();
  const Stream before = capture();
  ASSERT_TRUE(state_is_valid(before.data()));
  const std::string path = dir.file("a.stz");
  ASSERT_EQ(save_state_file(path.c_str(), 1), 0);

  // Reset and wipe the machine first, so that the memory contents compared below can come only
  // from the file and not from what fill_machine left behind.
  machine_reset();
  std::memset(machine_memory, 0, kMemorySize);
  std::memset(vdp.vram, 0, kVramSize);
  ASSERT_EQ(load_state_file(path.c_str(), 1), 0);
  EXPECT_EQ(capture(), before);
  // The stream holds zeros for the callback, so comparing two captures cannot show whether it was
  // restored. Loading has to connect the sound chip to set_channel again, which is why the pointer
  // is checked by itself.
  EXPECT_EQ(psg.on_change, &set_channel);
}

TEST_F(StateFileTest, PlainFileLoadsLikeCompressed) {
  fill_machine();
  const Stream s = capture();
  write_file(dir.file("a.sta"), s);
  write_gz(dir.file("a.stz"), s);
  // 148 bytes of fields + 65536 of memory + 16384 of video memory = 82068. Both files here are
  // bare streams without a trailer, a form the loader has to accept.
  EXPECT_EQ(read_file(dir.file("a.sta")).size(), 82068u);

  machine_reset();
  ASSERT_EQ(load_state_file(dir.file("a.sta").c_str(), 0), 0);
  const Stream from_plain = capture();
  machine_reset();
  ASSERT_EQ(load_state_file(dir.file("a.stz").c_str(), 1), 0);
  EXPECT_EQ(capture(), from_plain);
  // Agreement between the two loads would not be enough, as both could be wrong in the same way.
  // This ties them to the state first captured.
  EXPECT_EQ(from_plain, s);
}

// The plain file is the raw stream and then the trailer; a plain cartridge
// adds only the sound chips' and the module's sections.
TEST_F(StateFileTest, PlainSaveIsTheRawStream) {
  fill_machine();
  const Stream s = capture();
  const std::string path = dir.file("raw.sta");
  ASSERT_EQ(save_state_file(path.c_str(), 0), 0);
  const Stream file = read_file(path);
  ASSERT_GT(file.size(), s.size());
  EXPECT_EQ(Stream(file.begin(), file.begin() + kStateSize), s);
  // Walks the sections by their headers: four tag letters, then the payload length at byte 8, of
  // which the low three bytes are enough for these small sections. Each step skips the header and
  // its payload, and the loop ends when no whole header is left. Every tag gets a space after it,
  // hence the trailing space in the expected strings.
  const auto tags_of = [](const Stream& f) {
    std::string tags;
    size_t at = kStateSize + kStateTrailerHeaderSize;
    while (at + kStateSectionHeaderSize <= f.size()) {
      tags += std::string(f.begin() + at, f.begin() + at + 4) + " ";
      at += kStateSectionHeaderSize + (f[at + 8] | f[at + 9] << 8 | f[at + 10] << 16);
    }
    return tags;
  };
  // The module's sections only once a game has used one of its ports.
  EXPECT_EQ(tags_of(file), "SNPL ");
  // Saving goes through a temporary file with this suffix, the name FailedSaveKeepsTheOldFile
  // blocks to make a save fail. After a successful save nothing may be left to read there.
  EXPECT_TRUE(read_file(path + ".tmp").empty());
  ASSERT_TRUE(sgm_out(0x50, 7));
  ASSERT_EQ(save_state_file(path.c_str(), 0), 0);
  EXPECT_EQ(tags_of(read_file(path)), "SNPL AY38 SGMR ");
}

// Hook-driven run: a state saved or loaded at the input step of one frame
// end, as the menus do, and the run stopped after a number of frames.
struct Script {
  int frame = 0;
  // The frame count starts at 0, so -1 never matches and leaves that action out of a run. A
  // stop_after of 0 never matches either, because the count is raised before it is compared.
  int save_at = -1, load_at = -1, stop_after = 0;
  std::string path;
  // Starts at -1, which is neither success (0) nor failure (1), so a run whose save or load step
  // was never reached fails the check for 0.
  int result = -1;
};
Script script;

// The frame number seen here is the count of frames presented so far, because only script_present
// raises it.
int script_input() {
  if (script.frame == script.save_at) script.result = save_state_file(script.path.c_str(), 1);
  if (script.frame == script.load_at) script.result = load_state_file(script.path.c_str(), 1);
  return 0;
}
void script_present() {
  if (++script.frame == script.stop_after) machine_stop = true;
}

TEST_F(StateFileTest, EmulationContinuesAsTheUninterruptedRun) {
  const std::string bios = std::string(CV_DATA_DIR) + "/coleco.rom";
  const std::string cart = std::string(CV_DATA_DIR) + "/default.rom";
  // Both runs must start from the same bytes, so memory and picture are overwritten before the
  // reset. machine_stop is still true after the first run and has to be cleared before the next
  // z80_run. Note the return values: load_bios and load_cartridge_file give 1 for success, while
  // load_state_file gives 0.
  auto boot = [&] {
    std::memset(machine_memory, 0xFF, kMemorySize);
    ASSERT_EQ(load_bios(bios.c_str()), 1);
    ASSERT_EQ(load_cartridge_file(cart.c_str()), 1);
    std::memset(frame_buffer, 0, kFrameWidth * kFrameHeight);
    z80.period = line_period;
    machine_reset();
    machine_stop = false;
    machine_hooks.frame_input = script_input;
    machine_hooks.frame_present = script_present;
  };
  // Loading at frame 9 a state saved at frame 40 puts it into a machine at another point of the
  // program, so equal results cannot come from both runs simply having played the same frames.
  // Each run presents kMore + 1 = 76 frames after its save or load step: 116 - 40 and 85 - 9.
  constexpr int kSaveAt = 40, kLoadAt = 9, kMore = 75;

  boot();
  script = Script{};
  script.path = dir.file("run.stz");
  script.save_at = kSaveAt;
  script.stop_after = kSaveAt + 1 + kMore;
  z80_run();
  ASSERT_EQ(script.result, 0);
  // The picture is not part of the stream, so it is compared through its hash, next to the
  // captured state.
  const uint64_t straight = frame_hash(frame_buffer);
  const Stream straight_state = capture();

  boot();
  // Keep the path in a copy, because assigning a fresh Script clears it.
  const std::string path = script.path;
  script = Script{};
  script.path = path;
  script.load_at = kLoadAt;
  script.stop_after = kLoadAt + 1 + kMore;
  z80_run();
  ASSERT_EQ(script.result, 0);
  EXPECT_EQ(frame_hash(frame_buffer), straight);
  EXPECT_EQ(capture(), straight_state);
}

struct BadFile {
  const char* what;
  std::function<void(Stream&)> change;  // applied to a valid stream
};

TEST_F(StateFileTest, OutOfRangeFieldsAreRefusedAndTheMachineIsUntouched) {
  fill_machine();
  const Stream valid = capture();
  // The table limits depend on the mode, here Graphics II. A colour table of 6 KB at 0x3000 would
  // end at 0x4800, 128 bytes of sprite attributes at 0x3FC0 at 0x4040, and 2 KB of sprite patterns
  // at 0x3900 at 0x4100, all beyond the 0x4000 bytes of video memory.
  const BadFile cases[] = {
      {"mode 4", [](Stream& s) { s[kStateMode] = 4; }},
      {"line counter 193", [](Stream& s) { s[kStateLineCounter] = 193; }},
      {"write address 16 KB", [](Stream& s) { put16(s, kStateWriteAddress, 0x4000); }},
      {"read address 16 KB", [](Stream& s) { put16(s, kStateReadAddress, 0xFFFF); }},
      {"name base 16 KB", [](Stream& s) { put32(s, kStateNameBase, 0x4000); }},
      {"name base huge", [](Stream& s) { put32(s, kStateNameBase, 0xFFFFFF00u); }},
      {"colour table past VRAM", [](Stream& s) { put32(s, kStateColourBase, 0x3000); }},
      {"pattern table past VRAM", [](Stream& s) { put32(s, kStatePatternBase, 0x3FFF); }},
      {"sprite attributes past VRAM", [](Stream& s) { put32(s, kStateSpriteAttrBase, 0x3FC0); }},
      {"sprite patterns past VRAM", [](Stream& s) { put32(s, kStateSpritePatternBase, 0x3900); }},
      {"text colour 16", [](Stream& s) { s[kStateTextColour] = 16; }},
      {"backdrop 200", [](Stream& s) { s[kStateBackdrop] = 200; }},
      {"latch 2", [](Stream& s) { s[kStateLatch] = 2; }},
      {"controller mode 2", [](Stream& s) { s[kStateControllerMode] = 2; }},
      {"period 0", [](Stream& s) { put32(s, 28, 0); }},
      {"period negative", [](Stream& s) { put32(s, 28, 0xFFFFFF00u); }},
      {"period huge", [](Stream& s) { put32(s, 28, 0x7FFFFFFF); }},
      {"budget above period", [](Stream& s) { put32(s, 32, 20000); }},
      {"budget far below", [](Stream& s) { put32(s, 32, 0x80000000u); }},
      {"volume 241", [](Stream& s) { put32(s, kStatePsg + 20, 241); }},
      {"frequency negative", [](Stream& s) { put32(s, kStatePsg + 8, 0xFFFFFFFFu); }},
      {"frequency too high", [](Stream& s) { put32(s, kStatePsg + 16, 20001); }},
      {"collecting flag 7", [](Stream& s) { put32(s, kStatePsg + 36, 7); }},
      {"noise mode 4", [](Stream& s) { s[kStatePsg + 40] = 4; }},
      {"latch byte not a tone latch", [](Stream& s) { s[kStatePsg + 41] = 0x93; }},
      {"changed bits beyond channel 3", [](Stream& s) { s[kStatePsg + 42] = 0x10; }},
  };
  for (const BadFile& c : cases) {
    Stream s = valid;
    c.change(s);
    EXPECT_FALSE(state_is_valid(s.data())) << c.what;
    // The file is written plain and with the right length, so the field value is the one thing
    // wrong with it.
    write_file(dir.file("bad.sta"), s);
    EXPECT_EQ(load_state_file(dir.file("bad.sta").c_str(), 0), 1) << c.what;
    // The machine still holds the valid state from before the loop. A load that copied some fields
    // before finding the bad one would differ here.
    EXPECT_EQ(capture(), valid) << c.what;
  }
  // Values at the edges of the ranges load.
  Stream edge = valid;
  put32(edge, kStatePatternBase, 0x2000);  // Graphics II: 6 KB up to the end
  // These two tables end exactly at the end of video memory: 0x3F80 + 0x80 and 0x3800 + 0x800 are
  // both 0x4000.
  put32(edge, kStateSpriteAttrBase, 0x3F80);
  put32(edge, kStateSpritePatternBase, 0x3800);
  edge[kStateLineCounter] = 0;
  EXPECT_TRUE(state_is_valid(edge.data()));
  // In text mode only the name and pattern tables are read.
  edge[kStateMode] = kModeText;
  put32(edge, kStateColourBase, 0x3FFF);
  // The text screen has 40 x 24 = 960 name bytes, so this table ends on the last byte of video
  // memory. The colour base above it would be refused in Graphics II but is ignored in this mode.
  put32(edge, kStateNameBase, 0x4000 - 960);
  EXPECT_TRUE(state_is_valid(edge.data()));
}

TEST_F(StateFileTest, DamagedFilesAreRefusedAndTheMachineIsUntouched) {
  fill_machine();
  const Stream valid = capture();
  write_gz(dir.file("good.stz"), valid);
  const Stream gz = read_file(dir.file("good.stz"));
  // The cuts and changes below count back from the end of the file, so it has to be long enough
  // for them.
  ASSERT_GT(gz.size(), 40u);

  struct Case {
    const char* what;
    Stream bytes;
    int compressed;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, 0});
  cases.push_back({"plain one byte short", Stream(valid.begin(), valid.end() - 1), 0});
  Stream longer = valid;
  // One byte after the stream is read as the start of a trailer, and a lone zero is not a valid
  // one.
  longer.push_back(0);
  cases.push_back({"plain one byte long", longer, 0});
  cases.push_back({"plain header only", Stream(valid.begin(), valid.begin() + 148), 0});
  cases.push_back({"compressed cut in half", Stream(gz.begin(), gz.begin() + gz.size() / 2), 1});
  // A gzip file ends with 8 bytes of checksum and length. Taking off 20 removes those and the last
  // 12 bytes before them.
  cases.push_back({"compressed cut before its last block", Stream(gz.begin(), gz.end() - 20), 1});
  Stream bad_crc = gz;
  // The checksum fills the first four of the last eight bytes, so size - 6 is its third byte. The
  // compressed data stays intact, and only the final comparison can notice the change.
  bad_crc[gz.size() - 6] ^= 0x40;
  cases.push_back({"compressed checksum wrong", bad_crc, 1});
  Stream flipped = gz;
  flipped[gz.size() / 2] ^= 0xFF;
  cases.push_back({"compressed data flipped", flipped, 1});
  cases.push_back({"compressed of a short stream", {}, 1});
  cases.push_back({"compressed of a long stream", {}, 1});
  // These two are intact gzip files whose contents have the wrong length, so decompression
  // succeeds and the length has to be checked afterwards. Their bytes go into the last two cases
  // by position, so a new case must be added before those two or after this block.
  write_gz(dir.file("short.stz"), Stream(valid.begin(), valid.end() - 100));
  cases[cases.size() - 2].bytes = read_file(dir.file("short.stz"));
  write_gz(dir.file("long.stz"), longer);
  cases.back().bytes = read_file(dir.file("long.stz"));

  for (const Case& c : cases) {
    write_file(dir.file("bad"), c.bytes);
    EXPECT_EQ(load_state_file(dir.file("bad").c_str(), c.compressed), 1) << c.what;
    EXPECT_EQ(capture(), valid) << c.what;
  }
  EXPECT_EQ(load_state_file(dir.file("missing.stz").c_str(), 1), 1);
  EXPECT_EQ(load_state_file(nullptr, 1), 1);
  EXPECT_EQ(capture(), valid);
}

TEST_F(StateFileTest, FailedSaveKeepsTheOldFile) {
  fill_machine();
  const std::string path = dir.file("keep.stz");
  ASSERT_EQ(save_state_file(path.c_str(), 1), 0);
  const Stream old_file = read_file(path);
  EXPECT_EQ(save_state_file(dir.file("no_dir/x.stz").c_str(), 1), 1);
  // A directory standing where the temporary file would go.
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);
  // Changing a register makes the new state differ from the saved one, so a save that reached the
  // old file would be seen in the comparison below.
  z80.pc = 0x4444;
  EXPECT_EQ(save_state_file(path.c_str(), 1), 1);
  EXPECT_EQ(read_file(path), old_file);
  rmdir((path + ".tmp").c_str());
}

}  // namespace
