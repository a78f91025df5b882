// RAM search: finds the addresses whose byte went from one value (in a
// snapshot taken earlier) to another (now), and turns them into cheats.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSearchSize = 0x8000;  // addresses 0x0000-0x7FFF
constexpr int kSearchListed = 10;    // matches kept in the list
constexpr uint8_t kSearchStartValue = 3;
constexpr int kMatchRowChars = 38;  // each of the two match-list rows
constexpr int kMatchesPerRow = 5;

// As made: no snapshot, the three values 3, no matches (the program-start
// state).
struct RamSearch {
  uint8_t snapshot[kSearchSize] = {};
  bool has_snapshot = false;
  uint8_t scan_old = kSearchStartValue;    // the byte in the snapshot
  uint8_t scan_new = kSearchStartValue;    // the byte now
  uint8_t poke_value = kSearchStartValue;  // what "Add Cheat" holds the address at
  int32_t match_count = 0;
  uint16_t matches[kSearchListed] = {};  // the first matches, ascending
};

struct CheatEntry;

// Snapshot := addresses 0x0000-0x7FFF of the memory image.
void ram_search_snapshot(RamSearch& search);
// Counts the addresses where the snapshot holds scan_old and the memory
// holds scan_new, keeping the first ten.
void ram_search_run(RamSearch& search);
// One of the two rows of the match list, exactly 38 characters: "No match"
// (row 0) or blank (row 1) without matches, else five "%04X" addresses
// joined by ','; when there are ten or more, the second row ends with
// " ... (<count>)". size must be at least 39.
void ram_search_match_row(const RamSearch& search, int row, char* out, size_t size);
// Adds the matches as enabled cheats holding poke_value to cheats (the
// table of kCheatCount slots), lowest addresses first, one per empty slot
// (or one into selected_slot when no slot is empty), with the comment
// "Cheat %04X". False, with the table unchanged, when there is no match.
bool add_cheats_from_matches(const RamSearch& search, CheatEntry* cheats, int selected_slot);
