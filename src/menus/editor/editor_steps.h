// Steps the editing operations are made of, for use inside a running edit
// (see editor_store.h): each changes the text without following the view.
#pragma once

struct EditorContext;

#include <cstdint>

// Rejoins the paragraph holding line and wraps it again at the wrap width,
// the cursor keeping its place in the text. Nothing happens when the
// paragraph holds no characters.
void reflow_at(EditorContext& ed, int line);
// Inserts c at the cursor, padding with spaces when the cursor is past the
// line's end, and advances the cursor. False when the line is full.
bool insert_at_cursor(EditorContext& ed, uint8_t c);
// Appends line + 1 to line (cut at kEditorMaxLineLength) and removes it; the
// joined line continues as line + 1 did.
void join_with_next(EditorContext& ed, int line);
// Removes count bytes of line from column from on.
void remove_bytes(EditorContext& ed, int line, int from, int count);
// cut_region, telling whether it was done (false after a roll-back).
bool cut_marked(EditorContext& ed);
