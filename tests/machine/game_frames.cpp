// Our game cartridge in cv-headless: golden frames of the title and of
// scripted play (the last frame's hash must be the hash of the expected
// picture in tests/machine/golden/<case>.png, and the score in RAM after
// the script is fixed), and a save state taken mid-game that continues
// exactly like the run it was taken from.
//
// With CV_UPDATE_GOLDEN=1 in the environment the expected pictures are
// rewritten (and the scores printed) instead; look at every rewritten
// picture before committing it. What was checked by eye is noted per case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cv_headless_png.h"
#include "machine/render.h"

namespace {

constexpr int kScoreAddress = 0x7009;  // the game's score: 3 BCD bytes, low first

// Controller 1 words (active low): nothing, fire 1, fire 2, directions.
constexpr uint16_t kIdle = 0xFFFF;
constexpr uint16_t kFire1 = 0xFFBF;
constexpr uint16_t kFire2 = 0xBFFF;
constexpr uint16_t kLeftFire = 0xF7BF;
constexpr uint16_t kRightFire = 0xFDBF;
constexpr uint16_t kKey9 = 0xFFF9;
constexpr uint16_t kKeyStar = 0xFFFA;
constexpr uint16_t kKeyPound = 0xFFFB;

struct Step {
  int frame;  // from this frame on (decimal here; the script file is hexadecimal)
  uint16_t word;
};

// Start with fire 1, then keep shooting and sweep: 50 frames right, 40 in
// place, 50 left, 40 in place, again and again; one burst at frame 1500.
std::vector<Step> sweep_script() {
  std::vector<Step> steps = {{0, kIdle}, {64, kFire1}};
  bool right = true;
  for (int f = 96; f < 4000; f += 90, right = !right) {
    steps.push_back({f, right ? kRightFire : kLeftFire});
    steps.push_back({f + 50, kFire1});
  }
  steps.push_back({1500, kFire2});
  steps.push_back({1504, kFire1});
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.frame < b.frame; });
  return steps;
}
const std::vector<Step> kPlay = sweep_script();
// The same start, then '*' pauses the game.
const std::vector<Step> kPause = {
    {0, kIdle}, {64, kFire1}, {68, kIdle}, {200, kRightFire}, {300, kKeyStar}, {304, kIdle},
};
// Play as above, then '#' starts a new game.
const std::vector<Step> kRestart = {
    {0, kIdle},       {64, kFire1},     {68, kIdle},  {200, kRightFire},
    {260, kLeftFire}, {500, kKeyPound}, {504, kIdle},
};
// Key 9 chooses the start level on the title, fire starts, and the player
// stands still until the rocks have taken every life.
const std::vector<Step> kLevel9 = {
    {0, kIdle}, {40, kKey9}, {44, kIdle}, {64, kFire2}, {68, kIdle},
};

// Fire starts a game at level 1, and the player never moves: a few glints
// fall onto the ship before the rocks take every life, a new high score.
const std::vector<Step> kStill = {
    {0, kIdle},
    {64, kFire1},
    {68, kIdle},
};

struct GameCase {
  const char* name;  // expected picture: golden/<name>.png
  int frames;
  const std::vector<Step>* input;  // or nullptr
  long score;                      // expected score (decimal), or -1 for none checked
  const char* checked;             // what the expected picture was checked for by eye
};

const GameCase kCases[] = {
    {"game_title", 100, nullptr, 0,
     "logo GLINTFALL in a white-yellow-red-magenta gradient, controls in yellow and white, START "
     "LEVEL 1, "
     "HI SCORE 000000, PRESS FIRE TO START, stars on black; a glint sprite left and a rock right "
     "of the "
     "first text line"},
    {"game_play", 2700, &kPlay, 875,
     "level 2: dark blue backdrop, LV02, score and high score 000875, three lives, one burst; "
     "ship, "
     "glints, a twinkling new object, a caught glint's spark and a shot over the stars"},
    {"game_pause", 400, &kPause, -1, "PAUSED in yellow across the middle, the picture frozen"},
    {"game_restart", 560, &kRestart, 0,
     "a new game: score 0, three lives, one burst, LEVEL 01 and GET READY, the ship back at the "
     "bottom middle, no objects yet"},
    {"game_record", 3400, &kStill, 20,
     "GAME OVER, NEW HIGH SCORE and PRESS FIRE; score and high score 000020, no lives left, no "
     "ship"},
    {"game_over", 1000, &kLevel9, 0,
     "GAME OVER and PRESS FIRE (no record: the score is 0), LV09, no ship"},
};

bool update_mode() {
  const char* v = std::getenv("CV_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

std::string out_dir() {
  std::string d = std::string(CV_BINARY_DIR) + "/golden_out";
  mkdir(d.c_str(), 0755);
  return d;
}

// Runs cv-headless with the game; returns its output (standard error too).
std::string run_headless(const std::string& args, int& status) {
  std::string cmd = std::string(CV_HEADLESS_EXE) +
                    " --bios " CV_DATA_DIR "/coleco.rom --cart " CV_GAME_ROM " " + args + " 2>&1";
  std::string out;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  status = pclose(p);
  return out;
}

uint64_t printed_hash(const std::string& out) {
  size_t at = out.find("hash: ");
  return at == std::string::npos ? 0 : std::strtoull(out.c_str() + at + 6, nullptr, 16);
}

// Writes the steps from frame `first` on as an input script whose frame 0
// is `first`.
std::string write_script(const std::string& path, const std::vector<Step>& steps, int first) {
  std::ofstream f(path);
  uint16_t current = kIdle;
  for (const Step& s : steps) {
    if (s.frame <= first) current = s.word;
  }
  char line[64];
  std::snprintf(line, sizeof line, "0 %04X FFFF\n", current);
  f << line;
  for (const Step& s : steps) {
    if (s.frame <= first) continue;
    std::snprintf(line, sizeof line, "%X %04X FFFF\n", s.frame - first, s.word);
    f << line;
  }
  return path;
}

long score_from_ram(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> ram((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (ram.size() != 0x10000) return -2;
  long score = 0;
  for (int i = 2; i >= 0; --i) {
    uint8_t b = static_cast<uint8_t>(ram[kScoreAddress + i]);
    score = score * 100 + (b >> 4) * 10 + (b & 15);
  }
  return score;
}

class GameFrames : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameFrames, FrameAndScoreMatch) {
  const GameCase& c = GetParam();
  std::string dir = out_dir();
  std::string actual_png = dir + "/" + c.name + ".png";
  std::string ram = dir + "/" + c.name + ".ram";
  std::string args =
      "--frames " + std::to_string(c.frames) + " --png " + actual_png + " --dump-ram " + ram;
  if (c.input) args += " --input " + write_script(dir + "/" + c.name + ".input", *c.input, 0);
  int status = -1;
  std::string out = run_headless(args, status);
  ASSERT_EQ(status, 0) << out;
  uint64_t printed = printed_hash(out);
  std::vector<uint8_t> actual;
  ASSERT_TRUE(read_index_png(actual_png.c_str(), kFrameWidth, kFrameHeight, actual));
  EXPECT_EQ(frame_hash(actual.data()), printed) << "the PNG must hold exactly the hashed frame";
  long score = score_from_ram(ram);

  std::string expected_png = std::string(CV_GOLDEN_DIR) + "/" + c.name + ".png";
  if (update_mode()) {
    std::ifstream src(actual_png, std::ios::binary);
    std::ofstream dst(expected_png, std::ios::binary);
    dst << src.rdbuf();
    ASSERT_TRUE(dst.good()) << expected_png;
    std::printf("rewrote %s (score %ld): check by eye (%s)\n", expected_png.c_str(), score,
                c.checked);
    return;
  }
  std::vector<uint8_t> expected;
  ASSERT_TRUE(read_index_png(expected_png.c_str(), kFrameWidth, kFrameHeight, expected))
      << "missing or unreadable " << expected_png << "; run with CV_UPDATE_GOLDEN=1 to create it";
  EXPECT_EQ(frame_hash(expected.data()), printed)
      << "frame differs from " << expected_png << "; this run's picture is " << actual_png
      << ". If the change is intended, rewrite with CV_UPDATE_GOLDEN=1 and look at the result.";
  if (c.score >= 0) {
    EXPECT_EQ(score, c.score) << "the score after the script";
  }
}

INSTANTIATE_TEST_SUITE_P(Game, GameFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GameCase>& i) {
                           return std::string(i.param.name);
                         });

// A state saved after frame 1800 of the play script and loaded into a new
// run continues frame for frame like the uninterrupted run.
TEST(GameSaveState, ContinuesIdentically) {
  int status = -1;
  std::string help = run_headless("--help", status);
  if (help.find("--save-state") == std::string::npos ||
      help.find("--load-state") == std::string::npos)
    GTEST_SKIP() << "cv-headless has no --save-state / --load-state yet";
  const int first = 1800, rest = 900;
  std::string dir = out_dir();
  std::string state = dir + "/game_mid.state";
  std::remove(state.c_str());

  std::string whole = run_headless("--frames " + std::to_string(first + rest) + " --input " +
                                       write_script(dir + "/game_whole.input", kPlay, 0),
                                   status);
  ASSERT_EQ(status, 0) << whole;
  std::string saved =
      run_headless("--frames " + std::to_string(first) + " --input " +
                       write_script(dir + "/game_first.input", kPlay, 0) + " --save-state " + state,
                   status);
  ASSERT_EQ(status, 0) << saved;
  std::string loaded = run_headless("--frames " + std::to_string(rest) + " --input " +
                                        write_script(dir + "/game_rest.input", kPlay, first) +
                                        " --load-state " + state,
                                    status);
  ASSERT_EQ(status, 0) << loaded;
  ASSERT_NE(printed_hash(whole), 0u) << whole;
  EXPECT_EQ(printed_hash(loaded), printed_hash(whole)) << "the loaded state went another way";
  EXPECT_NE(printed_hash(saved), printed_hash(whole))
      << "the game stood still between the two frames";
}

}  // namespace
