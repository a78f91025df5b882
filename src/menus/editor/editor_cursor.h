// Cursor bookkeeping shared by the editor's moves and edits: the view
// following the cursor, the remembered column, and the marked region
// following the cursor.
#pragma once

struct EditorContext;

enum class CursorMove {
  kHorizontal,  // horizontal moves and edits: want_col and at_end follow
  kVertical,    // vertical moves: want_col kept, at_end cleared off line ends
  kPage,        // page moves: neither changes
};

// Keeps the cursor inside the text and the column at most kEditorMaxCol,
// then scrolls the view so the cursor is on screen.
void follow_cursor(EditorContext& ed, CursorMove kind);
// While marking, adjusts the region to the cursor's position.
void extend_marking(EditorContext& ed);
