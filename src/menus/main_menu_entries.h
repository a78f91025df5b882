// The main menu's sixteen entries: label, row, colour when not highlighted,
// the value shown beside it and what the entry does.
#pragma once

#include <cstdint>

#include "menus/main_menu.h"

enum class MainAction : uint8_t {
  screenshot,
  volume,
  load_slot,
  save_slot,
  delete_slot,
  help,
  load_state,
  load_rom,
  comment,
  cheats,
  keyboard,
  joystick,
  settings,
  reset,
  back,
  exit,
};

enum class LabelColour : uint8_t { grey, green, red };
enum class EntryValue : uint8_t { none, screenshot_index, volume };

struct MainMenuEntry {
  const char* label;
  int y;
  LabelColour colour;
  EntryValue value;
  MainAction action;
};

// Rows 10 pixels apart, with a gap of 10 more after the volume, the slot
// entries, help, the loaders, the sub-menus and "Back to Coleco".
constexpr MainMenuEntry kMainMenuEntries[kMainMenuEntryCount] = {
    {"Save Screenshot :", 15, LabelColour::grey, EntryValue::screenshot_index,
     MainAction::screenshot},
    {"Volume          :", 25, LabelColour::grey, EntryValue::volume, MainAction::volume},
    {"Load Slot", 45, LabelColour::grey, EntryValue::none, MainAction::load_slot},
    {"Save Slot", 55, LabelColour::grey, EntryValue::none, MainAction::save_slot},
    {"Delete Slot", 65, LabelColour::grey, EntryValue::none, MainAction::delete_slot},
    {"Help", 85, LabelColour::green, EntryValue::none, MainAction::help},
    {"Load State", 105, LabelColour::grey, EntryValue::none, MainAction::load_state},
    {"Load Rom", 115, LabelColour::grey, EntryValue::none, MainAction::load_rom},
    // Drawn as "View comment" or "New comment" after the comment file.
    {"Comments", 135, LabelColour::grey, EntryValue::none, MainAction::comment},
    {"Cheats", 145, LabelColour::grey, EntryValue::none, MainAction::cheats},
    {"Keyboard", 155, LabelColour::grey, EntryValue::none, MainAction::keyboard},
    {"Joystick", 165, LabelColour::grey, EntryValue::none, MainAction::joystick},
    {"Settings", 175, LabelColour::grey, EntryValue::none, MainAction::settings},
    {"Reset Coleco", 195, LabelColour::grey, EntryValue::none, MainAction::reset},
    {"Back to Coleco", 205, LabelColour::grey, EntryValue::none, MainAction::back},
    {"Exit", 225, LabelColour::red, EntryValue::none, MainAction::exit},
};
static_assert(kMainMenuEntries[kMainMenuFirstEntry].action == MainAction::load_rom,
              "the first opening highlights Load Rom");

constexpr const char* kCommentLabelExisting = "View comment";
constexpr const char* kCommentLabelNew = "New comment";

// Layout beside the labels.
constexpr int kMainLabelX = 50;
constexpr int kMainValueX = 160;
constexpr int kMainValueChars = 4;
constexpr int kSlotLineX = 160;
constexpr int kSlotLineY = 35;  // slot k at kSlotLineY + 10 k
constexpr int kSlotLineStep = 10;
constexpr int kSlotLineChars = 32;
constexpr int kSlotThumbX = 220;
constexpr int kSlotThumbY = 125;
constexpr int kConfirmX = 130, kConfirmY = 110;
