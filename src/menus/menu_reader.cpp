// The shared reading function: the repeat rules and the sleep between
// readings.
#include "menus/menu_reader.h"

#include "controls/host.h"

namespace {

// Milliseconds until a reading would be acted on by time alone, at least 1;
// kButtonWaitSleepMs when only an event can make one count.
uint32_t ms_until_due(const MenuReader& r, uint32_t mask, uint32_t time) {
  uint32_t limit_us = kMenuRepeatUs;
  if (r.mode == ReadMode::press && mask == 0) return kButtonWaitSleepMs;
  if (r.mode == ReadMode::poll_fast && r.last != 0)
    limit_us = r.fast ? kFastRepeatUs : kMenuRepeatUs;
  const uint32_t since = time - r.last_time;
  // Acted on once since > limit: readings carry whole milliseconds.
  const uint32_t due_ms = limit_us / 1000 + 1;
  const uint32_t since_ms = since / 1000;
  const uint32_t left = since_ms >= due_ms ? 1 : due_ms - since_ms;
  return left < kButtonWaitSleepMs ? left : kButtonWaitSleepMs;
}

}  // namespace

namespace {

bool counts(MenuReader& r, uint32_t mask, uint32_t time) {
  const uint32_t since = time - r.last_time;
  switch (r.mode) {
    case ReadMode::press:
      // A release ends the repeat: the next press is new however soon.
      if (mask == 0) r.last = 0;
      return mask != 0 && (mask != r.last || since > kMenuRepeatUs);
    case ReadMode::poll:
      return mask != r.last || since > kMenuRepeatUs;
    case ReadMode::poll_fast:
      if (r.last == 0) {
        r.fast = false;
        return mask != 0 || since > kMenuRepeatUs;
      }
      if (!r.fast) {
        if (since > kFastRepeatAfterUs) {
          r.fast = true;
          return true;
        }
        return mask != r.last || since > kMenuRepeatUs;
      }
      if (mask != r.last) {
        r.fast = false;
        return true;
      }
      return since > kFastRepeatUs;
  }
  return true;
}

}  // namespace

bool menu_accept(MenuReader& r, uint32_t mask, uint32_t time) {
  if (!counts(r, mask, time)) return false;
  r.repeat = mask == r.last;
  r.last = mask;
  r.last_time = time;
  return true;
}

ButtonState menu_next_reading(MenuReader& r) {
  ButtonState s;
  for (;;) {
    const bool took = read_buttons_event(s);
    s.buttons &= kMenuMaskBits;
    if (menu_accept(r, s.buttons, s.time)) return s;
    if (!took) host_delay(ms_until_due(r, s.buttons, s.time));
  }
}

bool menu_next_reading_by(MenuReader& r, uint32_t deadline_ms, ButtonState& s) {
  for (;;) {
    const bool took = read_buttons_event(s);
    s.buttons &= kMenuMaskBits;
    if (menu_accept(r, s.buttons, s.time)) return true;
    // The reading's own time, in microseconds as it wraps: not positive once
    // the deadline has come.
    const int32_t left_us = static_cast<int32_t>(deadline_ms * 1000u - s.time);
    if (left_us <= 0) return false;
    if (took) continue;
    const uint32_t left = (static_cast<uint32_t>(left_us) + 999) / 1000;
    const uint32_t due = ms_until_due(r, s.buttons, s.time);
    host_delay(due < left ? due : left);
  }
}
