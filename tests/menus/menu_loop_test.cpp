// The conventions every menu shares: padded fields, the game header, the
// reading function's repeat rules and sleeps, the shared loop of the menu
// tables and the one-second status message.
#include "menus/menu_loop.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "controls/app_state.h"
#include "controls/host.h"
#include "menus/menu_table.h"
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

// The rule of each reading mode on readings given by hand.
TEST_F(MenuLoopTest, ReaderActsOnChangesAndOnAHeldMaskAfter150Ms) {
  MenuReader press{ReadMode::press};
  EXPECT_TRUE(menu_accept(press, kMaskDown, 1000000));
  EXPECT_FALSE(menu_accept(press, kMaskDown, 1150000)) << "not more than 150 ms";
  EXPECT_FALSE(menu_accept(press, 0, 1150000)) << "press: nothing held never counts";
  EXPECT_TRUE(menu_accept(press, kMaskUp, 1150000)) << "another mask at once";
  EXPECT_TRUE(menu_accept(press, kMaskDown, 1150000));
  EXPECT_FALSE(press.repeat);
  EXPECT_TRUE(menu_accept(press, kMaskDown, 1301000));
  EXPECT_TRUE(press.repeat);
  menu_forget(press);  // after another screen: the held mask is new
  EXPECT_TRUE(menu_accept(press, kMaskDown, 1301000));
  // Across the wrap of the microsecond clock.
  press.last_time = 0xFFFFFF00u;
  EXPECT_FALSE(menu_accept(press, kMaskDown, 1000));
  EXPECT_TRUE(menu_accept(press, kMaskDown, 150000));

  MenuReader poll{ReadMode::poll};
  EXPECT_TRUE(menu_accept(poll, 0, 1000000)) << "long after the start";
  EXPECT_FALSE(menu_accept(poll, 0, 1150000));
  EXPECT_TRUE(menu_accept(poll, 0, 1151000)) << "poll: nothing held every 150 ms";
  EXPECT_TRUE(menu_accept(poll, kMaskB, 1151000));
  EXPECT_TRUE(menu_accept(poll, 0, 1151000)) << "the release at once";
}

// The waits sleep: the virtual clock moves only by the delays asked for.
TEST_F(MenuLoopTest, ReaderSleepsUntilTheRepeatTime) {
  host_virtual_push_key(108, true);  // DOWN held from now on
  MenuReader r{ReadMode::press};
  ButtonState s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, kMaskDown);
  const uint32_t delay_before = host_virtual_total_delay();
  const uint32_t first = s.time;
  s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, kMaskDown);
  EXPECT_EQ(s.time - first, 151000u) << "the first reading after 150 ms";
  EXPECT_EQ(host_virtual_total_delay() - delay_before, 151u) << "all of it asleep";
}

TEST_F(MenuLoopTest, PollNothingHeldComesBackEvery150Ms) {
  MenuReader r{ReadMode::poll_fast};
  r.last_time = button_time_now();
  const uint32_t start = r.last_time;
  ButtonState s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, 0u);
  EXPECT_GE(s.time - start, 150001u);
  EXPECT_LT(s.time - start, 152000u);
}

// The editor's blink: the wait ends at its time, asleep all the way,
// however the readings in between fall; a reading due first still comes.
TEST_F(MenuLoopTest, ReadingWithADeadlineEndsThereAsleep) {
  MenuReader r{ReadMode::press};
  const uint32_t start = host_ticks();
  const uint32_t slept = host_virtual_total_delay();
  ButtonState s;
  EXPECT_FALSE(menu_next_reading_by(r, start + 501, s)) << "nothing held: the deadline";
  EXPECT_EQ(host_ticks() - start, 501u);
  EXPECT_EQ(host_virtual_total_delay() - slept, 501u) << "no spinning";
  host_virtual_push_key(106, true);
  EXPECT_TRUE(menu_next_reading_by(r, host_ticks() + 501, s));
  EXPECT_EQ(s.buttons, kMaskRight);
  EXPECT_FALSE(menu_next_reading_by(r, host_ticks() - 1, s)) << "a deadline already past";
}

TEST_F(MenuLoopTest, PollAPressComesAtOnceAndAHeldMaskRepeatsEvery150Ms) {
  MenuReader r{ReadMode::poll_fast};
  r.last_time = button_time_now();
  host_virtual_push_key(106, true);
  ButtonState s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, kMaskRight);
  const uint32_t pressed = s.time;
  s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, kMaskRight);
  EXPECT_GE(s.time - pressed, 150001u);
  EXPECT_LT(s.time - pressed, 152000u);
  EXPECT_FALSE(r.fast);
  // A change of the mask comes at once.
  host_virtual_push_key(106, false);
  const uint32_t before = button_time_now();
  s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, 0u);
  EXPECT_LT(s.time - before, 2000u);
}

TEST_F(MenuLoopTest, AReadingLongAfterTheLastTurnsOnTheFastRepeat) {
  MenuReader r{ReadMode::poll_fast};
  host_virtual_push_key(106, true);
  host_virtual_push_other();
  r.last_time = button_time_now();
  menu_next_reading(r);  // RIGHT
  // The screen took 400 ms before the next reading.
  host_virtual_advance(400);
  ButtonState s = menu_next_reading(r);
  EXPECT_TRUE(r.fast);
  EXPECT_EQ(s.buttons, kMaskRight);
  uint32_t last = s.time;
  for (int n = 0; n < 3; ++n) {
    s = menu_next_reading(r);
    EXPECT_EQ(s.time - last, 11000u) << "more than 10 ms";
    EXPECT_TRUE(r.fast);
    last = s.time;
  }
  host_virtual_push_key(106, false);
  s = menu_next_reading(r);
  EXPECT_EQ(s.buttons, 0u);
  EXPECT_FALSE(r.fast) << "a change of the mask ends the fast repeat";
}

// The shared loop on a two-entry table: a held RIGHT steps every 150 ms, a
// fresh outcome takes the held mask again at once, DOWN moves the
// highlight, and the entry that answers leave ends the loop.
struct LoopCtx {
  int draws = 0;
  std::vector<uint32_t> step_times;   // ms of each step of entry 0
  std::vector<uint32_t> press_times;  // ms of each press of entry 0
};

MenuOutcome count_step(LoopCtx& c, int direction) {
  if (direction > 0) c.step_times.push_back(host_ticks());
  return MenuOutcome::stay;
}
MenuOutcome count_press(LoopCtx& c) {
  c.press_times.push_back(host_ticks());
  return MenuOutcome::fresh;
}
MenuOutcome leave_press(LoopCtx&) { return MenuOutcome::leave; }

constexpr MenuRule kLoopRules[] = {
    {kMaskRight, MaskMatch::exactly, MenuChoice::right},
    {kMaskB, MaskMatch::exactly, MenuChoice::press},
    {kMaskDown, MaskMatch::has, MenuChoice::down},
};
constexpr MenuEntry<LoopCtx> kLoopEntries[] = {
    {"Count", 15, MenuColour::grey, 0, nullptr, count_step, count_press},
    {"Leave", 25, MenuColour::red, 0, nullptr, nullptr, leave_press},
};

// The script: RIGHT held from the first screen, released at the first
// screen after 400 ms; then B held until it was taken twice; then DOWN and B.
void loop_script(const LoopCtx& c) {
  constexpr uint16_t kRight = 106, kB = 29, kDown = 108;
  static uint32_t start;
  static int phase;
  if (c.draws == 1) {
    start = host_ticks();
    phase = 0;
    host_virtual_push_key(kRight, true);
  } else if (phase == 0 && host_ticks() - start > 400) {
    phase = 1;
    host_virtual_push_key(kRight, false);
    host_virtual_push_key(kB, true);
  } else if (phase == 1 && c.press_times.size() == 2) {
    phase = 2;
    host_virtual_push_key(kB, false);
    host_virtual_push_key(kDown, true);
    host_virtual_push_key(kDown, false);
    host_virtual_push_key(kB, true);
  }
}

void loop_draw(const LoopCtx& c) {
  ++const_cast<LoopCtx&>(c).draws;
  loop_script(c);
}

TEST_F(MenuLoopTest, SharedLoopRepeatsHeldStepsTakesFreshPressesAtOnceAndLeaves) {
  constexpr MenuTable<LoopCtx> table{kLoopEntries, 2,      kLoopRules, std::size(kLoopRules),
                                     50,           160,    loop_draw,  nullptr,
                                     nullptr,      nullptr};
  LoopCtx c;
  int selection = 0;
  MenuReader reader{ReadMode::press};
  const uint32_t t0 = host_ticks();
  run_menu(table, c, selection, reader);
  ASSERT_EQ(c.step_times.size(), 4u) << "at 0, 151, 302 and 453 ms";
  for (size_t i = 0; i < c.step_times.size(); ++i) EXPECT_EQ(c.step_times[i] - t0, 151u * i) << i;
  ASSERT_EQ(c.press_times.size(), 2u);
  EXPECT_EQ(c.press_times[1], c.press_times[0]) << "after fresh the held B counts at once";
  EXPECT_EQ(selection, 1) << "DOWN moved to Leave, whose B ended the loop";
}

TEST_F(MenuLoopTest, StatusMessageSleepsOneSecond) {
  const uint32_t before = host_virtual_total_delay();
  show_status_message("File saved !", menu_yellow());
  EXPECT_EQ(host_virtual_total_delay() - before, 1000u);
  EXPECT_GT(touched(130, 110, 72, 10), 0);
}

}  // namespace
