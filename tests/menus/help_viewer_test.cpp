// The help screen: paging by line and by page, LEFT and RIGHT only when
// pressed alone, SELECT the only way out, and what the page shows.
#include "menus/help_viewer.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "controls/host.h"
#include "draw/images.h"
#include "menus/help_text.h"
#include "menus/menu_loop.h"
#include "menus/screen_fixture.h"
#include "menus/text_files_fixture.h"
#include "menus/watchdog.h"

namespace {

enum : uint16_t { kUp = 103, kRight = 106, kDown = 108, kLeft = 105, kB = 29, kSelect = 1 };

class HelpViewerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    help_background_image = nullptr;
    help_text_forget();
    help_top = 0;
    host_use_virtual();
    host_virtual_reset(10000);
    init_input();
    // Nothing is held when the viewer opens.
    host_virtual_push_other();
  }
  void TearDown() override {
    help_text_forget();
    EXPECT_EQ(chdir(old_dir_), 0);
  }
  void write_lines(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += "line " + std::to_string(n) + "\n";
    put_file("help.txt", text);
  }
  // Buttons pressed one after the other and released the other way round,
  // then a pause long enough for the same press to count as new.
  static void press(std::vector<uint16_t> codes) {
    for (uint16_t c : codes) host_virtual_push_key(c, true);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) host_virtual_push_key(*c, false);
    host_virtual_push_other();
  }
  // Runs the viewer over the presses, then SELECT; returns help_top.
  int run(const std::vector<std::vector<uint16_t>>& presses) {
    for (const auto& p : presses) press(p);
    press({kSelect});
    Watchdog dog(10, "run_help_viewer");
    EXPECT_EQ(run_help_viewer(), 1);
    // Only the pause after SELECT is left.
    EXPECT_LE(host_virtual_pending(), 1) << "SELECT left before the end of the script";
    return help_top;
  }
  // Row shows text from x = 40, cyan on black (no help picture).
  static bool row_shows(int row, const std::string& text) {
    std::string padded = text;
    padded.resize(kHelpColumns, ' ');
    for (int k = 0; k < kHelpColumns; ++k)
      if (!cell_is_glyph(kHelpTextX + 6 * k, 10 * row, static_cast<uint8_t>(padded[k]), menu_cyan(),
                         0))
        return false;
    return true;
  }
  ScratchDir dir_;
  char old_dir_[4096];
};

TEST_F(HelpViewerTest, PagingOverThirtyLines) {
  struct Case {
    const char* what;
    int start;
    std::vector<std::vector<uint16_t>> presses;
    int top;
  };
  const std::vector<Case> cases = {
      {"UP at the first line", 0, {{kUp}}, 0},
      {"DOWN by one", 0, {{kDown}, {kDown}}, 2},
      {"DOWN stops with the last line at the top", 27, {{kDown}, {kDown}, {kDown}, {kDown}}, 29},
      {"RIGHT pages once, then not again", 0, {{kRight}, {kRight}}, 24},
      {"RIGHT from 5 does nothing (5 + 25 is not below 30)", 5, {{kRight}}, 5},
      {"LEFT below 25 goes to the first line", 10, {{kLeft}}, 0},
      {"LEFT from 29 goes back 24", 29, {{kLeft}}, 5},
      // Held masks as they come: B, B + RIGHT, B.
      {"RIGHT with another button does not page", 0, {{kB, kRight}}, 0},
      {"LEFT with another button does not page", 20, {{kB, kLeft}}, 20},
      // DOWN, DOWN + RIGHT, DOWN: three moves by a line.
      {"RIGHT with DOWN moves by a line", 0, {{kDown, kRight}}, 3},
      {"LEFT with UP moves by a line", 20, {{kUp, kLeft}}, 17},
      {"B does nothing", 3, {{kB}}, 3},
  };
  write_lines(30);
  for (const Case& c : cases) {
    load_help_text();
    help_top = c.start;
    EXPECT_EQ(run(c.presses), c.top) << c.what;
  }
}

TEST_F(HelpViewerTest, AHeldButtonRepeatsEvery150Ms) {
  write_lines(100);
  // Every reading takes 1 ms; DOWN is held for 401 readings, so it acts at
  // the first, and again at 151 and 302 ms.
  host_virtual_set_tick_step(1);
  host_virtual_push_key(kDown, true);
  for (int n = 0; n < 400; ++n) host_virtual_push_other();
  host_virtual_push_key(kDown, false);
  host_virtual_push_other();
  EXPECT_EQ(run({}), 3);
}

TEST_F(HelpViewerTest, ThePageShowsTheLinesFromTheTopCutTo53Characters) {
  put_file("help.txt", "first\r\n" + std::string(60, 'w') + "\nthird\n");
  load_help_text();
  run({});
  EXPECT_TRUE(row_shows(0, "first")) << "no stray character from CR LF";
  EXPECT_TRUE(row_shows(1, std::string(53, 'w')));
  EXPECT_TRUE(row_shows(2, "third"));
  EXPECT_TRUE(row_shows(23, "")) << "rows past the end are spaces";
  EXPECT_EQ(touched(0, 0, 40, 240), 0) << "nothing drawn left of the text";
}

TEST_F(HelpViewerTest, TheLastPageAfterPaging) {
  write_lines(60);
  EXPECT_EQ(run({{kRight}, {kRight}}), 48);
  EXPECT_TRUE(row_shows(0, "line 48"));
  EXPECT_TRUE(row_shows(11, "line 59"));
  EXPECT_TRUE(row_shows(12, ""));
}

TEST_F(HelpViewerTest, TheReadingPositionIsKeptBetweenOpenings) {
  write_lines(40);
  EXPECT_EQ(run({{kDown}, {kDown}, {kDown}}), 3);
  EXPECT_EQ(run({{kDown}}), 4);
}

TEST_F(HelpViewerTest, AMissingHelpFileShowsTheMessage) {
  EXPECT_EQ(run({{kDown}}), 0);
  EXPECT_TRUE(row_shows(0, "no help file found !"));
  EXPECT_TRUE(row_shows(1, ""));
}

TEST_F(HelpViewerTest, OnlySelectLeaves) {
  write_lines(5);
  // Every button but SELECT, alone and together: the viewer is still open
  // when the script reaches the final SELECT.
  EXPECT_EQ(run({{kB}, {57}, {56}, {42}, {28}, {15}, {14}, {57, 56, 42, 29, 28, 15, 14}}), 0);
}

}  // namespace
