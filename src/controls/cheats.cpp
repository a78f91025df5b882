// Cheats: the table, its per-frame application and the ".cht" file.
#include "controls/cheats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "controls/app_state.h"
#include "controls/config_file.h"
#include "controls/text_lines.h"
#include "machine/memory.h"

namespace {

// Holds chosen bytes of the emulated memory at fixed values by rewriting them from a table of
// slots shared through app. Loading empties that table, then turns each accepted text line into
// the next slot through set_cheat, which masks the address and cuts the comment. Saving goes the
// other way and writes the slots in use through ConfigWriter. Status 0 marks a free slot
// throughout.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads text as a number in base; false when no digit is read. Trailing
// text is ignored, as the C library's number reading does.
bool read_number(const char* text, int base, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, base);
  return end != text;
}

bool read_unsigned(const char* text, int base, unsigned long& out) {
  char* end = nullptr;
  out = std::strtoul(text, &end, base);
  return end != text;
}

// One line of a cheat file into cheat; false when it is skipped.
bool parse_cheat_line(char* line, CheatEntry& cheat) {
  if (line[0] == '#') return false;
  char* first = std::strchr(line, ',');
  if (!first) return false;
  char* second = std::strchr(first + 1, ',');
  if (!second) return false;
  // The third comma is the last one cut, so the comment may hold commas itself: "1,E000,FF,a,b"
  // gives status 1, address E000, value FF and comment "a,b".
  char* third = std::strchr(second + 1, ',');
  if (!third) return false;
  *first = *second = *third = '\0';
  long status;
  unsigned long address, value;
  if (!read_number(line, 10, status) || !read_unsigned(first + 1, 16, address) ||
      !read_unsigned(second + 1, 16, value) || status == 0)
    return false;
  set_cheat(cheat, static_cast<uint8_t>(status & 0xFF), static_cast<uint32_t>(address & 0xFFFF),
            static_cast<uint8_t>(value & 0xFF), third + 1);
  return true;
}

}  // namespace

void apply_cheats() {
  if (!machine_memory) return;
  for (const CheatEntry& c : app.cheats)
    if (c.status == kCheatEnabled) machine_memory[c.address & kCheatAddressMask] = c.value;
}

void clear_cheat(CheatEntry& cheat) { cheat = CheatEntry{}; }

void clear_cheats() { clear_cheats(app.cheats); }

void clear_cheats(CheatEntry* cheats) {
  for (int i = 0; i < kCheatCount; ++i) clear_cheat(cheats[i]);
}

void set_cheat(CheatEntry& cheat, uint8_t status, uint32_t address, uint8_t value,
               const char* comment) {
  // The slot is wiped before comment is read, so comment must not point into this same slot.
  clear_cheat(cheat);
  cheat.status = status;
  // Bit 15 is dropped: E000 is stored, and later saved, as 6000.
  cheat.address = static_cast<uint16_t>(address & kCheatAddressMask);
  cheat.value = value;
  std::snprintf(cheat.comment, sizeof cheat.comment, "%.*s", kCheatCommentChars,
                comment ? comment : "");
}

int cheat_target_slot(int selected) { return cheat_target_slot(app.cheats, selected); }

int cheat_target_slot(const CheatEntry* cheats, int selected) {
  for (int i = 0; i < kCheatCount; ++i)
    if (cheats[i].status == kCheatEmpty) return i;
  // With a full table the caller's own selection becomes the slot to overwrite.
  return selected;
}

int empty_cheat_count() { return empty_cheat_count(app.cheats); }

int empty_cheat_count(const CheatEntry* cheats) {
  int n = 0;
  for (int i = 0; i < kCheatCount; ++i) n += cheats[i].status == kCheatEmpty;
  return n;
}

int load_cheats(const char* path) {
  clear_cheats();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) return 0;
  TextLine line;
  int filled = 0;
  // A rejected line leaves filled unchanged, so the next line tries the same slot and no gaps
  // arise.
  while (filled < kCheatCount && read_text_line(file.get(), line))
    if (parse_cheat_line(line, app.cheats[filled])) ++filled;
  return 0;
}

int load_game_cheats() {
  char path[kPathSize];
  if (!game_file_path(path, "cht", "cht")) {
    clear_cheats();
    return 0;
  }
  return load_cheats(path);
}

int save_game_cheats() {
  char path[kPathSize];
  if (!game_file_path(path, "cht", "cht")) return 1;
  ConfigWriter out(path);
  if (!out.is_open()) return 1;
  char line[64];
  for (const CheatEntry& c : app.cheats) {
    // Gaps are not recorded: cheats in slots 0 and 3 come back in slots 0 and 1.
    if (c.status == kCheatEmpty) continue;
    int n = std::snprintf(line, sizeof line, "%d,%x,%x,%.*s\n", c.status, c.address, c.value,
                          kCheatCommentChars, c.comment);
    // Leaving before finish() makes the writer drop its temporary file, so the previous cheat file
    // survives.
    if (n < 0 || n >= static_cast<int>(sizeof line)) return 1;
    out.text(line);
  }
  return out.finish();
}
