// Cursor moves of the editor, the view following the cursor and the marked
// region following it.
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_text.h"

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Every move: noted for the screen, the view follows, the region follows.
void moved(CursorMove kind, bool extend = true) {
  editor.moved = true;
  follow_cursor(kind);
  if (extend) extend_marking();
}

// Column on the line a vertical move lands on; up and down differ only when
// the line is long enough for the current column.
int vertical_column(int line, bool up) {
  if (!editor.lines[line]) return 0;
  int len = editor_line_length(line);
  int want = editor.want_col;
  bool want_fits = want != 0 && want < len;
  if (editor.at_end || len < editor.cursor_col) return want_fits ? want : len;
  if (up) return len >= want ? want : editor.cursor_col;
  return len < want ? len : want;
}

bool is_space(char c) { return c == ' '; }

}  // namespace

void follow_cursor(CursorMove kind) {
  EditorText& e = editor;
  e.cursor_line = clamp(e.cursor_line, 0, e.line_count - 1);
  if (e.cursor_line - e.view_top >= kEditorRows) e.view_top = e.cursor_line - (kEditorRows - 1);
  if (e.cursor_line < e.view_top) e.view_top = e.cursor_line;
  e.cursor_col = clamp(e.cursor_col, 0, kEditorMaxCol);
  if (e.cursor_col - e.view_left >= kEditorCols) e.view_left = e.cursor_col - (kEditorCols - 1);
  if (e.cursor_col < e.view_left) {
    e.view_left = e.cursor_col - kEditorViewBackJump;
    if (e.view_left < 0) e.view_left = 0;
  }
  int len = editor_line_length(e.cursor_line);
  if (len == 0) return;
  if (kind == CursorMove::kHorizontal) {
    if (e.cursor_col != len) {
      e.at_end = false;
      e.want_col = e.cursor_col;
    } else if (!e.at_end) {
      e.want_col = len;
    }
  } else if (kind == CursorMove::kVertical) {
    if (len != e.cursor_col) e.at_end = false;
  }
}

void extend_marking() {
  EditorText& e = editor;
  if (!e.marking) return;
  int c = e.cursor_line;
  int k = e.cursor_col;
  if (c < e.mark_start_line) {
    e.mark_start_line = c;
    e.mark_start_col = k;
  } else if (c > e.mark_end_line) {
    e.mark_end_line = c;
    e.mark_end_col = k;
  } else {
    if (c == e.mark_start_line && k < e.mark_start_col) e.mark_start_col = k;
    if (c == e.mark_end_line && k > e.mark_end_col) e.mark_end_col = k;
    if (e.mark_end_line == c + 1 && e.mark_start_line < c) {
      // Coming back up from the region's last line shrinks it from below.
      e.mark_end_line = c;
      e.mark_end_col = k;
    } else if (c == e.mark_start_line + 1 && c < e.mark_end_line) {
      e.mark_start_line = c;
      e.mark_start_col = k;
    }
  }
}

void cursor_down() {
  if (editor.cursor_line < editor.line_count - 1) {
    int line = editor.cursor_line + 1;
    editor.cursor_col = vertical_column(line, false);
    editor.cursor_line = line;
  }
  moved(CursorMove::kVertical);
}

void cursor_up() {
  if (editor.cursor_line > 0) {
    int line = editor.cursor_line - 1;
    editor.cursor_col = vertical_column(line, true);
    editor.cursor_line = line;
  }
  moved(CursorMove::kVertical);
}

void cursor_left() {
  if (editor.cursor_col == 0 && editor.cursor_line > 0) {
    --editor.cursor_line;
    editor.cursor_col = editor_line_length(editor.cursor_line);
  } else if (editor.cursor_col > 0) {
    --editor.cursor_col;
  }
  moved(CursorMove::kHorizontal);
}

void cursor_right() {
  // At (or past) the end of a line with a next line the cursor wraps to it;
  // on the last line it may go past the end, where typing pads with spaces.
  if (editor.cursor_col >= editor_line_length(editor.cursor_line) &&
      editor.cursor_line < editor.line_count - 1) {
    ++editor.cursor_line;
    editor.cursor_col = 0;
  } else {
    ++editor.cursor_col;
  }
  moved(CursorMove::kHorizontal);
}

void word_right() {
  const char* text = editor_line_text(editor.cursor_line);
  int len = editor_line_length(editor.cursor_line);
  int p = editor.cursor_col;
  while (p < len && !is_space(text[p])) ++p;
  while (p < len && is_space(text[p])) ++p;
  editor.cursor_col = p < len ? p : len;
  moved(CursorMove::kHorizontal);
}

void word_left() {
  const char* text = editor_line_text(editor.cursor_line);
  int len = editor_line_length(editor.cursor_line);
  int p = editor.cursor_col < len ? editor.cursor_col : len;
  while (p > 0 && is_space(text[p - 1])) --p;
  while (p > 0 && !is_space(text[p - 1])) --p;
  editor.cursor_col = p;
  moved(CursorMove::kHorizontal);
}

void page_up() {
  editor.cursor_line = clamp(editor.cursor_line - kEditorPageLines, 0, editor.line_count - 1);
  moved(CursorMove::kPage);
}

void page_down() {
  editor.cursor_line = clamp(editor.cursor_line + kEditorPageLines, 0, editor.line_count - 1);
  moved(CursorMove::kPage);
}

void line_start() {
  editor.cursor_col = 0;
  moved(CursorMove::kHorizontal, false);
}

void line_end() {
  editor.cursor_col = editor_line_length(editor.cursor_line);
  editor.want_col = kEditorMaxCol;
  editor.at_end = true;
  moved(CursorMove::kHorizontal);
}

void text_top() {
  editor.cursor_line = 0;
  editor.cursor_col = 0;
  moved(CursorMove::kVertical);
}

void text_bottom() {
  editor.cursor_line = editor.line_count - 1;
  editor.cursor_col = 0;
  moved(CursorMove::kVertical);
}
