// The cheat menu's screen: drawing the menu from its model, showing its
// messages, and carrying out the steps its buttons ask for.
#pragma once

#include <cstdint>

#include "menus/cheats/cheat_menu_model.h"

// The field the search values ("%02X") are padded to at x = 130.
constexpr int kCheatValueChars = 4;

// Background, the fifteen labels, the search values, the two rows of the
// match list, the ten slot rows and the game header; nothing is presented.
void draw_cheat_menu(const CheatContext& c);
// Redraws the menu, draws the message at its place and colour, presents and
// sleeps one second. Nothing for CheatMessage::none.
void show_cheat_message(const CheatContext& c, CheatMessage message);
// Carries out one step of cheat_menu_press: a message, the reset, the list
// viewer, the editor, the file browser, the keyboard menu, the program's
// end. True when the cheat menu is to be left.
bool carry_out_cheat_step(CheatContext& c, const CheatMenuStep& step);
// Waits for a press to act on (the menu's reader: a held mask again after
// 150 ms) and returns its mask.
uint32_t next_cheat_press(CheatMenuState& menu);
// A model colour as a screen pixel.
uint16_t cheat_text_colour(TextColour colour);
