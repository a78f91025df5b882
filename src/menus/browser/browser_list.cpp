// The file browser's list: scanning, directory moves, choosing, deleting,
// the highlight and the letter jump.
#include "menus/browser/browser_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "controls/buttons.h"
#include "menus/browser/browser_state.h"
#include "menus/browser/file_kinds.h"

namespace {

constexpr const char* kDataDirPath = "./";
constexpr const char* kParentName = "..";
// Rows above the directory just left when going up.
constexpr int kRowsAboveLeftDir = 3;
// The comment line: cut at this column, which becomes a space.
constexpr int kCommentCut = 50;

// Whether a browser for kind wanted lists a file.
constexpr bool listed_in(int wanted, int kind) {
  // An archive counts as a cartridge and a replay as a saved state, but only in that direction: a
  // browser opened for archives lists no cartridges.
  return kind == wanted || (kind == kKindArchive && wanted == kKindCartridge) ||
         (kind == kKindReplay && wanted == kKindState);
}

// read_directory's filter sees only the entry, so there is one filter per
// kind, chosen from this table by the kind scanned.
template <int kWanted>
bool listed_in_kind(const DirEntry& e) {
  return listed_in(kWanted, file_kind_of(e.name));
}

// Indexed by the kind's number, so the rows must follow the order of the kinds. The assertion
// below checks only the length: two swapped rows would still compile and list the wrong files.
constexpr EntryFilter kKindFilters[] = {
    listed_in_kind<kKindNone>,    listed_in_kind<kKindCartridge>, listed_in_kind<kKindState>,
    listed_in_kind<kKindKeyMap>,  listed_in_kind<kKindJoystick>,  listed_in_kind<kKindCheats>,
    listed_in_kind<kKindArchive>, listed_in_kind<kKindSettings>,  listed_in_kind<kKindReplay>,
};
constexpr int kKindFilterCount = sizeof kKindFilters / sizeof kKindFilters[0];
static_assert(kKindFilterCount == kKindReplay + 1, "one filter per file kind");

bool no_file(const DirEntry&) { return false; }

// A kind outside the table lists no file.
EntryFilter filter_for(int kind) {
  return kind >= 0 && kind < kKindFilterCount ? kKindFilters[kind] : no_file;
}

// a + b into out when it fits a path buffer; out untouched otherwise.
bool join_path(char* out, const char* a, const char* b) {
  size_t la = std::strlen(a);
  size_t lb = std::strlen(b);
  // One byte is left for the terminator. browser_activate passes view.dir as both out and a, which
  // is why a is copied with memmove; b must not lie inside out.
  if (la + lb > kPathSize - 1) return false;
  std::memmove(out, a, la);
  std::memcpy(out + la, b, lb + 1);
  return true;
}

// Ends a run of letter jumps, so the next browser_jump searches from the top, and asks the screen
// loop to look up the thumbnail and comment again.
void changed(BrowserView& view) {
  view.refresh = true;
  view.jumping = false;
}

void rescan(BrowserView& view) {
  scan_browser_directory(*view.table, view.memory->browser_kind, view.dir);
  changed(view);
}

int find_entry(const DirTable& table, const char* name) {
  for (int i = 0; i < table.count; ++i)
    if (std::strcmp(table.list[i]->name, name) == 0) return i;
  return -1;
}

bool is_parent(const DirEntry& e) { return std::strcmp(e.name, kParentName) == 0; }

}  // namespace

void scan_browser_directory(DirTable& table, int kind, const char* path) {
  table.count = 0;
  int first = 0;
  // The ".." row takes the first slot and moves first to 1, which keeps it out of the shuffle and
  // sort below. With ".." and five files the sort gets the indexes 1 and 5.
  if (std::strcmp(path, kDataDirPath) != 0) {
    DirEntry& parent = table.entries[0];
    std::memset(&parent, 0, sizeof parent);
    parent.type = DT_DIR;
    std::memcpy(parent.name, kParentName, sizeof "..");
    table.list[0] = &parent;
    table.count = first = 1;
  }
  if (!read_directory(table, path, kDirTableSize, filter_for(kind))) return;
  shuffle_entries(table.list + first, table.count - first);
  sort_entries(table.list, first, table.count - 1);
}

void browser_open(BrowserView& view, BrowserMemory& memory, DirTable& table, const char* start) {
  view.memory = &memory;
  view.table = &table;
  std::snprintf(view.dir, sizeof view.dir, "%s", start);
  view.top = 0;
  clear_dir_table(table);
  // rescan reads view.memory, view.table and view.dir, so all three are set before it;
  // memory.browser_kind must already hold the kind to list.
  rescan(view);
  // A remembered index past the end goes to the top row. browser_keep_in_view alone would take it
  // to the last one: 40 in a list of 12 would become 11.
  if (memory.browser_selection >= table.count || memory.browser_selection < 0)
    memory.browser_selection = 0;
  browser_keep_in_view(view);
}

const DirEntry* browser_highlighted(const BrowserView& view) {
  int sel = view.memory->browser_selection;
  if (sel < 0 || sel >= view.table->count) return nullptr;
  return view.table->list[sel];
}

const char* browser_highlighted_file(const BrowserView& view) {
  const DirEntry* e = browser_highlighted(view);
  if (e == nullptr || entry_is_directory(*e)) return nullptr;
  return e->name;
}

int browser_activate(BrowserView& view, char* chosen, char* start) {
  const DirEntry* e = browser_highlighted(view);
  if (e == nullptr) return 0;
  if (!entry_is_directory(*e)) {
    if (!join_path(chosen, view.dir, e->name)) return 0;
    std::memmove(start, view.dir, std::strlen(view.dir) + 1);
    return 1;
  }
  // Handled before the join below, which would append ".." to the path instead of shortening it.
  if (is_parent(*e)) {
    browser_go_up(view);
    return 0;
  }
  // A directory's name ends in "/", so "./roms/" and "sub/" give "./roms/sub/". e points into the
  // table and must not be used after the rescan.
  if (!join_path(view.dir, view.dir, e->name)) return 0;
  rescan(view);
  view.memory->browser_selection = 0;
  browser_keep_in_view(view);
  return 0;
}

void browser_go_up(BrowserView& view) {
  changed(view);
  size_t n = std::strlen(view.dir);
  if (std::strcmp(view.dir, kDataDirPath) == 0 || n < 2) return;
  // The "/" before the last directory's name.
  size_t cut = n - 1;
  while (cut > 0 && view.dir[cut - 1] != '/') --cut;
  if (cut == 0) return;
  // For "./roms/sub/" cut is 7: left gets "sub/", with the slash the list's names carry, and the
  // path becomes "./roms/". The name must be saved before the path is cut.
  char left[kDirNameSize];
  std::snprintf(left, sizeof left, "%s", view.dir + cut);
  view.dir[cut] = '\0';
  rescan(view);
  int i = find_entry(*view.table, left);
  if (i >= 0) {
    view.memory->browser_selection = i;
    // Index 10 gives top 7; index 1 gives -2, which browser_keep_in_view raises to 0.
    view.top = i - kRowsAboveLeftDir;
  } else {
    view.memory->browser_selection = 0;
  }
  browser_keep_in_view(view);
}

void browser_move(BrowserView& view, int delta) {
  // The sum may leave the list and is then clamped, not wrapped: 3 with a delta of -10 becomes -7,
  // then 0.
  view.memory->browser_selection += delta;
  changed(view);
  browser_keep_in_view(view);
}

void browser_keep_in_view(BrowserView& view) {
  int& sel = view.memory->browser_selection;
  const int count = view.table->count;
  if (view.top > count - kBrowserRows) view.top = count - kBrowserRows;
  if (view.top < 0) view.top = 0;
  // The order matters for an empty list: this test gives -1 and the next brings it back to 0, so a
  // highlight of 0 does not prove there is an entry.
  if (sel >= count) sel = count - 1;
  if (sel < 0) sel = 0;
  if (sel >= view.top + kBrowserRows) view.top = sel - (kBrowserRows - 1);
  if (sel < view.top) view.top = sel;
}

bool browser_jump(BrowserView& view, int c) {
  BrowserMemory& m = *view.memory;
  const DirTable& table = *view.table;
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  auto starts_with = [c, &table](int i) {
    return std::toupper(static_cast<unsigned char>(table.list[i]->name[0])) == c;
  };
  int found = -1;
  // The same letter with no other action between tries the row after the last hit. If that has
  // another initial, the search below starts at 0 and so wraps: with B only at rows 3 and 4, three
  // presses give 3, 4, 3.
  if (view.jumping && m.jump_position != -1 && c == m.jump_letter) {
    int next = m.jump_position + 1;
    if (next >= 0 && next < table.count && starts_with(next)) found = next;
  }
  for (int i = 0; found < 0 && i < table.count; ++i)
    if (starts_with(i)) found = i;
  view.jumping = true;
  if (found < 0) {
    m.jump_position = -1;
    return false;
  }
  m.jump_position = found;
  m.jump_letter = c;
  m.browser_selection = found;
  // Set directly, since changed() would also clear jumping and the same letter could not step on.
  view.refresh = true;
  browser_keep_in_view(view);
  return true;
}

bool browser_prepare_delete(BrowserView& view, char* chosen, char* start) {
  const DirEntry* e = browser_highlighted(view);
  if (e == nullptr || entry_is_directory(*e)) return false;
  if (!join_path(chosen, view.dir, e->name)) return false;
  // This happens before the user answers, so the start directory changes even when the file is
  // kept.
  std::memmove(start, view.dir, std::strlen(view.dir) + 1);
  return true;
}

bool browser_delete_highlighted(BrowserView& view, const char* chosen) {
  struct stat st;
  // A file that is still there keeps its row, so the list never hides it.
  if (std::remove(chosen) != 0 && ::stat(chosen, &st) == 0) return false;
  // The row is taken from the highlight, not from chosen, so the highlight must not move between
  // browser_prepare_delete and this call.
  int sel = view.memory->browser_selection;
  DirTable& table = *view.table;
  if (sel >= 0 && sel < table.count) {
    // Only the pointers move down, three of them when row 1 of 5 goes and none for the last row.
    std::memmove(&table.list[sel], &table.list[sel + 1],
                 static_cast<size_t>(table.count - sel - 1) * sizeof table.list[0]);
    table.count -= 1;
    table.list[table.count] = nullptr;
  }
  changed(view);
  browser_keep_in_view(view);
  return true;
}

BrowserAction browser_action_for(uint32_t mask) {
  constexpr uint32_t kActivate = button_bit(kButtonB) | button_bit(kButtonX);
  constexpr uint32_t kLeave = button_bit(kButtonA) | button_bit(kButtonSelect);
  if (mask & button_bit(kButtonStart)) return {kBrowseShowKeypad, 0};
  if (mask & kActivate) return {kBrowseActivate, 0};
  if (mask & button_bit(kButtonY)) return {kBrowseUp, 0};
  if (mask & kLeave) return {kBrowseLeave, 0};
  if (mask & button_bit(kButtonUp)) return {kBrowseMove, -1};
  if (mask & button_bit(kButtonDown)) return {kBrowseMove, 1};
  // An exact match, unlike the tests above: LEFT together with RTRIGGER is no page step and falls
  // through to the delete.
  if (mask == button_bit(kButtonLeft)) return {kBrowseMove, -kBrowserPageStep};
  if (mask == button_bit(kButtonRight)) return {kBrowseMove, kBrowserPageStep};
  if (mask & button_bit(kButtonRTrigger)) return {kBrowseDelete, 0};
  return {kBrowseNothing, 0};
}

void format_browser_comment(const char* comment, char out[kBrowserCommentSize]) {
  std::snprintf(out, kBrowserCommentSize, " %s ", comment);
  // A comment of 48 characters is 50 long with its two spaces: the terminator at index 50 becomes
  // a space and the text now ends at 51.
  if (std::strlen(out) >= kCommentCut) {
    out[kCommentCut] = ' ';
    out[kCommentCut + 1] = '\0';
  }
}
