// The conventions every menu shares: padded fields, the game header, the
// repeat filter of a held button and the one-second status message.
#include "menus/menu_loop.h"

#include <cstring>

#include "controls/app_state.h"
#include "controls/host.h"
#include "menus/screen_fixture.h"

namespace {

class MenuLoopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    host_use_virtual();
    host_virtual_reset(10000);
    init_input();
  }
};

TEST_F(MenuLoopTest, PadTextPadsOrCuts) {
  struct Case {
    const char* in;
    int n;
    const char* out;
  };
  const Case cases[] = {
      {"12", 4, "12  "}, {"1234", 4, "1234"}, {"123456", 4, "1234"}, {"", 2, "  "}};
  for (const Case& c : cases) {
    char buf[16];
    std::strcpy(buf, c.in);
    pad_text(buf, c.n);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST_F(MenuLoopTest, HeaderEndsAtX340AndShowsAtMost29Characters) {
  std::strcpy(app.game_name, "abcdefghijklmnopqrstuvwxyz0123");  // 30 characters
  draw_game_header();
  // "Game: " and the first 23 characters: 29 cells from x = 340 - 174.
  EXPECT_TRUE(cell_is_glyph(166, 5, 'G', menu_white(), 0) || touched(166, 5, 6, 10) > 0);
  EXPECT_EQ(touched(160, 5, 6, 10), 0) << "nothing left of the header";
  EXPECT_EQ(touched(340, 5, 6, 10), 0) << "nothing right of x = 340";
  EXPECT_GT(touched(334, 5, 6, 10), 0) << "the 23rd character ('w') ends the header";
}

TEST_F(MenuLoopTest, HeldButtonIsActedOnEvery150Ms) {
  MenuRepeat repeat;
  host_virtual_push_key(108, true);  // DOWN held from now on
  uint32_t m = next_menu_press(repeat);
  EXPECT_EQ(m, kMaskDown);
  repeat.last = m;
  host_virtual_advance(150);
  EXPECT_EQ(next_menu_press(repeat), 0u) << "exactly 150 ms: filtered";
  EXPECT_EQ(last_menu_mask(), kMaskDown);
  host_virtual_advance(1);
  EXPECT_EQ(next_menu_press(repeat), kMaskDown);
  repeat.last = 0;  // after a sub-menu: the next poll is new
  EXPECT_EQ(next_menu_press(repeat), kMaskDown);
}

TEST_F(MenuLoopTest, StatusMessageSleepsOneSecond) {
  const uint32_t before = host_virtual_total_delay();
  show_status_message("File saved !", menu_yellow());
  EXPECT_EQ(host_virtual_total_delay() - before, 1000u);
  EXPECT_GT(touched(130, 110, 72, 10), 0);
}

}  // namespace
