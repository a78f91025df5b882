// Scripted-run hook for checks of a built program on another machine (the
// handheld's archive under an emulator): with CVEMU_MENU_SHOT=FILE in the
// environment, the first opening of the main menu draws it, writes the
// screen to FILE as a PNG and ends the program the orderly way (status 0).
// Without the variable nothing changes; no user setting reaches it.
#pragma once

// True when CVEMU_MENU_SHOT names a file.
bool menu_shot_requested();
// Draws the main menu, writes the shot and ends the program (status 0, or
// 1 when the file could not be written).
[[noreturn]] void take_menu_shot_and_quit();
