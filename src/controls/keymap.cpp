#include "controls/keymap.h"

const KeyMap kDefaultKeyMap{};
KeyMap key_map{};
std::string_view key_code_name(int32_t) { return {}; }
int32_t key_code_for_char(int32_t) { return -1; }
void button_event(int, bool) {}
void key_event(int32_t, bool) {}
void reset_key_map() {}
void restore_hotkeys() {}
int save_key_map(const char*) { return 1; }
int load_key_map(const char*) { return 1; }
int save_game_key_map() { return 1; }
int load_game_key_map() { return 0; }
bool key_layer_l() { return false; }
bool key_layer_r() { return false; }
void clear_key_layers() {}
void init_key_mapping() {}
