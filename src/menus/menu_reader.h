// The one reading function of every menu and screen: it waits for the next
// reading to act on, sleeping between readings (never spinning), and keeps
// the repeat rules:
//   - an unchanged mask is acted on again only after more than 150 ms;
//   - press: only readings with a button held count, and a release ends the
//     repeat, so a press after it is new however soon (the menus, help, the
//     cheat menu);
//   - poll: every change of the mask counts, none included, and with no
//     change a reading still comes every 150 ms (the keyboard menu with its
//     keypad, the browser: the keypad and the blinking need those readings);
//   - poll_fast: poll, and once a reading comes more than 300 ms after the
//     last one acted on while a mask is held, that mask repeats every 10 ms
//     until it changes (the editor).
// Between readings that took no event it sleeps until the next repeat time,
// at most kButtonWaitSleepMs.
#pragma once

#include <cstdint>

#include "controls/buttons.h"

enum class ReadMode : uint8_t { press, poll, poll_fast };

constexpr uint32_t kMenuRepeatUs = 150000;       // more than this: an unchanged mask again
constexpr uint32_t kFastRepeatAfterUs = 300000;  // more than this: fast repeat (poll_fast)
constexpr uint32_t kFastRepeatUs = 10000;        // more than this: next fast repeat
constexpr uint32_t kMenuMaskBits = 0xFFFF;

struct MenuReader {
  ReadMode mode = ReadMode::press;
  uint32_t last = 0;       // low 16 bits of the mask last acted on; 0 makes the next new
  uint32_t last_time = 0;  // its time, microseconds
  bool fast = false;       // poll_fast: repeating every 10 ms
  bool repeat = false;     // the reading returned has the mask acted on before it
};

// Waits for the next reading to act on and records it as acted on (mask and
// time). The mask is cut to its low 16 bits.
ButtonState menu_next_reading(MenuReader& reader);
// As menu_next_reading, but gives up once a reading's time reaches
// deadline_ms (milliseconds of host_ticks)
// (something on the screen is due to change by time alone, such as a
// blinking cursor): false then, with nothing acted on. Sleeps never pass
// the deadline.
bool menu_next_reading_by(MenuReader& reader, uint32_t deadline_ms, ButtonState& out);
// The next reading is taken as new whatever it holds (after another screen
// or a message).
inline void menu_forget(MenuReader& reader) { reader.last = 0; }
// Whether a reading of mask (low 16 bits) at time is acted on; when it is,
// it is recorded as acted on. The rule of menu_next_reading, for a reading
// taken elsewhere.
bool menu_accept(MenuReader& reader, uint32_t mask, uint32_t time);
