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

#include "menus/editor/editor_text.h"

// Starts an edit: notes the cursor, view and marks for a roll-back.
void edit_begin();
// False once something in the running edit failed.
bool edit_ok();
// Makes the running edit fail (out of memory or a line limit).
void edit_fail();
// Ends the edit. Returns true when it was kept; then, if the text changed,
// modified is set and marking cleared. Returns false after rolling back.
bool edit_end();
// Out of memory outside an edit (the loader asks, then clears it).
extern bool store_failed;

// Inserts a line at index (0..line_count). False when the text already has
// kEditorMaxLines lines or memory ran out (the edit then fails).
bool store_insert_line(int index, const char* text, int length, uint8_t flags);
// Removes line index; the text may become empty, the caller restores a line.
void store_remove_line(int index);
// A record of line index that may be changed in place, with room for need
// bytes (at most kEditorMaxLineLength); nullptr when memory ran out.
EditorLine* store_writable(int index, int need);
// Sets line index to length bytes of text, keeping its flags.
bool store_set_text(int index, const char* text, int length);
void store_set_flags(int index, uint8_t flags);
// Makes scratch hold at least size bytes plus the terminator.
bool store_scratch_reserve(int size);
// Frees every line record and empties the slot array.
void store_free_all();

// The staging clipboard a copy fills; edit_end makes it the clipboard when
// the edit is kept and frees it otherwise.
extern Clipboard clipboard_staging;
extern bool clipboard_staged;
bool clipboard_add_piece(Clipboard& board, const char* bytes, int length);
void clipboard_free(Clipboard& board);
