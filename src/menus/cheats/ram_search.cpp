// RAM search over the snapshot and the match list's text.
#include "menus/cheats/ram_search.h"

#include <cstdio>
#include <cstring>

#include "controls/app_state.h"
#include "controls/cheats.h"
#include "machine/memory.h"

RamSearch ram_search{{}, false, kSearchStartValue, kSearchStartValue, kSearchStartValue, 0, {}};

namespace {

bool matches_at(int address) {
  return ram_search.snapshot[address] == ram_search.scan_old &&
         machine_memory[address] == ram_search.scan_new;
}

}  // namespace

void init_ram_search() {
  std::memset(&ram_search, 0, sizeof ram_search);
  ram_search.scan_old = ram_search.scan_new = ram_search.poke_value = kSearchStartValue;
}

void ram_search_snapshot() {
  std::memcpy(ram_search.snapshot, machine_memory, kSearchSize);
  ram_search.has_snapshot = true;
}

void ram_search_run() {
  ram_search.match_count = 0;
  for (int a = 0; a < kSearchSize; ++a) {
    if (!matches_at(a)) continue;
    if (ram_search.match_count < kSearchListed)
      ram_search.matches[ram_search.match_count] = static_cast<uint16_t>(a);
    ++ram_search.match_count;
  }
}

void ram_search_match_row(int row, char* out, size_t size) {
  char text[64] = "";
  int count = ram_search.match_count;
  if (count == 0) {
    if (row == 0) std::snprintf(text, sizeof text, "No match");
  } else {
    int first = row * kMatchesPerRow;
    int last = first + kMatchesPerRow;
    if (last > count) last = count;
    int n = 0;
    for (int i = first; i < last; ++i)
      n += std::snprintf(text + n, sizeof text - n, i == first ? "%04X" : ",%04X",
                         ram_search.matches[i]);
    if (row == 1 && count >= kSearchListed)
      std::snprintf(text + n, sizeof text - n, " ... (%d)", static_cast<int>(count));
  }
  std::snprintf(out, size, "%-*.*s", kMatchRowChars, kMatchRowChars, text);
}

bool add_cheats_from_matches(int selected_slot) {
  if (ram_search.match_count == 0) return false;
  int wanted = empty_cheat_count();
  if (wanted == 0) wanted = 1;
  if (selected_slot < 0 || selected_slot >= kCheatCount) selected_slot = 0;
  char comment[16];
  for (int a = 0; a < kSearchSize && wanted > 0; ++a) {
    if (!matches_at(a)) continue;
    std::snprintf(comment, sizeof comment, "Cheat %04X", a);
    set_cheat(app.cheats[cheat_target_slot(selected_slot)], kCheatEnabled, static_cast<uint32_t>(a),
              ram_search.poke_value, comment);
    --wanted;
  }
  return true;
}
