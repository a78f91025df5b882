// The cheat list viewer's model: the lines of the user's cheat list file,
// a cursor and a top line, its keys, and a line turned into a cheat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kImportMaxLines = 8192;
constexpr int kImportRows = 22;     // lines shown at once
constexpr int kImportColumns = 52;  // characters shown of each line
constexpr int kImportPage = 22;     // lines moved by LEFT and RIGHT
constexpr int kImportX = 40;
constexpr int kImportY = 15;
constexpr int kImportRowHeight = 10;

// As made: empty, not held (the program-start state).
struct ImportList {
  std::vector<std::string> lines;
  bool held = false;  // read from the file with at least one line: not read again
  int cursor = 0;
  int top = 0;
};

struct CheatEntry;

enum class ImportStep : uint8_t {
  none,      // stay in the viewer
  leave,     // leave without importing
  imported,  // the cursor line went into the target slot; leave
  quit,      // end the program
};

// "<home_dir>/cheat.txt" into out (size bytes); false when it does not fit.
bool cheat_list_path(const char* home_dir, char* out, size_t size);
// Reads the list unless one is held: the non-blank lines (up to 8192) of
// path, or the single line "no cheat file found !" when it cannot be
// opened; cursor and top line go to 0.
void import_list_open(ImportList& list, const char* path);
// Forgets the list, so that the next opening reads the file again (after
// the file was edited).
void import_list_discard(ImportList& list);
// Acts on one accepted button reading; an import goes into cheats (the
// table of kCheatCount slots).
ImportStep import_list_press(ImportList& list, CheatEntry* cheats, uint32_t buttons,
                             int selected_slot);
// Row 0..21 of the viewer: the line top + row cut or padded to exactly 52
// characters. False past the end of the list. size must be at least 53.
bool import_row_text(const ImportList& list, int row, char* out, size_t size);
bool import_row_is_cursor(const ImportList& list, int row);
// A cheat from a list line "<address>-<value> <description>" (both in
// hexadecimal) into the first empty slot of cheats, or selected_slot when none is
// empty: enabled, the address masked with 0x7FFF, as comment up to 24
// characters of the text after the first space following the first '-',
// leading spaces skipped. False, with the table unchanged, when the line
// does not start that way.
bool import_cheat_line(CheatEntry* cheats, const char* line, int selected_slot);
