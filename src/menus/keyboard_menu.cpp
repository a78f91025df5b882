// Key-mapping menu: the loop, its twenty-two entries and their drawing,
// picking a key with the on-screen keypad, and the skin choice.
#include "menus/keyboard_menu.h"

#include <cstdio>
#include <cstring>

#include "controls/host.h"
#include "controls/keypad.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/browser/file_kinds.h"
#include "menus/browser/mapping_browser.h"
#include "menus/keymap_edit.h"
#include "menus/menu_loop.h"
#include "shell/shutdown.h"

KeyboardMenu keyboard_menu{{}, kLayerStandard, kKeyboardFirstSelection, false};

namespace {

enum KeyboardEntry : int {
  kEntrySkin = 0,
  kEntryMapping = 1,
  kEntryLoad = 17,
  kEntrySave,
  kEntryHotkeys,
  kEntryReset,
  kEntryBack,
  kEntryCount,
};

struct EntryLayout {
  const char* label;
  int y;
  int button;  // the button a line edits, -1 for none
};

constexpr EntryLayout kEntries[kEntryCount] = {
    {"Skin     :", 5, -1},
    {"Mapping  :", 15, -1},
    {"Up       :", 25, kButtonUp},
    {"Down     :", 35, kButtonDown},
    {"Left     :", 45, kButtonLeft},
    {"Right    :", 55, kButtonRight},
    {"X        :", 65, kButtonX},
    {"A        :", 75, kButtonA},
    {"Y        :", 85, kButtonY},
    {"B        :", 95, kButtonB},
    {"LTrigger :", 105, kButtonLTrigger},
    {"RTrigger :", 115, kButtonRTrigger},
    {"JoyFire  :", 125, kButtonJoyFire},
    {"JoyUp    :", 135, kButtonJoyUp},
    {"JoyDown  :", 145, kButtonJoyDown},
    {"JoyLeft  :", 155, kButtonJoyLeft},
    {"JoyRight :", 165, kButtonJoyRight},
    {"Load Keyboard", 185, -1},
    {"Save Keyboard", 195, -1},
    {"Set Hotkeys", 205, -1},
    {"Reset Keyboard", 215, -1},
    {"Back to Menu", 225, -1},
};

constexpr int kLabelX = 50;
constexpr int kValueX = 120;
constexpr int kSkinChars = 29;
constexpr int kLayerChars = 20;
constexpr int kKeyChars = 12;
constexpr int kValueBuffer = 40;
constexpr int kMessageX = 220, kMessageY = 80;
// Where the keypad box goes over this menu, from the screen's corner.
constexpr int kKeypadDx = -10, kKeypadDy = -50;
constexpr uint32_t kLow16 = 0xFFFF;

enum class Outcome { stay, leave_applying, leave_dropping };

// The answers of keypad_select that are not characters.
constexpr int kKeypadAnswerSelect = 1;
constexpr int kKeypadAnswerStart = 2;
constexpr int kKeypadFirstCharacter = 3;

bool is_button_line(int entry) {
  return entry >= kKeyboardFirstButtonLine && entry <= kKeyboardLastButtonLine;
}

void fill_edit() { keyboard_menu.edit = key_map; }

void apply_edit() {
  propagate_layer_shifts(keyboard_menu.edit);
  key_map = keyboard_menu.edit;
}

int32_t& selected_entry() {
  KeyboardMenu& k = keyboard_menu;
  return k.edit.layer[k.layer][kEntries[k.selection].button];
}

// The current skin's name up to its first '/', at most kSkinChars
// characters; empty while no skin is picked.
void skin_text(char* out, size_t size) {
  const KeypadSkins& s = keypad_skins;
  out[0] = '\0';
  if (s.current < 0 || s.current >= s.count || s.names[s.current] == nullptr) return;
  const char* name = s.names[s.current];
  const char* slash = std::strchr(name, '/');
  int len = slash != nullptr ? static_cast<int>(slash - name) : static_cast<int>(std::strlen(name));
  if (len > kSkinChars) len = kSkinChars;
  std::snprintf(out, size, "%.*s", len, name);
}

// Previous (-1) or next (+1) skin with wrap-around, loaded at once. A skin
// that cannot be loaded ends the program, as at start-up.
void step_skin(int direction) {
  KeypadSkins& s = keypad_skins;
  if (s.count <= 0) return;
  const int from = s.current >= 0 && s.current < s.count ? s.current : 0;
  s.current = direction > 0 ? (from + 1) % s.count : (from + s.count - 1) % s.count;
  if (reload_keypad_skin() != 0) quit_program(1);
}

void message(const char* text, uint16_t colour) {
  draw_keyboard_menu();
  show_message_at(kMessageX, kMessageY, text, colour);
}

// A message in red over the menu for one second, with the action done
// while it shows.
void announce_and_do(const char* text, void (*action)()) {
  draw_keyboard_menu();
  draw_text(kMessageX, kMessageY, text, menu_red());
  present_screen();
  action();
  host_delay(kStatusMessageMs);
}

void change_layer(int direction) {
  KeyboardMenu& k = keyboard_menu;
  k.layer = step_key_layer(k.layer, direction);
  propagate_layer_shifts(k.edit);
}

// Acts on the highlighted entry: direction -1 (LEFT), +1 (RIGHT) or 0 (a
// press).
Outcome change_entry(int direction, MenuRepeat& repeat) {
  KeyboardMenu& k = keyboard_menu;
  const int down_or_up = direction > 0 ? 1 : -1;
  if (is_button_line(k.selection)) {
    if (direction != 0) selected_entry() = step_key_value(selected_entry(), direction);
    return Outcome::stay;
  }
  switch (k.selection) {
    case kEntrySkin:
      step_skin(down_or_up);
      break;
    case kEntryMapping:
      change_layer(down_or_up);
      break;
    case kEntryLoad: {
      const int r = mapping_file_browser(kKindKeyMap);
      fill_edit();
      k.layer = kLayerStandard;
      const StatusText t = load_result_text(r);
      if (t.text != nullptr) message(t.text, t.colour);
      repeat.last = 0;
      break;
    }
    case kEntrySave: {
      apply_edit();
      const StatusText t = save_result_text(save_game_key_map());
      message(t.text, t.colour);
      break;
    }
    case kEntryHotkeys:
      announce_and_do("Set Hotkeys !", restore_hotkeys);
      fill_edit();
      break;
    case kEntryReset:
      announce_and_do("Reset Keyboard !", reset_key_map);
      fill_edit();
      break;
    default:
      return Outcome::leave_applying;
  }
  return Outcome::stay;
}

// A reading while the keypad is shown: the keypad takes it.
void pick_with_keypad(uint32_t mask) {
  KeyboardMenu& k = keyboard_menu;
  const int answer = keypad_select(mask);
  if (answer == kKeypadAnswerSelect || answer == kKeypadAnswerStart) {
    wait_buttons_released();
    k.keypad_pick = false;
  } else if (answer >= kKeypadFirstCharacter) {
    const int32_t code = key_code_for_char(answer);
    if (code >= 0 && is_button_line(k.selection)) selected_entry() = code;
  }
}

Outcome handle(uint32_t m, MenuRepeat& repeat) {
  KeyboardMenu& k = keyboard_menu;
  if (m & kMaskLTrigger) {
    change_layer(-1);
    wait_buttons_released();
  } else if (m & kMaskRTrigger) {
    change_layer(1);
    wait_buttons_released();
  } else if (m == kMaskLeft) {
    return change_entry(-1, repeat);
  } else if (m == kMaskRight) {
    return change_entry(1, repeat);
  } else if (m == kMaskB || m == kMaskX) {
    return change_entry(0, repeat);
  } else if (m & kMaskUp) {
    k.selection = k.selection == 0 ? kEntryCount - 1 : k.selection - 1;
  } else if (m & kMaskDown) {
    k.selection = k.selection == kEntryCount - 1 ? 0 : k.selection + 1;
  } else if (m & kMaskA) {
    return Outcome::leave_dropping;
  } else if (m & kMaskSelect) {
    return Outcome::leave_applying;
  } else if (m & kMaskStart) {
    if (!is_button_line(k.selection)) k.selection = kKeyboardFirstButtonLine;
    k.keypad_pick = true;
  }
  return Outcome::stay;
}

// Reads until the mask differs from the last handled one or more than
// kMenuRepeatUs have passed since it: an unchanged mask, none included, is
// handled again every 150 ms (the keypad needs those readings too).
uint32_t next_reading(MenuRepeat& repeat) {
  ButtonState s;
  uint32_t m;
  do {
    read_buttons(s);
    m = s.buttons & kLow16;
  } while (m == repeat.last && s.time - repeat.last_time <= kMenuRepeatUs);
  repeat.last = m;
  repeat.last_time = s.time;
  return m;
}

}  // namespace

int keyboard_line_button(int entry) {
  return entry >= 0 && entry < kEntryCount ? kEntries[entry].button : -1;
}

void draw_keyboard_menu() {
  const KeyboardMenu& k = keyboard_menu;
  draw_help_background();
  for (int i = 0; i < kEntryCount; ++i) {
    const EntryLayout& entry = kEntries[i];
    uint16_t colour = menu_grey();
    if (i == k.selection)
      colour = menu_cyan();
    else if (i == kEntryMapping)
      colour = menu_green();
    draw_text(kLabelX, entry.y, entry.label, colour);
    char value[kValueBuffer];
    if (i == kEntrySkin) {
      skin_text(value, sizeof value);
    } else if (i == kEntryMapping) {
      std::snprintf(value, sizeof value, "%s", key_layer_name(k.layer));
      pad_text(value, kLayerChars);
    } else if (entry.button >= 0) {
      key_value_text(k.edit.layer[k.layer][entry.button], value, sizeof value);
      pad_text(value, kKeyChars);
    } else {
      continue;
    }
    draw_text(kValueX, entry.y, value, colour);
  }
  draw_game_header();
}

int run_keyboard_menu() {
  KeyboardMenu& k = keyboard_menu;
  wait_buttons_released();
  fill_edit();
  if (k.layer < 0 || k.layer >= kLayerCount) k.layer = kLayerStandard;
  k.keypad_pick = false;
  MenuRepeat repeat;
  for (;;) {
    draw_keyboard_menu();
    if (k.keypad_pick) {
      set_keypad_offset(kKeypadDx, kKeypadDy);
      draw_keypad();
    }
    present_screen();
    const uint32_t m = next_reading(repeat);
    if (k.keypad_pick) {
      pick_with_keypad(m);
      continue;
    }
    switch (handle(m, repeat)) {
      case Outcome::stay:
        break;
      case Outcome::leave_applying:
        apply_edit();
        wait_buttons_released();
        return 1;
      case Outcome::leave_dropping:
        wait_buttons_released();
        return 1;
    }
  }
}
