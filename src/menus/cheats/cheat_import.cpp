// The cheat list viewer's model: loading, paging and importing a line.
#include "menus/cheats/cheat_import.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/cheats.h"
#include "controls/text_lines.h"
#include "menus/cheats/cheat_menu_model.h"

namespace {

// Keeps a text file's lines in memory and turns a chosen one into an entry of the cheat table.
// import_list_open fills the lines, import_list_press then moves the cursor and pulls the top line
// after it, and the row functions read the window that starts at top. While held is set, a new
// opening keeps lines, cursor and top as they were.
constexpr const char* kNoListLine = "no cheat file found !";
// The last row shown: the cursor stays between top and top + 21.
constexpr int kImportLastRow = kImportRows - 1;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool only_spaces(const char* text) { return text[std::strspn(text, " ")] == '\0'; }

// The upper limit is applied first: an empty list has last = -1, and the second test brings that
// back to 0.
void move_cursor(ImportList& list, int to) {
  int last = static_cast<int>(list.lines.size()) - 1;
  if (to > last) to = last;
  if (to < 0) to = 0;
  list.cursor = to;
}

// The top line follows the cursor so that it stays among the 22 rows.
void follow_cursor(ImportList& list) {
  if (list.cursor < list.top) list.top = list.cursor;
  // With top 0 and the cursor on 30, top becomes 30 - 21 = 9, so the cursor sits on the last row.
  if (list.cursor - list.top > kImportLastRow) list.top = list.cursor - kImportLastRow;
}

bool alone(uint32_t buttons, int button) { return buttons == button_bit(button); }
bool has(uint32_t buttons, int button) { return (buttons & button_bit(button)) != 0; }

// The hexadecimal number at text as "%x" reads it; false without digits.
bool read_hex(const char* text, const char*& end, unsigned long& out) {
  char* stop = nullptr;
  out = std::strtoul(text, &stop, 16);
  end = stop;
  return stop != text;
}

}  // namespace

bool cheat_list_path(const char* home_dir, char* out, size_t size) {
  int n = std::snprintf(out, size, "%s/cheat.txt", home_dir);
  // snprintf returns the length without the terminator, so a result equal to size already means
  // the path was cut.
  return n >= 0 && static_cast<size_t>(n) < size;
}

void import_list_open(ImportList& list, const char* path) {
  if (list.held) return;
  list.lines.clear();
  list.cursor = 0;
  list.top = 0;
  std::unique_ptr<std::FILE, FileCloser> file(path ? std::fopen(path, "r") : nullptr);
  if (!file) {
    // Shown, but not held: the file may be created before the next opening.
    list.lines.emplace_back(kNoListLine);
    return;
  }
  TextLine line;
  while (static_cast<int>(list.lines.size()) < kImportMaxLines && read_text_line(file.get(), line))
    if (!only_spaces(line)) list.lines.emplace_back(line);
  // A file with nothing but blank lines leaves the list empty and not held, so the next opening
  // reads it again.
  list.held = !list.lines.empty();
}

void import_list_discard(ImportList& list) {
  // Cursor and top may stay stale here, because the next opening resets them once held is false.
  list.lines.clear();
  list.held = false;
}

ImportStep import_list_press(ImportList& list, CheatEntry* cheats, uint32_t buttons,
                             int selected_slot) {
  const int count = static_cast<int>(list.lines.size());
  ImportStep step = ImportStep::none;
  if (is_quit_chord(buttons)) {
    return ImportStep::quit;
  } else if (has(buttons, kButtonUp)) {
    move_cursor(list, list.cursor - 1);
  } else if (has(buttons, kButtonDown)) {
    move_cursor(list, list.cursor + 1);
  } else if (alone(buttons, kButtonLeft)) {
    // Cursor 22 goes to 0 and cursor 23 to 1. To the right, in a list of 50 lines, cursor 26 goes
    // to 48 and cursor 27 to the last line, 49.
    move_cursor(list, list.cursor < kImportPage + 1 ? 0 : list.cursor - kImportPage);
  } else if (alone(buttons, kButtonRight)) {
    move_cursor(list,
                list.cursor + kImportPage + 1 < count ? list.cursor + kImportPage : count - 1);
  } else if (has(buttons, kButtonSelect)) {
    step = ImportStep::leave;
  } else if (alone(buttons, kButtonB) || alone(buttons, kButtonX)) {
    // The count test guards an empty list, whose cursor is 0. A line that does not parse, such as
    // the one for a missing file, keeps the viewer open.
    if (list.cursor < count &&
        import_cheat_line(cheats, list.lines[list.cursor].c_str(), selected_slot))
      step = ImportStep::imported;
  }
  follow_cursor(list);
  return step;
}

bool import_row_text(const ImportList& list, int row, char* out, size_t size) {
  int index = list.top + row;
  if (row < 0 || row >= kImportRows || index >= static_cast<int>(list.lines.size())) return false;
  std::snprintf(out, size, "%-*.*s", kImportColumns, kImportColumns, list.lines[index].c_str());
  return true;
}

bool import_row_is_cursor(const ImportList& list, int row) { return list.top + row == list.cursor; }

bool import_cheat_line(CheatEntry* cheats, const char* line, int selected_slot) {
  unsigned long address, value;
  const char* end;
  // The '-' must follow the address digits directly. "7012-05 Lives" gives address 0x7012, value
  // 0x05 and the description "Lives".
  if (!read_hex(line, end, address) || *end != '-' || !read_hex(end + 1, end, value)) return false;
  const char* description = "";
  const char* dash = std::strchr(line, '-');
  const char* space = dash ? std::strchr(dash, ' ') : nullptr;
  if (space) {
    description = space + 1;
    description += std::strspn(description, " ");
  }
  if (selected_slot < 0 || selected_slot >= kCheatCount) selected_slot = 0;
  set_cheat(cheats[cheat_target_slot(cheats, selected_slot)], kCheatEnabled,
            static_cast<uint32_t>(address & 0xFFFF), static_cast<uint8_t>(value & 0xFF),
            description);
  return true;
}
