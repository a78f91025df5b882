// Play-time history through the program's own frame-end step: holding
// RTRIGGER + DOWN (the default C_REWIND) steps the game back a state each
// frame and letting go plays on from there with the frames the first play
// showed; RTRIGGER + UP (C_RECORD) records replay/<game>_<n>.cvr, which
// the headless reader takes; and the key-map file carries the new codes.
#include "controls/time_travel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls_fixture.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/render.h"
#include "machine/replay.h"
#include "machine/rewind.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "z80/z80.h"

namespace {

struct KeyStep {
  uint32_t frame;
  uint16_t code;
  bool down;
};

struct Play {
  uint32_t frame = 0;  // frame ends so far
  uint32_t last = 0;
  std::vector<KeyStep> keys;
  std::vector<uint64_t> hashes;
  std::vector<int> stepping;  // ring frame shown at each frame end, -1 when playing
};
Play play;
ReplayPlayer player;

int scripted_input() {
  host_virtual_advance(16);
  for (const KeyStep& k : play.keys)
    if (k.frame == play.frame) host_virtual_push_key(k.code, k.down);
  // Two readings a frame take a press and a release that come together.
  const int r = play_frame_input();
  play.stepping.push_back(rewind_stepping() ? static_cast<int>(rewind_frame()) : -1);
  return r;
}

void count_frame() {
  play.hashes.push_back(frame_hash(frame_buffer));
  if (play.frame++ == play.last) machine_stop = true;
}

class TimeTravelTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ::mkdir(path("replay").c_str(), 0755);
    reset_time_travel();
  }
  void TearDown() override {
    reset_time_travel();
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
    ControlsTest::TearDown();
  }
  // The game from power-on to the end of frame `last`, with the keys.
  void run_game(uint32_t last, std::vector<KeyStep> keys) {
    free_renderer();
    free_machine();
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    ASSERT_EQ(load_cartridge_file(CV_GAME_ROM), 1);
    reset_time_travel();
    init_input();
    poll_frame_input();  // (the first-frame menu, none here)
    play = Play{};
    play.last = last;
    play.keys = std::move(keys);
    machine_hooks = MachineHooks{};
    machine_hooks.frame_input = scripted_input;
    machine_hooks.frame_present = count_frame;
    machine_stop = false;
    set_video_timing(1);
    vdp.read_address = vdp.write_address = 0;
    vdp.latched_byte = 0;
    z80 = Z80State{};
    machine_reset();
    z80.period = line_period;
    z80_run();
  }
};

// FIRE1 (X) starts the game at frame 100; nothing is pressed after 106.
const std::vector<KeyStep> kStart = {{100, kCodeX, true}, {106, kCodeX, false}};

TEST_F(TimeTravelTest, HoldingRewindStepsBackAndLettingGoPlaysOnAsBefore) {
  run_game(900, kStart);
  const std::vector<uint64_t> first = play.hashes;

  std::vector<KeyStep> keys = kStart;
  keys.push_back({600, kCodeR, true});
  keys.push_back({600, kCodeDown, true});
  keys.push_back({660, kCodeDown, false});
  keys.push_back({660, kCodeR, false});
  run_game(900, keys);
  // Held for 60 frames: a state back each frame (two frames of play).
  int shown_first = -1, shown_last = -1;
  size_t last_step = 0;
  for (size_t i = 0; i < play.stepping.size(); ++i) {
    if (play.stepping[i] < 0) continue;
    if (shown_first < 0) shown_first = play.stepping[i];
    EXPECT_TRUE(shown_last < 0 || play.stepping[i] == shown_last - 2) << i;
    shown_last = play.stepping[i];
    last_step = i;
  }
  ASSERT_GE(shown_first, 598);
  EXPECT_LE(shown_last, shown_first - 2 * 55) << "at least 55 steps in the 60 frames held";
  // Let go: the frames from the one after the state shown last on are
  // those the first play showed (frame end i shows the frame run before).
  const size_t shown = static_cast<size_t>(shown_last);
  int compared = 0;
  for (size_t k = 1; last_step + k < play.hashes.size(); ++k, ++compared)
    ASSERT_EQ(play.hashes[last_step + k], first[shown + k]) << "frame " << shown + k;
  EXPECT_GT(compared, 200);
}

TEST_F(TimeTravelTest, RecordHotkeyWritesAReplayThatReadsBack) {
  std::vector<KeyStep> keys = kStart;
  for (uint32_t at : {200u, 500u}) {  // start, then stop (over a second apart)
    keys.push_back({at, kCodeR, true});
    keys.push_back({at, kCodeUp, true});
    keys.push_back({at + 3, kCodeUp, false});
    keys.push_back({at + 3, kCodeR, false});
  }
  run_game(600, keys);
  EXPECT_FALSE(recording_replay());
  EXPECT_EQ(next_replay_number(), 1);
  Replay r;
  char why[200] = "";
  ASSERT_EQ(replay_read(path("replay/default_0.cvr").c_str(), r, why, sizeof why), 0) << why;
  EXPECT_GE(r.frames, 295u);
  EXPECT_LE(r.frames, 301u);

  // Played from its start with its words, every recorded hash is seen.
  machine_hooks = MachineHooks{};
  machine_stop = false;
  replay_play_start(player, r);
  const uint16_t answer = frame_end_rest();  // the rest of the frame end it starts at
  machine_hooks.frame_input = [] {
    replay_play_input(player);
    return 0;
  };
  machine_hooks.frame_present = [] {
    if (!replay_play_drawn(player, frame_buffer)) machine_stop = true;
  };
  machine_stop = false;
  z80.budget = z80.period;
  if (answer != kZ80NoInterrupt) z80_interrupt(answer);
  z80_run();
  EXPECT_EQ(player.frame, r.frames);
  EXPECT_EQ(player.checked, (r.frames + 59) / 60);
  EXPECT_FALSE(player.mismatch) << "frame " << player.mismatch_frame;
  replay_free(r);
}

// The new codes go through the ".kbd" file and back; a file written before
// them (R + d-pad up and down were "0" and "1") keeps its meaning.
TEST_F(TimeTravelTest, KeyMapFileCarriesTheNewCommands) {
  key_map.layer[kLayerStandard][kButtonA] = kCommandRewind;
  key_map.layer[kLayerL][kButtonY] = kCommandRecord;
  const KeyMap saved = key_map;
  ASSERT_EQ(save_key_map(path("kbd/new.kbd").c_str()), 0);
  reset_key_map();
  ASSERT_EQ(load_key_map(path("kbd/new.kbd").c_str()), 0);
  EXPECT_EQ(std::memcmp(&saved, &key_map, sizeof saved), 0);

  key_map = kDefaultKeyMap;
  key_map.layer[kLayerR][kButtonJoyUp] = 0;
  key_map.layer[kLayerR][kButtonJoyDown] = 1;
  const KeyMap old = key_map;
  ASSERT_EQ(save_key_map(path("kbd/old.kbd").c_str()), 0);
  reset_key_map();
  ASSERT_EQ(load_key_map(path("kbd/old.kbd").c_str()), 0);
  EXPECT_EQ(std::memcmp(&old, &key_map, sizeof old), 0);
}

}  // namespace
