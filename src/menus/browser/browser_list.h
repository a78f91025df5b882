// The file browser's list and every move on it, without drawing or
// waiting for buttons: scanning a directory for the kind in force,
// entering and leaving directories, choosing, deleting, moving the
// highlight and the letter jump. The browser's screen loop draws the
// result and feeds it the buttons.
//
// Paths are held in kPathSize buffers: the current directory starts with
// "./" and ends with "/". A step that would make it, or a chosen file's
// path, longer than kPathSize - 1 characters is refused.
#pragma once

#include <cstdint>

#include "controls/app_state.h"
#include "controls/dir_list.h"
#include "menus/browser/browser_state.h"

constexpr int kBrowserRows = 20;      // list rows on the screen
constexpr int kBrowserPageStep = 10;  // LEFT and RIGHT alone
constexpr int kBrowserCommentSize = 64;

// One opening of the browser; memory is what it remembers for the run (the
// kind listed, the highlight, the letter jump) and table the list it shows,
// both set by browser_open.
struct BrowserView {
  BrowserMemory* memory;
  DirTable* table;
  char dir[kPathSize];  // current directory
  int top;              // list index of the first row shown
  bool jumping;         // the last action was a letter jump
  bool refresh;         // the highlighted entry changed: look up its extras
};

// Fills table's list for kind: ".." first below
// "./", then directories (with "/") and files of that kind, ".zip" files
// too for cartridges, nothing starting with "."; at most kDirTableSize in
// all, shuffled then sorted after the "..". An unreadable directory leaves
// only the "..".
void scan_browser_directory(DirTable& table, int kind, const char* path);

// Starts an opening on memory and table in start: clears the table, scans
// for memory's kind, keeps the remembered selection when it is inside the
// new list (else 0).
void browser_open(BrowserView& view, BrowserMemory& memory, DirTable& table, const char* start);

// The highlighted entry, null when the list is empty.
const DirEntry* browser_highlighted(const BrowserView& view);
// The highlighted entry's name when it is a file (for its thumbnail and
// comment), null for a directory or an empty list.
const char* browser_highlighted_file(const BrowserView& view);

// B or X. On a file: chosen = directory + name, start = directory, 1. On
// "..": up. On another directory: enters it, highlight 0. 0 for those, and
// for an empty list or a path that would be too long (nothing changes).
int browser_activate(BrowserView& view, char* chosen, char* start);
// One directory up, highlighting the directory just left (with three rows
// above it when the list is long enough); nothing at "./".
void browser_go_up(BrowserView& view);
// Highlight moved by delta, then kept in range and in view.
void browser_move(BrowserView& view, int delta);
// Clamps the highlight to the list and scrolls so it is among the rows.
void browser_keep_in_view(BrowserView& view);
// Jump to the next entry starting with character c (a..z folded); the same
// character again steps on through that initial. false when none does
// (the highlight stays).
bool browser_jump(BrowserView& view, int c);

// RTRIGGER, before the confirmation: on a file fills chosen with its path,
// makes the directory this kind's start directory and returns true; false
// for a directory, an empty list or a path too long.
bool browser_prepare_delete(BrowserView& view, char* chosen, char* start);
// After the confirmation: removes the file chosen and takes the highlighted
// entry out of the list; true. When the removal fails and the file is
// still there, the row stays: false.
bool browser_delete_highlighted(BrowserView& view, const char* chosen);

// What a button mask asks for, tested in this order: START, B or X, Y, A or
// SELECT, UP, DOWN, exactly LEFT, exactly RIGHT, RTRIGGER.
enum BrowserActionKind : int {
  kBrowseNothing,
  kBrowseShowKeypad,
  kBrowseActivate,
  kBrowseUp,
  kBrowseLeave,
  kBrowseMove,
  kBrowseDelete,
};
struct BrowserAction {
  BrowserActionKind kind;
  int delta;  // for kBrowseMove
};
BrowserAction browser_action_for(uint32_t mask);

// The comment line as shown under the list: " %s ", cut to 51 characters
// (the last a space) when it is 50 or longer.
void format_browser_comment(const char* comment, char out[kBrowserCommentSize]);
