// The host seam: the virtual clock and event queue that every menu and
// input test drives, and the desktop key translation.
#include "controls/host.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(HostVirtual, DelayAdvancesClockAtOnceAndEventsComeInOrder) {
  host_use_virtual();
  host_virtual_reset(500);
  EXPECT_EQ(host_ticks(), 500u);
  host_delay(100);
  EXPECT_EQ(host_ticks(), 600u);
  EXPECT_EQ(host_virtual_total_delay(), 100u);

  host_virtual_push_key(103, true);
  host_virtual_push_other();
  host_virtual_push_key(103, false);
  HostEvent e;
  ASSERT_TRUE(host_next_event(e));
  EXPECT_EQ(e.type, HostEventType::key_down);
  EXPECT_EQ(e.code, 103);
  ASSERT_TRUE(host_next_event(e));
  EXPECT_EQ(e.type, HostEventType::other);
  ASSERT_TRUE(host_next_event(e));
  EXPECT_EQ(e.type, HostEventType::key_up);
  // An empty queue answers false at once instead of waiting for an event.
  EXPECT_FALSE(host_next_event(e));
}

TEST(HostVirtual, TickStepLetsBusyWaitsEnd) {
  host_use_virtual();
  host_virtual_reset(0);
  host_virtual_set_tick_step(1);
  // A reading is returned before the step is added: the loop counts the readings 0 to 19 and ends
  // on 20. Stepping first would leave n at 19.
  uint32_t n = 0;
  while (host_ticks() < 20) ++n;
  EXPECT_EQ(n, 20u);
}

// Two desktop keys can share a handheld code, as left Shift and the letter A do for 42. A key with
// no button gives 0, right Ctrl among them although left Ctrl gives 29.
TEST(HostSdl, DesktopKeysStandForHandheldButtons) {
  struct Case {
    int sym;
    uint16_t code;
  };
  const Case cases[] = {
      {SDLK_UP, 103},   {SDLK_RIGHT, 106}, {SDLK_DOWN, 108}, {SDLK_LEFT, 105},
      {SDLK_SPACE, 57}, {SDLK_LCTRL, 29},  {SDLK_LALT, 56},  {SDLK_LSHIFT, 42},
      {SDLK_ESCAPE, 1}, {SDLK_RETURN, 28}, {SDLK_TAB, 15},   {SDLK_BACKSPACE, 14},
      {SDLK_a, 42},     {SDLK_b, 29},      {SDLK_x, 56},     {SDLK_y, 57},
      {SDLK_l, 15},     {SDLK_r, 14},      {SDLK_c, 0},      {SDLK_RCTRL, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host_keycode_from_sdl(c.sym), c.code) << c.sym;
}

namespace {
// At namespace scope so that the handler lambda can count without a capture.
int quit_calls = 0;
}

TEST(HostVirtual, QuitEventReachesHandlerAndReadsAsOther) {
  host_use_virtual();
  host_virtual_reset(0);
  HostEvent e;
  // With no handler set, a quit must still come out of the queue as an ordinary event.
  host_set_quit_handler(nullptr);
  host_virtual_push_quit();
  ASSERT_TRUE(host_next_event(e));
  EXPECT_EQ(e.type, HostEventType::other);

  quit_calls = 0;
  host_set_quit_handler([] { ++quit_calls; });
  host_virtual_push_quit();
  ASSERT_TRUE(host_next_event(e));
  EXPECT_EQ(e.type, HostEventType::other);
  EXPECT_EQ(quit_calls, 1);
  // Unhooks the lambda so that a quit in a later test does not count here.
  host_set_quit_handler(nullptr);
}
