// Golden frames: each of our test cartridges runs in cv-headless for a
// fixed number of frames, and the hash it prints for the last frame must be
// the hash of the expected picture in tests/machine/golden/<case>.png (a
// 272 x 208 palette PNG, so the palette indices are kept exactly).
//
// With CV_UPDATE_GOLDEN=1 in the environment the expected pictures are
// rewritten from the run instead; every rewritten picture is then looked at
// before it is committed. What was checked by eye is noted for each case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cv_headless_png.h"
#include "machine/render.h"

namespace {

// Runs cv-headless once for each row of a table and checks the outcome by hash at two points.
// First the picture written by the run must hash to the value the run printed, then the stored
// expected picture must hash to that same value. In update mode the second comparison is replaced
// by copying the new picture over the expected one. A row's name links its test name, its output
// files and its expected picture, so rows must not share a name.
struct GoldenCase {
  const char* name;  // expected picture: golden/<name>.png
  // May contain a subdirectory, as in "video/magnify8"; several cases can run the same cartridge.
  const char* cart;  // <cart>.rom from the cartridge build directory
  int frames;
  // Selects the BIOS file as well as the --pal switch, so the two cannot disagree.
  bool pal;
  // Holds the script's text, not a path; the test writes it to a file before the run.
  const char* input;    // input script, or nullptr
  // Printed only in update mode, as a reminder of what to look for; no check reads it.
  const char* checked;  // what the expected picture was checked for by eye
};

// Names may hold only letters, digits and underscores, because googletest takes them as test
// names. demo_120 and demo_121 differ by one frame, so a run that stops one frame early or late
// shows up even where a still picture would hide it.
const GoldenCase kCases[] = {
    {"text", "text", 10, false, nullptr,
     "40 columns of 6-pixel characters, white on dark blue, 16-pixel side borders; ruler reaches "
     "column 39; "
     "all 96 glyphs; ten characters of 0xFF bytes make one unbroken 60-pixel bar (6 of 8 bits "
     "shown)"},
    {"gfx1", "gfx1", 10, false, nullptr,
     "256 characters on rows 0-7, each group of 8 in its own colour pair; transparent cells and "
     "border in "
     "light blue (backdrop)"},
    {"gfx2", "gfx2", 30, false, nullptr,
     "three thirds with their own patterns: font, inverted font, upside-down font; colour stripes "
     "per "
     "character line, shifted in each third"},
    {"multicolour", "multicolour", 10, false, nullptr,
     "4x4 blocks in diagonal steps of 16 x 32 pixels through the palette; colour 0 blocks and "
     "border grey"},
    {"midframe", "midframe", 30, false, nullptr,
     "backdrop bands blue / red / magenta / green changing mid-frame; @ABCDEFG yellow on green "
     "from the "
     "middle band on; a blank band where the display is off; text mode (40 columns) for the last "
     "lines"},
    {"sprites", "sprites", 10, false, nullptr,
     "red in front of blue with STATUS E6 (frame, fifth sprite 6, collision); 4 of 5 balls on one "
     "line, the leftmost "
     "(fifth entry) "
     "missing; early-clock frames at x -4 (cut) and 68, a frame at 100, one cut at the right edge; "
     "T of the "
     "arrow entering at the top, a full arrow from line 1; nothing below the last label"},
    {"sprites16", "sprites16", 10, false, nullptr,
     "16x16 quadrant sprite (pattern 5 shown as 4); only the bottom two rows of the top-edge "
     "sprite; two "
     "bars that do not meet and STATUS 86 (frame, no collision, terminator 6); sprites cut at both "
     "side edges"},
    {"magnify8", "video/magnify8", 10, false, nullptr,
     "magnified 8x8: 16 x 16 squares; at the top the arrow's last line (Y F0) and last 8 lines (Y "
     "F8); red in front of blue; frames cut to 8 columns at the right edge and 4 at the left "
     "(early clock), one at 88; 4 of 5 balls; STATUS EB"},
    {"magnify16", "video/magnify16", 10, false, nullptr,
     "magnified 16x16: 32 x 32; the quadrant sprite's last 9 lines at the top; quadrants (frame "
     "corners, solid, checks); cut to 16 columns at the right, early clock at 8 (whole) and at "
     "-12 (20 columns); two squares side by side; STATUS 87"},
    {"controller_idle", "controller", 10, false, nullptr, "all four port readings 7F (01111111)"},
    {"controller_keys", "controller", 10, false,
     "# from frame 3: controller 1 key 5 and joystick fire; controller 2 key # with keypad fire, "
     "left\n"
     "0 FFFF FFFF\n"
     "3 BFF5 F7BB\n",
     "keypad FC 73 (code 3, fire released), keypad FF 36 (code 6, fire pressed), joystick FC 3F "
     "(fire), "
     "joystick FF 77 (left)"},
    {"demo_120", "demo", 120, false, nullptr,
     "eight balls, title letters in cycling colours, bars, scrolling message"},
    {"demo_121", "demo", 121, false, nullptr, "as demo_120 with every ball one step further"},
    {"demo_pal", "demo", 100, true, nullptr, "the demo under PAL timing, same picture layout"},
};

// Unset, empty and "0" mean off; any other value, even "no", turns the rewriting on.
bool update_mode() {
  const char* v = std::getenv("CV_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

std::string out_dir() {
  std::string d = std::string(CV_BINARY_DIR) + "/golden_out";
  // After the first case the directory exists and mkdir fails with EEXIST, which changes nothing,
  // so the result is not looked at. Only the last path level is created.
  mkdir(d.c_str(), 0755);
  return d;
}

// Runs cv-headless; returns its standard output, or "" on failure.
std::string run_headless(const std::string& args, int& status) {
  // A shell splits this string at blanks, so the paths in args must not contain any. Standard
  // error is merged in, which puts the program's own message into the failure text of the test.
  std::string cmd = std::string(CV_HEADLESS_EXE) + " " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  // status keeps the caller's value here, which is why the test starts it at -1: a pipe that
  // cannot be opened then fails the status check.
  if (!p) return "";
  std::string out;
  // The size limits one read, not a line: a longer line arrives in pieces that are joined again in
  // out.
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // This is a wait status, not the bare exit code: on Linux an exit code of 1 arrives as 256. Zero
  // still means a normal exit with code 0.
  status = pclose(p);
  return out;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, FrameMatchesExpectedPicture) {
  const GoldenCase& c = GetParam();
  std::string dir = out_dir();
  std::string actual_png = dir + "/" + c.name + ".png";
  std::string args = std::string("--bios ") + (c.pal ? CV_BIOS_PAL : CV_DATA_DIR "/coleco.rom") +
                     " --cart " + CV_CART_DIR + "/" + c.cart + ".rom --frames " +
                     std::to_string(c.frames) + " --png " + actual_png;
  if (c.pal) args += " --pal";
  if (c.input) {
    std::string script = dir + "/" + c.name + ".input";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before cv-headless opens it.
    std::ofstream(script) << c.input;
    args += " --input " + script;
  }
  int status = -1;
  std::string out = run_headless(args, status);
  ASSERT_EQ(status, 0) << out;
  unsigned long long printed = 0;
  size_t at = out.find("hash: ");
  ASSERT_NE(at, std::string::npos) << out;
  // Skips the 6 characters of "hash: " and reads hexadecimal digits up to the first character that
  // is not one, so the line end needs no trimming.
  printed = std::strtoull(out.c_str() + at + 6, nullptr, 16);

  std::vector<uint8_t> actual;
  ASSERT_TRUE(read_index_png(actual_png.c_str(), kFrameWidth, kFrameHeight, actual));
  // Ties the file to the printed number. Without it, update mode could store a picture other than
  // the one that was hashed.
  EXPECT_EQ(frame_hash(actual.data()), printed) << "the PNG must hold exactly the hashed frame";

  std::string expected_png = std::string(CV_GOLDEN_DIR) + "/" + c.name + ".png";
  // Comes after the assertions on the run and its PNG, so a failed run or an unreadable picture
  // returns before an expected file is touched.
  if (update_mode()) {
    std::ifstream src(actual_png, std::ios::binary);
    std::ofstream dst(expected_png, std::ios::binary);
    dst << src.rdbuf();
    // Inserting an empty or unopened source also sets the stream's fail bit, so this covers the
    // reading side too.
    ASSERT_TRUE(dst.good()) << expected_png;
    std::printf("rewrote %s: check by eye (%s)\n", expected_png.c_str(), c.checked);
    return;
  }
  std::vector<uint8_t> expected;
  ASSERT_TRUE(read_index_png(expected_png.c_str(), kFrameWidth, kFrameHeight, expected))
      << "missing or unreadable " << expected_png << "; run with CV_UPDATE_GOLDEN=1 to create it";
  // Room for the 16 hexadecimal digits of a 64-bit hash and the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, frame_hash(expected.data()));
  EXPECT_EQ(frame_hash(expected.data()), printed)
      << "frame differs from " << expected_png << " (expected hash " << hex
      << "); this run's picture is " << actual_png
      << ". If the change is intended, rewrite with CV_UPDATE_GOLDEN=1 and look at the result.";
}

INSTANTIATE_TEST_SUITE_P(Carts, Golden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& i) {
                           // Replaces the default numeric suffix, so a single case can be chosen
                           // by name, as in Carts/Golden.FrameMatchesExpectedPicture/text.
                           return std::string(i.param.name);
                         });

}  // namespace
