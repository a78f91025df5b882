// Replays: the game recorded in-process as the program records it (the
// writer at the frame ends) plays back in the headless runner with every
// recorded hash equal to what the recording saw; and damaged files are
// refused with a message that says why, leaving the machine alone.
#include "machine/replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine/banked_program.h"
#include "machine/cartridge.h"
#include "machine/file_fixture.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/state_file.h"
#include "machine/vdp.h"
#include "z80/z80.h"

namespace {

constexpr uint32_t kStartFrame = 150;  // recording starts at this frame end
constexpr uint32_t kRecorded = 610;    // frames recorded: ten blocks and a short one

uint16_t input_word(uint32_t frame) {
  static constexpr uint16_t kChoices[] = {0xFFFF, 0xFEFF, 0xFDFF, 0xFBFF,
                                          0xF7FF, 0xFFBF, 0xBFFF, 0xF6BF};
  uint32_t x = (frame / 6) * 2654435761u + 777u;
  x ^= x >> 15;
  return kChoices[x % 8];
}

struct Recording {
  ReplayWriter writer;
  std::string path;
  uint32_t start = kStartFrame, count = kRecorded;
  uint32_t frame = 0;
  std::vector<uint64_t> hashes;  // of every frame of the run
  int finish_result = -1;
};
Recording rec;

int record_input() {
  controllers.word[0] = input_word(rec.frame + 1);
  controllers.word[1] = static_cast<uint16_t>(~input_word(rec.frame + 7) | 0xBFBF);
  if (rec.frame == rec.start) {
    EXPECT_TRUE(replay_record_start(rec.writer, rec.path.c_str(), 1));
  }
  replay_record_words(rec.writer, controllers.word[0], controllers.word[1]);
  return 0;
}

void record_present() {
  rec.hashes.push_back(frame_hash(frame_buffer));
  replay_record_drawn(rec.writer, frame_buffer);
  if (rec.frame == rec.start + rec.count) {
    rec.finish_result = replay_record_finish(rec.writer, frame_buffer, true);
    machine_stop = true;
  }
  ++rec.frame;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}
// The size of the start state a replay's header gives (the stream and
// the sections the machine writes).
size_t state_size_of(const std::vector<uint8_t>& replay) {
  return size_t{replay[20]} | size_t{replay[21]} << 8 | size_t{replay[22]} << 16 |
         size_t{replay[23]} << 24;
}
uLong crc32_of(const uint8_t* p, size_t n) {
  return crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(n));
}

struct Result {
  int status;
  std::string out;
};
Result run(const std::string& args) {
  std::string cmd = std::string(CV_HEADLESS_EXE) + " " + args + " 2>&1";
  Result r{-1, ""};
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  r.status = pclose(p);
  return r;
}

const std::string kPlay =
    std::string("--bios ") + CV_DATA_DIR "/coleco.rom --cart " + CV_GAME_ROM + " --replay ";

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
  }
  void TearDown() override {
    replay_record_abandon(rec.writer);
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
  }
  // The game recorded from frame kStartFrame on into dir/game_0.cvr.
  void record(const TempDir& dir) {
    rec = Recording{};
    rec.path = dir.file("game_0.cvr");
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    ASSERT_EQ(load_cartridge_file(CV_GAME_ROM), 1);
    machine_hooks.frame_input = record_input;
    machine_hooks.frame_present = record_present;
    machine_stop = false;
    set_video_timing(1);
    machine_reset();
    z80.period = line_period;
    z80_run();
    ASSERT_EQ(rec.finish_result, 0);
  }
};

TEST_F(ReplayTest, RecordedPlayPlaysBackWithEveryHashEqual) {
  TempDir dir;
  record(dir);
  std::vector<uint8_t> bytes = read_file(rec.path);
  ASSERT_GE(bytes.size(), size_t{kReplayHeaderSize});
  EXPECT_EQ(bytes.size(),
            size_t{kReplayHeaderSize} + state_size_of(bytes) + 4 * kRecorded + 8 * 11);
  EXPECT_FALSE(file_exists(rec.path + ".tmp"));

  Result r = run(kPlay + rec.path);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("replay: 610 frames, 11 hashes checked, all equal"), std::string::npos)
      << r.out;
  // The hashes printed are those the recording run saw at the same frames
  // (replay frame n is frame kStartFrame + 1 + n of that run).
  int printed = 0;
  for (size_t at = r.out.find("replay frame "); at != std::string::npos;
       at = r.out.find("replay frame ", at + 1)) {
    unsigned n = 0;
    uint64_t hash = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "replay frame %u: %" SCNx64, &n, &hash), 2);
    ASSERT_LT(kStartFrame + 1 + n, rec.hashes.size());
    EXPECT_EQ(hash, rec.hashes[kStartFrame + 1 + n]) << "frame " << n;
    ++printed;
  }
  EXPECT_EQ(printed, 11);
}

// Damaged files: each refused by the reader with its reason, and the
// headless runner reports a disagreeing hash with its frame number.
TEST_F(ReplayTest, DamagedReplaysAreRefusedClearly) {
  TempDir dir;
  record(dir);
  const std::vector<uint8_t> good = read_file(rec.path);
  const size_t state = kReplayHeaderSize;
  auto with_crc = [&](std::vector<uint8_t> b) {
    const uint32_t crc = static_cast<uint32_t>(crc32_of(b.data() + state, state_size_of(b)));
    for (int i = 0; i < 4; ++i) b[24 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "truncated"});
  cases.push_back({"header cut", {good.begin(), good.begin() + 20}, "truncated"});
  cases.push_back({"last byte cut", {good.begin(), good.end() - 1}, "truncated"});
  std::vector<uint8_t> b = good;
  b.push_back(0);
  cases.push_back({"a byte too many", b, "after the last frame"});
  b = good;
  b[0] = 'X';
  cases.push_back({"wrong magic", b, "wrong magic"});
  b = good;
  b[8] = 2;
  cases.push_back({"newer version", b, "version 2"});
  b = good;
  b[12] = b[13] = b[14] = b[15] = 0;
  cases.push_back({"no frames", b, "frame count"});
  b = good;
  b[22] = 0x10;  // a megabyte of state
  cases.push_back({"state size out of range", b, "state of"});
  b = good;
  b[state + 1000] ^= 1;
  cases.push_back({"state damaged", b, "checksum"});
  b = good;
  b[state + kStateMode] = 7;  // no such screen mode
  cases.push_back({"state refused", with_crc(b), "refused"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    char why[200] = "";
    const std::vector<uint8_t> memory_before(machine_memory, machine_memory + kMemorySize);
    EXPECT_EQ(replay_parse(c.bytes.data(), c.bytes.size(), r, why, sizeof why), 1);
    EXPECT_NE(std::strstr(why, c.reason), nullptr) << why;
    EXPECT_EQ(r.data, nullptr);
    EXPECT_TRUE(std::memcmp(memory_before.data(), machine_memory, kMemorySize) == 0);
    write_file(dir.file("bad.cvr"), c.bytes);
    Result out = run(kPlay + dir.file("bad.cvr"));
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.out.find(c.reason), std::string::npos) << out.out;
  }

  // The hash of the fourth block (frame 239) changed: the play goes on to
  // the end and names that frame.
  b = good;
  const size_t fourth_hash = state + state_size_of(good) + 3 * (60 * 4 + 8) + 60 * 4;
  b[fourth_hash] ^= 0x5A;
  write_file(dir.file("hash.cvr"), b);
  Result out = run(kPlay + dir.file("hash.cvr"));
  EXPECT_NE(out.status, 0);
  EXPECT_NE(out.out.find("frame 239 shows hash"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("replay: 610 frames, 11 hashes checked, MISMATCH"), std::string::npos)
      << out.out;
}

// Played in-process: the replay's words into the controllers and its
// hashes checked, as the headless runner and the program play one.
ReplayPlayer player;
int play_input() {
  replay_play_input(player);
  return 0;
}
void play_drawn() {
  if (!replay_play_drawn(player, frame_buffer)) machine_stop = true;
}

// A bank-switched game: the replay carries the page shown at its start,
// so it plays back with every hash equal; with another image of the same
// size loaded its start state is refused.
TEST_F(ReplayTest, BankSwitchedGamePlaysBackOnlyWithItsCartridge) {
  TempDir dir;
  rec = Recording{};
  rec.path = dir.file("banked_0.cvr");
  rec.start = 45;
  rec.count = 200;
  start_banked_program(0);
  machine_hooks.frame_input = record_input;
  machine_hooks.frame_present = record_present;
  machine_stop = false;
  set_video_timing(1);
  z80.period = line_period;
  z80_run();
  ASSERT_EQ(rec.finish_result, 0);

  start_banked_program(0);
  select_cartridge_page(3);
  Replay replay;
  char why[200] = "";
  ASSERT_EQ(replay_read(rec.path.c_str(), replay, why, sizeof why), 0) << why;
  machine_hooks = MachineHooks{};
  replay_play_start(player, replay);
  const uint16_t answer = frame_end_rest();
  machine_hooks.frame_input = play_input;
  machine_hooks.frame_present = play_drawn;
  machine_stop = false;
  z80.budget = z80.period;
  if (answer != kZ80NoInterrupt) z80_interrupt(answer);
  z80_run();
  EXPECT_EQ(player.frame, 200u);
  EXPECT_EQ(player.checked, 4u);
  EXPECT_FALSE(player.mismatch) << "frame " << player.mismatch_frame;
  replay_free(replay);

  start_banked_program(1);
  EXPECT_EQ(replay_read(rec.path.c_str(), replay, why, sizeof why), 1);
  EXPECT_NE(std::strstr(why, "refused"), nullptr) << why;
}

// The headless runner records a bank-switched cartridge that switches
// pages from its frame interrupt, and plays the replay back.
TEST(HeadlessReplay, BankSwitchedCartridgeRecordedAndPlayedBack) {
  TempDir dir;
  const std::string cart =
      std::string("--bios ") + CV_DATA_DIR "/coleco.rom --cart " CV_CART_DIR "/banknmi.rom";
  const std::string file = dir.file("banknmi_0.cvr");
  Result rec_run = run(cart + " --frames 400 --record " + file);
  ASSERT_EQ(rec_run.status, 0) << rec_run.out;
  EXPECT_NE(rec_run.out.find("pages: 8"), std::string::npos) << rec_run.out;
  Result r = run(cart + " --replay " + file);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("replay: 399 frames, 7 hashes checked, all equal"), std::string::npos)
      << r.out;
  // The last frame is the recording run's last frame.
  const std::string last = rec_run.out.substr(rec_run.out.find("hash: "), 22);
  EXPECT_NE(r.out.find(last), std::string::npos) << r.out;
}

}  // namespace
