// On-screen keypad: the selection from a button mask and the in-game
// handler that turns chosen characters into ColecoVision keypad keys.
#include "controls/keypad.h"

#include "controls/buttons.h"
#include "controls/front_end.h"
#include "controls/keymap.h"

KeypadSelection keypad_selection{1, 1, 0, false, 0};
KeypadGame keypad_game{false, false, 0, 0, 0, 0};

namespace {

// A chosen key is held at least this long before it is released.
constexpr uint32_t kKeyHoldMicros = 300000;
// Readings closer together than this are not acted on.
constexpr uint32_t kStepMicros = 150000;

enum KeypadAnswer : int { kAnswerNothing = 0, kAnswerSelect = 1, kAnswerStart = 2 };

constexpr uint32_t kDirections = button_bit(kButtonUp) | button_bit(kButtonRight) |
                                 button_bit(kButtonDown) | button_bit(kButtonLeft);

// The face buttons in the order their cell entries are listed.
constexpr int kFaceButtons[kKeypadFaceCount] = {kButtonY, kButtonA, kButtonX, kButtonB};

bool held(uint32_t mask, int button) { return (mask & button_bit(button)) != 0; }

}  // namespace

int keypad_select(uint32_t mask) {
  KeypadSelection& s = keypad_selection;
  s.column = (held(mask, kButtonLeft) ? 0 : 1) + (held(mask, kButtonRight) ? 1 : 0);
  s.row = (held(mask, kButtonUp) ? 0 : 1) + (held(mask, kButtonDown) ? 1 : 0);
  s.shift = held(mask, kButtonRTrigger);
  int result = kAnswerNothing;
  if (s.last_reading == 0) {
    int face = -1;
    for (int f = 0; f < kKeypadFaceCount && face < 0; ++f)
      if (held(mask, kFaceButtons[f])) face = f;
    if (face >= 0) {
      int set = s.page * 2 + (s.shift ? 1 : 0);
      result = kKeypadChars[set][s.row][s.column][face];
    } else if (held(mask, kButtonLTrigger)) {
      s.page = 1 - s.page;
    } else if (held(mask, kButtonSelect)) {
      result = kAnswerSelect;
    } else if (held(mask, kButtonStart)) {
      result = kAnswerStart;
    }
  }
  s.last_reading = mask & ~(kDirections | button_bit(kButtonRTrigger));
  return result;
}

int keypad_step() {
  KeypadGame& g = keypad_game;
  if (!g.shown) {
    reset_input_state();
    g.shown = true;
    // The START that shows the keypad is seen by it, held or not any more.
    g.held = button_bit(kButtonStart);
    g.pressed = 0;
    keypad_selection.last_reading = button_bit(kButtonStart);
  }
  // Every pending event: a button that went down since the last frame's
  // reading is a press, even when it is up again by now.
  ButtonState now;
  uint32_t seen = 0;
  bool took;
  do {
    took = read_buttons_event(now);
    seen |= now.buttons;
  } while (took);
  // The directions and RTRIGGER only choose what a press picks: their
  // changes wait for the 150 ms step.
  g.pressed |= seen & ~g.held & ~(kDirections | button_bit(kButtonRTrigger));
  g.held = now.buttons;
  // A button let go is no longer waited for, so pressing it again is new.
  keypad_selection.last_reading &= now.buttons;
  if (g.key_pending) {
    if (now.time - g.step_time > kKeyHoldMicros) {
      g.key_pending = false;
      g.step_time = now.time;
      key_event(g.pending_key, false);
    }
    return 0;
  }
  if (g.pressed == 0 && now.time - g.step_time <= kStepMicros) return 0;
  g.step_time = now.time;
  const uint32_t mask = now.buttons | g.pressed;
  g.pressed = 0;
  int answer = keypad_select(mask);
  keypad_selection.last_reading &= now.buttons;  // a tap is over already
  if (answer >= 3) {
    int32_t code = key_code_for_char(answer);
    if (code >= 0) {
      key_event(code, true);
      g.key_pending = true;
      g.pending_key = code;
    }
    return 1;
  }
  if (answer == kAnswerStart || answer == kAnswerSelect) {
    g.shown = false;
    g.key_pending = false;
    if (answer == kAnswerSelect) {
      open_main_menu();
      reset_input_state();
    }
    wait_buttons_released();
  }
  return 0;
}

bool is_keypad_shown() { return keypad_game.shown; }
bool keypad_shown() { return is_keypad_shown(); }

void draw_keypad_overlay(int dx, int dy) {
  set_keypad_offset(dx, dy);
  draw_keypad();
}

void reset_keypad_state() {
  keypad_selection = KeypadSelection{1, 1, 0, false, 0};
  keypad_game = KeypadGame{false, false, 0, 0, 0, 0};
}
