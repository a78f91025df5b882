// Key mapping: handheld button events into ColecoVision controller input
// and emulator commands, through a three-layer editable table kept per
// game in a ".kbd" file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "controls/buttons.h"

// ColecoVision key codes 0..20 change the active controller word; 21..32
// are emulator commands (31 and 32 came later: files written before them
// never hold them and keep their meaning).
enum KeyCode : int32_t {
  kKeyStar = 10,
  kKeyPound = 11,
  kKeyFire1 = 12,
  kKeyFire2 = 13,
  kKeyUp = 14,
  kKeyDown = 15,
  kKeyLeft = 16,
  kKeyRight = 17,
  kKeyReset = 18,
  kKeyUser1 = 19,
  kKeyUser2 = 20,
  kCommandFps = 21,
  kCommandJoy = 22,
  kCommandRender = 23,
  kCommandLoad = 24,
  kCommandSave = 25,
  kCommandReset = 26,
  kCommandAutofire = 27,
  kCommandIncFire = 28,
  kCommandDecFire = 29,
  kCommandScreen = 30,
  kCommandRewind = 31,  // held: steps back through the last seconds
  kCommandRecord = 32,  // starts or stops recording a replay
};

constexpr int32_t kFirstCommand = 21;
constexpr int32_t kLastCommand = 32;
constexpr int32_t kUnassigned = -1;
constexpr int32_t kLayerShiftL = -2;
constexpr int32_t kLayerShiftR = -3;

struct KeyCodeName {
  int32_t code;
  std::string_view name;
};
struct KeyCodeChar {
  int32_t code;
  int32_t character;  // -1 for none
};

constexpr int kKeyCodeCount = 33;
constexpr int kControllerKeyCount = 21;

constexpr std::array<KeyCodeName, kKeyCodeCount> kKeyCodeNames{{
    {0, "0"},         {1, "1"},         {2, "2"},           {3, "3"},          {4, "4"},
    {5, "5"},         {6, "6"},         {7, "7"},           {8, "8"},          {9, "9"},
    {10, "*"},        {11, "POUND"},    {12, "FIRE1"},      {13, "FIRE2"},     {14, "UP"},
    {15, "DOWN"},     {16, "LEFT"},     {17, "RIGHT"},      {18, "RESET"},     {19, "USER1"},
    {20, "USER2"},    {21, "C_FPS"},    {22, "C_JOY"},      {23, "C_RENDER"},  {24, "C_LOAD"},
    {25, "C_SAVE"},   {26, "C_RESET"},  {27, "C_AUTOFIRE"}, {28, "C_INCFIRE"}, {29, "C_DECFIRE"},
    {30, "C_SCREEN"}, {31, "C_REWIND"}, {32, "C_RECORD"},
}};

constexpr std::array<KeyCodeChar, kControllerKeyCount> kKeyCodeChars{{
    {0, '0'}, {1, '1'}, {2, '2'}, {3, '3'},  {4, '4'},  {5, '5'}, {6, '6'},
    {7, '7'}, {8, '8'}, {9, '9'}, {10, '*'}, {11, '$'}, {12, -1}, {13, -1},
    {14, -1}, {15, -1}, {16, -1}, {17, -1},  {18, -1},  {19, -1}, {20, -1},
}};

// Name of a key code for the keyboard menu; "" outside 0..32.
std::string_view key_code_name(int32_t code);
// Key code typed by an on-screen keypad character ('0'..'9', '*', '$'),
// -1 when the character stands for no ColecoVision key.
int32_t key_code_for_char(int32_t character);

enum KeyLayer : int { kLayerStandard = 0, kLayerL = 1, kLayerR = 2 };
constexpr int kLayerCount = 3;
constexpr int kKeyMapEntryCount = kLayerCount * kButtonCount;  // 51

// Entry values: a key code 0..30, kUnassigned, kLayerShiftL or kLayerShiftR;
// any other value is kept and does nothing.
struct KeyMap {
  int32_t layer[kLayerCount][kButtonCount];
};

extern const KeyMap kDefaultKeyMap;
extern KeyMap key_map;  // the active mapping

// Handheld button press or release (index 0..16) from the per-frame step.
void button_event(int index, bool pressed);
// ColecoVision key (0..20) on the active controller word, or command (21..32,
// press only, but for the rewind, which acts while held).
void key_event(int32_t code, bool pressed);

void reset_key_map();
// Puts back the default value of every entry whose default is a command.
void restore_hotkeys();
// 0 on success, 1 when the file cannot be written.
int save_key_map(const char* path);
// 0 on success, 1 when the file cannot be opened (the mapping is unchanged).
int load_key_map(const char* path);
int save_game_key_map();
// Loads the current game's ".kbd" file when it exists; 0, or 1 when it
// exists but cannot be read.
int load_game_key_map();

// Layer flags: the L or R layer is in force.
bool key_layer_l();
bool key_layer_r();
void clear_key_layers();
// Layer flags off and no remembered keys (program start; tests).
void init_key_mapping();
