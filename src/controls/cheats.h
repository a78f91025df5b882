// Cheats: the table of ten bytes held fixed in the emulated memory, applied
// before every frame, and the per-game ".cht" file.
#pragma once

#include <cstdint>

struct CheatEntry;

constexpr uint8_t kCheatEmpty = 0;
constexpr uint8_t kCheatEnabled = 1;
constexpr uint8_t kCheatDisabled = 2;  // any other non-zero status is disabled too
constexpr uint16_t kCheatAddressMask = 0x7FFF;
constexpr int kCheatCommentChars = 24;

// Writes the value of every slot whose status is exactly 1 into the memory
// image at its address: that one byte, not its RAM mirrors. Called at the
// start of every frame's input step.
void apply_cheats();

// Empties all ten slots, then fills them in order from the lines of path:
// "status,address,value,comment", status in decimal, address and value in
// hexadecimal. Lines starting with '#', lines with fewer than three commas
// or a field that does not read as its number, and lines of status 0 are
// skipped; lines after the tenth cheat are ignored. Returns 0, also when the
// file cannot be opened (the table is then empty).
int load_cheats(const char* path);
// load_cheats on "<home>/cht/<game>.cht".
int load_game_cheats();
// Writes every non-empty slot as "%d,%x,%x,%s\n" to the game's cheat file,
// which is replaced only once the new one is complete. 0, or 1 when it
// cannot be written.
int save_game_cheats();

// Empties every slot.
void clear_cheats();
// The same on cheats, a table of kCheatCount slots (the cheat screens are
// handed the one they show).
void clear_cheats(CheatEntry* cheats);
// Empties one slot (status 0, address and value 0, no comment).
void clear_cheat(CheatEntry& cheat);
// Clears the slot and fills it; the address is masked with 0x7FFF and at
// most 24 characters of comment are kept.
void set_cheat(CheatEntry& cheat, uint8_t status, uint32_t address, uint8_t value,
               const char* comment);
// The first empty slot, or selected when none is empty.
int cheat_target_slot(int selected);
int cheat_target_slot(const CheatEntry* cheats, int selected);
// Number of empty slots.
int empty_cheat_count();
int empty_cheat_count(const CheatEntry* cheats);
