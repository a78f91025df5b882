// Marking a region of the editor's text, copying and cutting it into the
// clipboard (one piece per line) and pasting the clipboard at the cursor.
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_steps.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

// Moves text between the editor's lines and a clipboard that holds one piece per line. Copy and
// cut hold the marked region's lines within the text, then collect it into the staging clipboard.
// Copy, cut and paste each work between edit_begin and edit_end; a piece or split that fails is
// reported through edit_fail, and edit_end gives the outcome. Cut and paste reflow the lines they
// touched, and the view follows the cursor only when the edit succeeded.
struct Region {
  int start_line, start_col, end_line, end_col;
};

Region marked_region(const EditorContext& ed) {
  Region r{ed.text.mark_start_line, ed.text.mark_start_col, ed.text.mark_end_line,
           ed.text.mark_end_col};
  if (r.end_line > ed.text.line_count - 1) r.end_line = ed.text.line_count - 1;
  if (r.start_line > r.end_line) r.start_line = r.end_line;
  return r;
}

bool region_usable(const EditorContext& ed) {
  // Both ends on the same cell, as right after marking starts, count as no region.
  return ed.text.marking && (ed.text.mark_start_line != ed.text.mark_end_line ||
                             ed.text.mark_start_col != ed.text.mark_end_col);
}

// Bytes [from, to) of line, cut to the line's length.
bool stage_piece(EditorContext& ed, int line, int from, int to) {
  int len = editor_line_length(ed, line);
  if (to > len) to = len;
  // A start beyond the line's end gives an empty piece instead of a negative length.
  if (from > to) from = to;
  if (!clipboard_add_piece(ed.staging, editor_line_text(ed, line) + from, to - from)) {
    edit_fail(ed);
    return false;
  }
  return true;
}

// Fills the staging clipboard with the region, both ends inclusive.
void stage_region(EditorContext& ed, const Region& r) {
  clipboard_free(ed.staging);
  ed.staged = true;
  if (r.start_line == r.end_line) {
    // The region's end column is inclusive but stage_piece excludes its end: columns 3 to 5 are
    // passed as [3, 6), three bytes.
    stage_piece(ed, r.start_line, r.start_col, r.end_col + 1);
    return;
  }
  if (!stage_piece(ed, r.start_line, r.start_col, kEditorMaxLineLength)) return;
  for (int i = r.start_line + 1; i < r.end_line; ++i) {
    if (!stage_piece(ed, i, 0, kEditorMaxLineLength)) return;
  }
  stage_piece(ed, r.end_line, 0, r.end_col + 1);
}

void insert_piece(EditorContext& ed, const ClipPiece& piece) {
  for (int n = 0; n < piece.length && edit_ok(ed); ++n) {
    if (!insert_at_cursor(ed, static_cast<uint8_t>(piece.bytes[n]))) return;
  }
}

// Breaks the cursor's line at the cursor for good: the part before ends its
// paragraph, the part after goes on as the whole line did.
bool hard_split(EditorContext& ed) {
  int line = ed.text.cursor_line;
  int len = editor_line_length(ed, line);
  int col = ed.text.cursor_col < len ? ed.text.cursor_col : len;
  const char* text = editor_line_text(ed, line);
  // The new line takes the old flags before they are cleared below: splitting "abcdef" at 2 leaves
  // "ab" ending its paragraph and "cdef" with the original line's break.
  if (!store_insert_line(ed, line + 1, text + col, len - col, editor_line_flags(ed, line))) {
    edit_fail(ed);
    return false;
  }
  if (col < len) store_set_text(ed, line, text, col);
  store_set_flags(ed, line, 0);
  ed.text.cursor_line = line + 1;
  ed.text.cursor_col = 0;
  return true;
}

}  // namespace

void toggle_marking(EditorContext& ed) {
  if (ed.text.marking) {
    ed.text.marking = false;
    return;
  }
  ed.text.marking = true;
  ed.text.mark_start_line = ed.text.mark_end_line = ed.text.cursor_line;
  ed.text.mark_start_col = ed.text.mark_end_col = ed.text.cursor_col;
}

bool editor_cell_marked(const EditorContext& ed, int i, int k) {
  const EditorText& e = ed.text;
  if (!e.marking) return false;
  if (e.mark_start_line == e.mark_end_line) {
    return i == e.mark_start_line && e.mark_start_col != e.mark_end_col && k >= e.mark_start_col &&
           k <= e.mark_end_col;
  }
  return (i == e.mark_start_line && k >= e.mark_start_col) ||
         (i == e.mark_end_line && k <= e.mark_end_col) ||
         (i > e.mark_start_line && i < e.mark_end_line);
}

void copy_region(EditorContext& ed) {
  if (!region_usable(ed)) return;
  edit_begin(ed);
  stage_region(ed, marked_region(ed));
  // Marking stays on after a failed copy, so the region can be copied again.
  if (edit_end(ed)) ed.text.marking = false;
}

void cut_region(EditorContext& ed) { cut_marked(ed); }

bool cut_marked(EditorContext& ed) {
  // Nothing to cut counts as success; false is left for an edit that failed.
  if (!region_usable(ed)) return true;
  Region r = marked_region(ed);
  edit_begin(ed);
  stage_region(ed, r);
  ed.text.marking = false;
  ed.text.cursor_line = r.start_line;
  ed.text.cursor_col = r.start_col;
  if (r.start_line == r.end_line) {
    remove_bytes(ed, r.start_line, r.start_col, r.end_col + 1 - r.start_col);
  } else {
    int start_len = editor_line_length(ed, r.start_line);
    if (r.start_col < start_len)
      remove_bytes(ed, r.start_line, r.start_col, start_len - r.start_col);
    for (int i = r.end_line - 1; i > r.start_line; --i) store_remove_line(ed, i);
    remove_bytes(ed, r.start_line + 1, 0, r.end_col + 1);
    join_with_next(ed, r.start_line);
  }
  reflow_at(ed, ed.text.cursor_line);
  if (!edit_end(ed)) return false;
  follow_cursor(ed, CursorMove::kHorizontal);
  return true;
}

void paste(EditorContext& ed) {
  if (ed.clipboard.count == 0 || ed.text.marking) return;
  edit_begin(ed);
  insert_piece(ed, ed.clipboard.pieces[0]);
  if (ed.clipboard.count > 1 && edit_ok(ed)) {
    int first_line = ed.text.cursor_line;
    if (hard_split(ed)) {
      for (int n = 1; n < ed.clipboard.count - 1 && edit_ok(ed); ++n) {
        const ClipPiece& piece = ed.clipboard.pieces[n];
        // Each middle piece goes in above the split-off tail, and the cursor's line moves down
        // with that tail, so the last piece lands in front of it.
        if (store_insert_line(ed, ed.text.cursor_line, piece.bytes, piece.length, 0))
          ++ed.text.cursor_line;
        else
          edit_fail(ed);
      }
      insert_piece(ed, ed.clipboard.pieces[ed.clipboard.count - 1]);
      reflow_at(ed, first_line);
    }
  }
  reflow_at(ed, ed.text.cursor_line);
  if (edit_end(ed)) follow_cursor(ed, CursorMove::kHorizontal);
}
