// Key mapping: button events through the active KeyMap into the active
// controller word or the emulator commands, and the ".kbd" file.
#include "controls/keymap.h"

#include "controls/app_state.h"
#include "controls/commands.h"
#include "controls/config_file.h"
#include "controls/front_end.h"
#include "controls/keypad.h"
#include "controls/time_travel.h"
#include "machine/memory.h"

// Rows by button: standard, L layer, R layer.
const KeyMap kDefaultKeyMap{{
    // UP RIGHT DOWN LEFT  Y   B   X   A  SEL STA  LT  RT  JF  JU  JR  JD  JL
    {0, 2, 1, 3, 11, 13, 12, 10, -1, -1, -2, -3, 12, 14, 17, 15, 16},
    {14, 17, 15, 16, 24, 23, 25, 21, -1, -1, -2, -3, 12, 0, 2, 1, 3},
    {14, 17, 15, 16, 4, 13, 27, 5, -1, -1, -2, -3, 12, 32, 28, 31, 29},
}};
// R + d-pad up and down record and rewind: before them they gave "0" and
// "1", which L + d-pad up and down give as well.

KeyMap key_map = kDefaultKeyMap;

namespace {

bool layer_l = false;
bool layer_r = false;
// -1 until a button is first pressed, so a release without a press sends
// nothing.
int32_t remembered[kButtonCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1};

constexpr std::string_view kLayerPrefix[kLayerCount] = {"", "L_", "R_"};

constexpr uint16_t kKeypadField = 0x000F;
constexpr uint16_t kKeypadNone = 15;

// Controller word bit of each direction and fire key (codes 12..17).
constexpr uint16_t kKeyBits[] = {
    1u << 6,   // FIRE1
    1u << 14,  // FIRE2
    1u << 8,   // UP
    1u << 10,  // DOWN
    1u << 11,  // LEFT
    1u << 9,   // RIGHT
};

// Keypad field value of the keypad keys (codes 0..11, 19, 20).
int keypad_index(int32_t code) {
  if (code <= kKeyPound) return code;
  return code == kKeyUser1 ? 12 : 13;
}

uint16_t& active_word() { return controllers.word[app.settings.active_joystick != 0 ? 1 : 0]; }

void store_key_map_entry(void* context, std::string_view key, int32_t value) {
  KeyMap& map = *static_cast<KeyMap*>(context);
  for (int layer = 0; layer < kLayerCount; ++layer)
    for (int b = 0; b < kButtonCount; ++b)
      if (config_key_equals(key, kLayerPrefix[layer], kButtonNames[b])) {
        map.layer[layer][b] = value;
        return;
      }
}

}  // namespace

std::string_view key_code_name(int32_t code) {
  if (code < 0 || code >= kKeyCodeCount) return {};
  return kKeyCodeNames[code].name;
}

int32_t key_code_for_char(int32_t character) {
  for (const KeyCodeChar& k : kKeyCodeChars)
    if (k.character >= 0 && k.character == character) return k.code;
  return -1;
}

void key_event(int32_t code, bool pressed) {
  if (code < 0 || code > kLastCommand) return;
  if (code == kCommandRewind) {
    rewind_button(pressed);
    return;
  }
  if (code >= kFirstCommand) {
    if (pressed) run_command(code);
    return;
  }
  uint16_t& word = active_word();
  if (code == kKeyReset) {
    word = 0xFFFF;
  } else if (code >= kKeyFire1 && code <= kKeyRight) {
    uint16_t bit = kKeyBits[code - kKeyFire1];
    word = pressed ? static_cast<uint16_t>(word & ~bit) : static_cast<uint16_t>(word | bit);
  } else {
    uint16_t field = static_cast<uint16_t>(keypad_index(code));
    if (pressed)
      word = static_cast<uint16_t>((word & ~kKeypadField) | field);
    else if ((word & kKeypadField) == field)
      word = static_cast<uint16_t>(word | kKeypadNone);
  }
}

void button_event(int index, bool pressed) {
  if (index < 0 || index >= kButtonCount) return;
  // The d-pad uses the stick's rows unless the swap is on.
  if (!app.settings.reverse_analog) {
    if (index >= kButtonJoyUp)
      index -= kButtonJoyUp;
    else if (index <= kButtonLeft)
      index += kButtonJoyUp;
  }
  if (index == kButtonStart) {
    if (pressed) keypad_step();
    return;
  }
  if (index == kButtonSelect) {
    if (pressed) {
      open_main_menu();
      reset_input_state();
    }
    return;
  }
  int32_t c = key_map.layer[kLayerStandard][index];
  if (c == kLayerShiftL) {
    layer_l = pressed;
    layer_r = false;
  } else if (c == kLayerShiftR) {
    layer_r = pressed;
    layer_l = false;
  } else if (c >= 0) {
    if (pressed) {
      int32_t code = layer_l   ? key_map.layer[kLayerL][index]
                     : layer_r ? key_map.layer[kLayerR][index]
                               : c;
      remembered[index] = code;
      key_event(code, true);
    } else {
      key_event(remembered[index], false);
    }
  }
}

void reset_key_map() { key_map = kDefaultKeyMap; }

void restore_hotkeys() {
  for (int layer = 0; layer < kLayerCount; ++layer)
    for (int b = 0; b < kButtonCount; ++b) {
      int32_t d = kDefaultKeyMap.layer[layer][b];
      if (d >= kFirstCommand && d <= kLastCommand) key_map.layer[layer][b] = d;
    }
}

int save_key_map(const char* path) {
  ConfigWriter out(path);
  if (!out.is_open()) return 1;
  char name[16];
  for (int layer = 0; layer < kLayerCount; ++layer)
    for (int b = 0; b < kButtonCount; ++b) {
      std::snprintf(name, sizeof name, "%.*s%.*s", static_cast<int>(kLayerPrefix[layer].size()),
                    kLayerPrefix[layer].data(), static_cast<int>(kButtonNames[b].size()),
                    kButtonNames[b].data());
      out.line(name, key_map.layer[layer][b]);
    }
  return out.finish();
}

int load_key_map(const char* path) {
  KeyMap working = kDefaultKeyMap;
  bool opened = read_config_file(path, store_key_map_entry, &working);
  if (opened) key_map = working;
  clear_key_layers();
  return opened ? 0 : 1;
}

int save_game_key_map() {
  char path[kPathSize];
  if (!game_file_path(path, "kbd", "kbd")) return 1;
  return save_key_map(path);
}

int load_game_key_map() {
  char path[kPathSize];
  if (!game_file_path(path, "kbd", "kbd") || !file_exists(path)) return 0;
  return load_key_map(path);
}

bool key_layer_l() { return layer_l; }
bool key_layer_r() { return layer_r; }

void clear_key_layers() {
  layer_l = false;
  layer_r = false;
}

void init_key_mapping() {
  clear_key_layers();
  for (int32_t& r : remembered) r = -1;
}
