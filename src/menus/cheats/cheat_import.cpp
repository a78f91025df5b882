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

ImportList import_list{{}, false, 0, 0};

namespace {

constexpr const char* kNoListLine = "no cheat file found !";
// The last row shown: the cursor stays between top and top + 21.
constexpr int kImportLastRow = kImportRows - 1;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool only_spaces(const char* text) { return text[std::strspn(text, " ")] == '\0'; }

void move_cursor(int to) {
  int last = static_cast<int>(import_list.lines.size()) - 1;
  if (to > last) to = last;
  if (to < 0) to = 0;
  import_list.cursor = to;
}

// The top line follows the cursor so that it stays among the 22 rows.
void follow_cursor() {
  if (import_list.cursor < import_list.top) import_list.top = import_list.cursor;
  if (import_list.cursor - import_list.top > kImportLastRow)
    import_list.top = import_list.cursor - kImportLastRow;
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

void init_import_list() {
  import_list.lines.clear();
  import_list.lines.shrink_to_fit();
  import_list.held = false;
  import_list.cursor = 0;
  import_list.top = 0;
}

bool cheat_list_path(char* out, size_t size) {
  int n = std::snprintf(out, size, "%s/cheat.txt", app.home_dir);
  return n >= 0 && static_cast<size_t>(n) < size;
}

void import_list_open(const char* path) {
  if (import_list.held) return;
  import_list.lines.clear();
  import_list.cursor = 0;
  import_list.top = 0;
  std::unique_ptr<std::FILE, FileCloser> file(path ? std::fopen(path, "r") : nullptr);
  if (!file) {
    // Shown, but not held: the file may be created before the next opening.
    import_list.lines.emplace_back(kNoListLine);
    return;
  }
  TextLine line;
  while (static_cast<int>(import_list.lines.size()) < kImportMaxLines &&
         read_text_line(file.get(), line))
    if (!only_spaces(line)) import_list.lines.emplace_back(line);
  import_list.held = !import_list.lines.empty();
}

void import_list_discard() {
  import_list.lines.clear();
  import_list.held = false;
}

ImportStep import_list_press(uint32_t buttons, int selected_slot) {
  const int count = static_cast<int>(import_list.lines.size());
  ImportStep step = ImportStep::none;
  if (is_quit_chord(buttons)) {
    return ImportStep::quit;
  } else if (has(buttons, kButtonUp)) {
    move_cursor(import_list.cursor - 1);
  } else if (has(buttons, kButtonDown)) {
    move_cursor(import_list.cursor + 1);
  } else if (alone(buttons, kButtonLeft)) {
    move_cursor(import_list.cursor < kImportPage + 1 ? 0 : import_list.cursor - kImportPage);
  } else if (alone(buttons, kButtonRight)) {
    move_cursor(import_list.cursor + kImportPage + 1 < count ? import_list.cursor + kImportPage
                                                             : count - 1);
  } else if (has(buttons, kButtonSelect)) {
    step = ImportStep::leave;
  } else if (alone(buttons, kButtonB) || alone(buttons, kButtonX)) {
    if (import_list.cursor < count &&
        import_cheat_line(import_list.lines[import_list.cursor].c_str(), selected_slot))
      step = ImportStep::imported;
  }
  follow_cursor();
  return step;
}

bool import_row_text(int row, char* out, size_t size) {
  int index = import_list.top + row;
  if (row < 0 || row >= kImportRows || index >= static_cast<int>(import_list.lines.size()))
    return false;
  std::snprintf(out, size, "%-*.*s", kImportColumns, kImportColumns,
                import_list.lines[index].c_str());
  return true;
}

bool import_row_is_cursor(int row) { return import_list.top + row == import_list.cursor; }

bool import_cheat_line(const char* line, int selected_slot) {
  unsigned long address, value;
  const char* end;
  if (!read_hex(line, end, address) || *end != '-' || !read_hex(end + 1, end, value)) return false;
  const char* description = "";
  const char* dash = std::strchr(line, '-');
  const char* space = dash ? std::strchr(dash, ' ') : nullptr;
  if (space) {
    description = space + 1;
    description += std::strspn(description, " ");
  }
  if (selected_slot < 0 || selected_slot >= kCheatCount) selected_slot = 0;
  set_cheat(app.cheats[cheat_target_slot(selected_slot)], kCheatEnabled,
            static_cast<uint32_t>(address & 0xFFFF), static_cast<uint8_t>(value & 0xFF),
            description);
  return true;
}
