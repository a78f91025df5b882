// Button input: the held mask, readings, the menus' waits and the
// per-frame step that turns changes of the mask into ordered press and
// release events.
#include "controls/buttons.h"

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "controls/commands.h"
#include "controls/front_end.h"
#include "controls/host.h"
#include "controls/keymap.h"
#include "controls/keypad.h"
#include "machine/memory.h"

namespace {

// Reader state.
uint32_t held_mask = 0;
uint32_t last_reported = 0;

// Per-frame state.
struct FrameInput {
  ButtonState previous;
  bool pressed[kEdgeButtonCount];
  bool released[kEdgeButtonCount];
  bool held_back[kEdgeButtonCount];  // pressed in the frame its release was delivered
  bool release_pending;
  bool menu_request;
  int32_t autofire_time;  // microseconds of the last autofire toggle
};

FrameInput frame{{}, {}, {}, {}, false, true, -1};

void clear_edges() {
  for (int i = 0; i < kEdgeButtonCount; ++i) {
    frame.pressed[i] = false;
    frame.released[i] = false;
    frame.held_back[i] = false;
  }
}

// Interval between two autofire toggles. A period below 0 (only a file can
// hold one) counts as period 0, one toggle per second.
int64_t autofire_interval(int32_t period) {
  int64_t divisor = period < 0 ? 1 : static_cast<int64_t>(period) + 1;
  return 1000000 / divisor;
}

void run_autofire(const ButtonState& now) {
  Settings& s = app.settings;
  if (!s.auto_fire) return;
  int32_t d = static_cast<int32_t>(now.time - static_cast<uint32_t>(frame.autofire_time));
  if (d < 0 || d > autofire_interval(s.auto_fire_period)) {
    // The phase says whether autofire holds the fire key: it flips first and
    // the key follows it, so set_autofire can release a held key.
    frame.autofire_time = static_cast<int32_t>(now.time);
    int32_t& phase = app.counters.auto_fire_phase;
    phase = !phase;
    key_event(autofire_key(), phase != 0);
  }
}

}  // namespace

uint32_t button_bit_for_key(uint16_t code) {
  if (code == 0) return 0;
  for (int i = 0; i < kEdgeButtonCount; ++i)
    if (kButtonKeyCodes[i] == code) return button_bit(i);
  return 0;
}

bool read_buttons_event(ButtonState& state) {
  state.time = button_time_now();
  HostEvent event;
  const bool took = host_next_event(event);
  if (took) {
    uint32_t bit = button_bit_for_key(event.code);
    if (event.type == HostEventType::key_down)
      held_mask |= bit;
    else if (event.type == HostEventType::key_up)
      held_mask &= ~bit;
    last_reported = held_mask;
  }
  state.buttons = last_reported;
  return took;
}

bool read_buttons(ButtonState& state) {
  read_buttons_event(state);
  return state.buttons != 0;
}

void wait_button_press(ButtonState& state) {
  for (;;) {
    const bool took = read_buttons_event(state);
    if (state.buttons != 0) return;
    if (!took) host_delay(kButtonWaitSleepMs);
  }
}

void wait_buttons_released() {
  ButtonState state;
  for (;;) {
    const bool took = read_buttons_event(state);
    if (state.buttons == 0) return;
    if (!took) host_delay(kButtonWaitSleepMs);
  }
}

void reset_input_state() {
  controllers.word[0] = 0xFFFF;
  controllers.word[1] = 0xFFFF;
  clear_edges();
  clear_key_layers();
}

void init_input() {
  held_mask = 0;
  last_reported = 0;
  frame = FrameInput{{}, {}, {}, {}, false, true, -1};
}

void skip_start_menu() { frame.menu_request = false; }

int poll_frame_input() {
  // 1. The main menu over the very first frame.
  if (frame.menu_request) {
    ButtonState discard;
    read_buttons(discard);
    frame.release_pending = false;
    clear_edges();
    frame.menu_request = false;
    read_buttons(frame.previous);
    open_main_menu();
    controllers.word[0] = 0xFFFF;
    controllers.word[1] = 0xFFFF;
    clear_edges();
    clear_key_layers();
    return 0;
  }

  // 2. Cheats, 3. the keypad takes the whole frame while it is shown.
  apply_cheats();
  if (keypad_shown()) return keypad_step();

  // 4. Presses held back last frame, then the releases seen last frame,
  // delivered before this frame's reading.
  bool released_now[kEdgeButtonCount] = {};
  for (int i = 0; i < kEdgeButtonCount; ++i) {
    if (!frame.held_back[i]) continue;
    frame.held_back[i] = false;
    button_event(i, true);
  }
  if (frame.release_pending) {
    frame.release_pending = false;
    for (int i = 0; i < kEdgeButtonCount; ++i) {
      if (!frame.released[i]) continue;
      frame.released[i] = false;
      frame.pressed[i] = false;
      released_now[i] = true;
      button_event(i, false);
    }
  }

  // 5. Reading, 6. autofire.
  ButtonState now;
  read_buttons(now);
  run_autofire(now);

  // 7. Edges against the previous frame's reading.
  for (int i = 0; i < kEdgeButtonCount; ++i) {
    uint32_t bit = button_bit(i);
    bool is_down = now.buttons & bit;
    bool was_down = frame.previous.buttons & bit;
    if (is_down && !was_down) {
      frame.pressed[i] = true;
    } else if (!is_down && was_down) {
      frame.released[i] = true;
      frame.pressed[i] = false;
    }
  }
  frame.previous = now;

  // 8. Presses, in button order. A button whose release was delivered in
  // this very frame is pressed in the next: the game, which reads the
  // controllers once a frame, would otherwise never see it up, and the
  // second of two quick taps would vanish into the first.
  for (int i = 0; i < kEdgeButtonCount; ++i) {
    if (!frame.pressed[i]) continue;
    frame.pressed[i] = false;
    frame.release_pending = false;
    if (released_now[i])
      frame.held_back[i] = true;
    else
      button_event(i, true);
  }

  // 9. Releases wait for the next frame.
  for (int i = 0; i < kEdgeButtonCount; ++i) {
    if (frame.released[i]) {
      frame.release_pending = true;
      break;
    }
  }
  return 0;
}

uint32_t button_time_now() { return host_ticks() * 1000u; }
