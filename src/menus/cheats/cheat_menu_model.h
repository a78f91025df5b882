// The cheat menu's model: its items and their places, the selected item and
// slot, the texts and colours of every row, the messages, and what each
// accepted button reading does. The screen loop draws from these, shows
// the messages and carries out the steps that open other screens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "menus/cheats/cheat_import.h"
#include "menus/cheats/ram_search.h"
#include "menus/menu_reader.h"

struct ButtonState;
struct CheatEntry;
struct EditorContext;

struct TextColour {
  uint8_t r, g, b;
};
constexpr TextColour kTextGrey{128, 128, 128};
constexpr TextColour kTextCyan{0, 255, 255};
constexpr TextColour kTextYellow{255, 255, 0};
constexpr TextColour kTextPink{255, 0, 128};
constexpr TextColour kTextRed{255, 0, 0};

enum CheatMenuItem : int {
  kCheatItemScanOld = 0,
  kCheatItemScanNew,
  kCheatItemPokeValue,
  kCheatItemAddCheat,
  kCheatItemSaveRam,
  kCheatItemEnable,
  kCheatItemAll,
  kCheatItemValue,
  kCheatItemImport,
  kCheatItemEdit,
  kCheatItemDelete,
  kCheatItemLoad,
  kCheatItemSave,
  kCheatItemReset,
  kCheatItemBack,
};
constexpr int kCheatMenuItemCount = 15;

struct CheatMenuRow {
  const char* label;
  int y;
};
constexpr CheatMenuRow kCheatMenuRows[kCheatMenuItemCount] = {
    {"Scan Old   :", 15}, {"Scan New   :", 25}, {"Poke Value :", 35},  {"Add Cheat  :", 45},
    {"Save RAM", 55},     {"Enable : ", 75},    {"All    : ", 85},     {"Value  : ", 95},
    {"Import : ", 105},   {"Edit   : ", 115},   {"Delete : ", 135},    {"Load cheat", 185},
    {"Save cheat", 195},  {"Reset cheat", 205}, {"Back to Menu", 225},
};
constexpr int kCheatLabelX = 50;
constexpr int kCheatValueX = 130;    // values, match list and slot rows
constexpr int kCheatMatchRowY = 45;  // the match list's two rows, 10 apart
constexpr int kCheatSlotRowY = 65;   // the ten slot rows, 10 apart
constexpr int kCheatRowHeight = 10;
constexpr int kCheatSlotRowChars = 36;

enum class CheatMessage : uint8_t {
  none,
  file_loaded,
  cant_load,
  file_saved,
  cant_save,
  ram_saved,
  cheat_empty,
  cheats_empty,
  no_address,
  reset_cheat,
};
struct CheatMessageText {
  const char* text;
  int x, y;
  TextColour colour;
};
// Drawn over the redrawn menu, presented, then one second of sleep.
const CheatMessageText& cheat_message_text(CheatMessage message);

enum class CheatMenuAction : uint8_t {
  none,
  message,        // show the message
  reset_cheats,   // show the message, then clear_cheats()
  import_viewer,  // run the cheat list viewer
  edit_list,      // edit the cheat list file, then import_list_discard()
  load_file,      // the file browser for cheat files, then cheat_load_message
  keyboard_menu,  // the keyboard mapping menu, then leave
  leave,          // wait for release, blank the screen, return
  quit,           // end the program
};
struct CheatMenuStep {
  CheatMenuAction action;
  CheatMessage message;
};

// As made: "Load cheat" selected, slot 0 (the menu's first opening).
struct CheatMenuState {
  int item = kCheatItemLoad;           // 0..14
  int slot = 0;                        // 0..9, the slot that Enable, Value and Delete act on
  MenuReader reader{ReadMode::press};  // press: a held mask again after 150 ms
};

// What the cheat screens keep across openings for the whole run: the
// menu's selections, the RAM search (leaving the menu and loading other
// games keep its snapshot and values) and the cheat list read from file.
// As made it is the program-start state.
struct CheatMemory {
  CheatMenuState menu;
  RamSearch search;
  ImportList list;
};

// What the cheat menu, its list viewer and editor work on, made by the
// screen that opens the menu.
struct CheatContext {
  CheatMemory& memory;
  EditorContext& editor;  // for "Edit", which edits the cheat list file
  CheatEntry* cheats;     // the table of kCheatCount slots the frames apply
  const char* home_dir;   // where the cheat list file "cheat.txt" lives
};

// On every opening, once the buttons are released: the snapshot unless
// there is one, then the search.
void cheat_menu_enter(CheatContext& c);
// Acts on one accepted reading of held buttons.
CheatMenuStep cheat_menu_press(CheatContext& c, uint32_t buttons);
// The message after the cheat file browser: 1 loaded, -1 failed, 0 none.
CheatMessage cheat_load_message(int browser_result);

// Value of items 0..2 ("%02X"); empty for the others.
void cheat_menu_value_text(const CheatContext& c, int item, char* out, size_t size);
// "[X] 7012-05 comment" or "[ ]     -   Empty", exactly 36 characters; size
// must be at least 37.
void cheat_slot_row(const CheatContext& c, int slot, char* out, size_t size);
TextColour cheat_menu_item_colour(const CheatContext& c, int item);
TextColour cheat_slot_colour(const CheatContext& c, int slot);
// START, LTRIGGER and RTRIGGER held together end the program from the
// cheat menu, its viewer and the text editor.
bool is_quit_chord(uint32_t buttons);
