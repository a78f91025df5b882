// The main menu's sixteen entries (label, row, colour when not
// highlighted, value, step and action: main_menu.cpp) and their layout.
#pragma once

#include <cstdint>

#include "controls/app_state.h"
#include "menus/main_menu.h"
#include "menus/menu_table.h"

// The records the main menu works on.
struct MainMenuContext {
  AppState& app;
  int& slot;  // the selected save slot, 0..4
  CheatMemory& cheats;
  EditorContext& editor;
};

using MainMenuEntry = MenuEntry<MainMenuContext>;

// Rows 10 pixels apart, with a gap of 10 more after the volume, the slot
// entries, help, the loaders, the sub-menus and "Back to Coleco".
constexpr int kMainMenuRows[kMainMenuEntryCount] = {15,  25,  45,  55,  65,  85,  105, 115,
                                                    135, 145, 155, 165, 175, 195, 205, 225};
extern const MainMenuEntry kMainMenuEntries[kMainMenuEntryCount];
extern const MenuTable<MainMenuContext> kMainMenu;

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
