// RAM search over the snapshot and the match list's text.
#include "menus/cheats/ram_search.h"

#include <cstdio>
#include <cstring>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "machine/memory.h"

namespace {

// Finds addresses by comparing a saved copy of memory with the live memory, so a snapshot has to
// be taken before a search means anything. One test serves both the counting search and the adding
// of cheats, while the row text comes only from the stored count and list.
bool matches_at(const RamSearch& s, int address) {
  return s.snapshot[address] == s.scan_old && machine_memory[address] == s.scan_new;
}

}  // namespace

void ram_search_snapshot(RamSearch& s) {
  std::memcpy(s.snapshot, machine_memory, kSearchSize);
  s.has_snapshot = true;
}

void ram_search_run(RamSearch& s) {
  s.match_count = 0;
  for (int a = 0; a < kSearchSize; ++a) {
    if (!matches_at(s, a)) continue;
    // Matches past the tenth are still counted but not stored, so match_count can exceed the
    // array's size.
    if (s.match_count < kSearchListed) s.matches[s.match_count] = static_cast<uint16_t>(a);
    ++s.match_count;
  }
}

void ram_search_match_row(const RamSearch& s, int row, char* out, size_t size) {
  char text[64] = "";
  int count = s.match_count;
  if (count == 0) {
    if (row == 0) std::snprintf(text, sizeof text, "No match");
  } else {
    int first = row * kMatchesPerRow;
    int last = first + kMatchesPerRow;
    // With 7 matches row 1 covers indices 5 and 6; with 3, last falls below first and the row
    // stays blank.
    if (last > count) last = count;
    int n = 0;
    for (int i = first; i < last; ++i)
      n += std::snprintf(text + n, sizeof text - n, i == first ? "%04X" : ",%04X", s.matches[i]);
    if (row == 1 && count >= kSearchListed)
      std::snprintf(text + n, sizeof text - n, " ... (%d)", static_cast<int>(count));
  }
  std::snprintf(out, size, "%-*.*s", kMatchRowChars, kMatchRowChars, text);
}

bool add_cheats_from_matches(const RamSearch& s, CheatEntry* cheats, int selected_slot) {
  if (s.match_count == 0) return false;
  int wanted = empty_cheat_count(cheats);
  if (wanted == 0) wanted = 1;
  if (selected_slot < 0 || selected_slot >= kCheatCount) selected_slot = 0;
  char comment[16];
  for (int a = 0; a < kSearchSize && wanted > 0; ++a) {
    // Memory is tested again instead of reading the list, so cheats can come from matches beyond
    // the tenth.
    if (!matches_at(s, a)) continue;
    std::snprintf(comment, sizeof comment, "Cheat %04X", a);
    set_cheat(cheats[cheat_target_slot(cheats, selected_slot)], kCheatEnabled,
              static_cast<uint32_t>(a), s.poke_value, comment);
    --wanted;
  }
  return true;
}
