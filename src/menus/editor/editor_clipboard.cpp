// Marking a region of the editor's text, copying and cutting it into the
// clipboard (one piece per line) and pasting the clipboard at the cursor.
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_steps.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

struct Region {
  int start_line, start_col, end_line, end_col;
};

Region marked_region() {
  Region r{editor.mark_start_line, editor.mark_start_col, editor.mark_end_line,
           editor.mark_end_col};
  if (r.end_line > editor.line_count - 1) r.end_line = editor.line_count - 1;
  if (r.start_line > r.end_line) r.start_line = r.end_line;
  return r;
}

bool region_usable() {
  return editor.marking && (editor.mark_start_line != editor.mark_end_line ||
                            editor.mark_start_col != editor.mark_end_col);
}

// Bytes [from, to) of line, cut to the line's length.
bool stage_piece(int line, int from, int to) {
  int len = editor_line_length(line);
  if (to > len) to = len;
  if (from > to) from = to;
  if (!clipboard_add_piece(clipboard_staging, editor_line_text(line) + from, to - from)) {
    edit_fail();
    return false;
  }
  return true;
}

// Fills the staging clipboard with the region, both ends inclusive.
void stage_region(const Region& r) {
  clipboard_free(clipboard_staging);
  clipboard_staged = true;
  if (r.start_line == r.end_line) {
    stage_piece(r.start_line, r.start_col, r.end_col + 1);
    return;
  }
  if (!stage_piece(r.start_line, r.start_col, kEditorMaxLineLength)) return;
  for (int i = r.start_line + 1; i < r.end_line; ++i) {
    if (!stage_piece(i, 0, kEditorMaxLineLength)) return;
  }
  stage_piece(r.end_line, 0, r.end_col + 1);
}

void insert_piece(const ClipPiece& piece) {
  for (int n = 0; n < piece.length && edit_ok(); ++n) {
    if (!insert_at_cursor(static_cast<uint8_t>(piece.bytes[n]))) return;
  }
}

// Breaks the cursor's line at the cursor for good: the part before ends its
// paragraph, the part after goes on as the whole line did.
bool hard_split() {
  int line = editor.cursor_line;
  int len = editor_line_length(line);
  int col = editor.cursor_col < len ? editor.cursor_col : len;
  const char* text = editor_line_text(line);
  if (!store_insert_line(line + 1, text + col, len - col, editor_line_flags(line))) {
    edit_fail();
    return false;
  }
  if (col < len) store_set_text(line, text, col);
  store_set_flags(line, 0);
  editor.cursor_line = line + 1;
  editor.cursor_col = 0;
  return true;
}

}  // namespace

void toggle_marking() {
  if (editor.marking) {
    editor.marking = false;
    return;
  }
  editor.marking = true;
  editor.mark_start_line = editor.mark_end_line = editor.cursor_line;
  editor.mark_start_col = editor.mark_end_col = editor.cursor_col;
}

bool editor_cell_marked(int i, int k) {
  const EditorText& e = editor;
  if (!e.marking) return false;
  if (e.mark_start_line == e.mark_end_line) {
    return i == e.mark_start_line && e.mark_start_col != e.mark_end_col && k >= e.mark_start_col &&
           k <= e.mark_end_col;
  }
  return (i == e.mark_start_line && k >= e.mark_start_col) ||
         (i == e.mark_end_line && k <= e.mark_end_col) ||
         (i > e.mark_start_line && i < e.mark_end_line);
}

void copy_region() {
  if (!region_usable()) return;
  edit_begin();
  stage_region(marked_region());
  if (edit_end()) editor.marking = false;
}

void cut_region() { cut_marked(); }

bool cut_marked() {
  if (!region_usable()) return true;
  Region r = marked_region();
  edit_begin();
  stage_region(r);
  editor.marking = false;
  editor.cursor_line = r.start_line;
  editor.cursor_col = r.start_col;
  if (r.start_line == r.end_line) {
    remove_bytes(r.start_line, r.start_col, r.end_col + 1 - r.start_col);
  } else {
    int start_len = editor_line_length(r.start_line);
    if (r.start_col < start_len) remove_bytes(r.start_line, r.start_col, start_len - r.start_col);
    for (int i = r.end_line - 1; i > r.start_line; --i) store_remove_line(i);
    remove_bytes(r.start_line + 1, 0, r.end_col + 1);
    join_with_next(r.start_line);
  }
  reflow_at(editor.cursor_line);
  if (!edit_end()) return false;
  follow_cursor(CursorMove::kHorizontal);
  return true;
}

void paste() {
  if (clipboard.count == 0 || editor.marking) return;
  edit_begin();
  insert_piece(clipboard.pieces[0]);
  if (clipboard.count > 1 && edit_ok()) {
    int first_line = editor.cursor_line;
    if (hard_split()) {
      for (int n = 1; n < clipboard.count - 1 && edit_ok(); ++n) {
        const ClipPiece& piece = clipboard.pieces[n];
        if (store_insert_line(editor.cursor_line, piece.bytes, piece.length, 0))
          ++editor.cursor_line;
        else
          edit_fail();
      }
      insert_piece(clipboard.pieces[clipboard.count - 1]);
      reflow_at(first_line);
    }
  }
  reflow_at(editor.cursor_line);
  if (edit_end()) follow_cursor(CursorMove::kHorizontal);
}
