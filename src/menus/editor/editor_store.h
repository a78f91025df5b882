// Line storage of the editor and the edit journal that makes every editing
// operation all-or-nothing.
//
// Between edit_begin and edit_end each change to the line slots is noted
// with what it replaced: an inserted record, a removed record (kept, not
// freed) or a record swapped for a changed copy. edit_end either frees what
// was replaced or, when the edit failed, undoes the notes in reverse order
// and restores the cursor state; undoing never allocates. Records made by
// the running edit carry its generation and are changed in place.
//
// Outside an edit (the file loader) the same calls change the text directly.
#pragma once

#include <cstdint>

#include "menus/editor/editor_text.h"

enum class NoteKind : uint8_t { kInserted, kRemoved, kReplaced };

struct JournalNote {
  NoteKind kind;
  int index;
  EditorLine* line;  // removed or replaced record (may be nullptr)
};

// Cursor, view and marks as an edit found them.
struct CursorState {
  int view_top, view_left, cursor_line, cursor_col, want_col;
  bool at_end, moved, marking;
  int mark_start_line, mark_start_col, mark_end_line, mark_end_col;
  bool modified;
};

struct EditJournal {
  JournalNote* notes;
  int count;
  int capacity;
  bool active;
  bool failed;
  uint32_t generation;
  CursorState saved;
};

// Starts an edit: notes the cursor, view and marks for a roll-back.
void edit_begin(EditorContext& ed);
// False once something in the running edit failed.
bool edit_ok(EditorContext& ed);
// Makes the running edit fail (out of memory or a line limit).
void edit_fail(EditorContext& ed);
// Ends the edit. Returns true when it was kept; then, if the text changed,
// modified is set and marking cleared. Returns false after rolling back.
bool edit_end(EditorContext& ed);

// Inserts a line at index (0..line_count). False when the text already has
// kEditorMaxLines lines or memory ran out (the edit then fails).
bool store_insert_line(EditorContext& ed, int index, const char* text, int length, uint8_t flags);
// Removes line index; the text may become empty, the caller restores a line.
void store_remove_line(EditorContext& ed, int index);
// A record of line index that may be changed in place, with room for need
// bytes (at most kEditorMaxLineLength); nullptr when memory ran out.
EditorLine* store_writable(EditorContext& ed, int index, int need);
// Sets line index to length bytes of text, keeping its flags.
bool store_set_text(EditorContext& ed, int index, const char* text, int length);
void store_set_flags(EditorContext& ed, int index, uint8_t flags);
// Makes scratch hold at least size bytes plus the terminator.
bool store_scratch_reserve(EditorContext& ed, int size);
// Frees every line record and empties the slot array.
void store_free_all(EditorContext& ed);

bool clipboard_add_piece(Clipboard& board, const char* bytes, int length);
void clipboard_free(Clipboard& board);
