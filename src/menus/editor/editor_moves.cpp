// Cursor moves of the editor, the view following the cursor and the marked
// region following it.
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_text.h"

namespace {

// The upper bound is tested last, so when hi lies below lo any v from lo up gives hi, not lo.
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Every move: noted for the screen, the view follows, the region follows.
void moved(EditorContext& ed, CursorMove kind, bool extend = true) {
  // The cursor bar is drawn while this is set, even in the dark half of its blink.
  ed.text.moved = true;
  // The view step also clamps the cursor to the text, so it runs before the region takes over the
  // cursor's line and column.
  follow_cursor(ed, kind);
  if (extend) extend_marking(ed);
}

// Column on the line a vertical move lands on; up and down differ only when
// the line is long enough for the current column.
int vertical_column(const EditorContext& ed, int line, bool up) {
  // A slot without a record is an empty line.
  if (!ed.text.lines[line]) return 0;
  int len = editor_line_length(ed, line);
  int want = ed.text.want_col;
  bool want_fits = want != 0 && want < len;
  // A short line leaves want_col alone, so the column comes back later: from column 10 a line of 4
  // gives 4, and a following line of 20 gives 10 again. After a jump to the line's end want_col is
  // kEditorMaxCol, which fits no shorter line, so the cursor keeps to each line's end.
  if (ed.text.at_end || len < ed.text.cursor_col) return want_fits ? want : len;
  // With the cursor at 4, want_col 10 and a line of 7, moving up stays at 4 while moving down goes
  // to 7.
  if (up) return len >= want ? want : ed.text.cursor_col;
  return len < want ? len : want;
}

// A tab does not count, so word moves treat it as part of a word.
bool is_space(char c) { return c == ' '; }

}  // namespace

void follow_cursor(EditorContext& ed, CursorMove kind) {
  EditorText& e = ed.text;
  e.cursor_line = clamp(e.cursor_line, 0, e.line_count - 1);
  if (e.cursor_line - e.view_top >= kEditorRows) e.view_top = e.cursor_line - (kEditorRows - 1);
  if (e.cursor_line < e.view_top) e.view_top = e.cursor_line;
  e.cursor_col = clamp(e.cursor_col, 0, kEditorMaxCol);
  if (e.cursor_col - e.view_left >= kEditorCols) e.view_left = e.cursor_col - (kEditorCols - 1);
  if (e.cursor_col < e.view_left) {
    // Going left, the view jumps back by more than the cursor needs, so further steps left do not
    // each scroll.
    e.view_left = e.cursor_col - kEditorViewBackJump;
    if (e.view_left < 0) e.view_left = 0;
  }
  int len = editor_line_length(ed, e.cursor_line);
  // An empty line says nothing about the wanted column, so want_col and at_end survive crossing
  // it.
  if (len == 0) return;
  if (kind == CursorMove::kHorizontal) {
    if (e.cursor_col != len) {
      e.at_end = false;
      e.want_col = e.cursor_col;
    } else if (!e.at_end) {
      // The end was reached by an ordinary move, so its column is remembered. With at_end set,
      // want_col stays as line_end left it.
      e.want_col = len;
    }
  } else if (kind == CursorMove::kVertical) {
    if (len != e.cursor_col) e.at_end = false;
  }
}

// Only the cursor's new position is known here, not where it came from, so growing or shrinking is
// judged by how near it lies to the region's first and last line.
void extend_marking(EditorContext& ed) {
  EditorText& e = ed.text;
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

void cursor_down(EditorContext& ed) {
  if (ed.text.cursor_line < ed.text.line_count - 1) {
    int line = ed.text.cursor_line + 1;
    ed.text.cursor_col = vertical_column(ed, line, false);
    ed.text.cursor_line = line;
  }
  // Runs on the last line too, where the cursor stays put, so the view still returns to it.
  moved(ed, CursorMove::kVertical);
}

void cursor_up(EditorContext& ed) {
  if (ed.text.cursor_line > 0) {
    int line = ed.text.cursor_line - 1;
    ed.text.cursor_col = vertical_column(ed, line, true);
    ed.text.cursor_line = line;
  }
  moved(ed, CursorMove::kVertical);
}

void cursor_left(EditorContext& ed) {
  if (ed.text.cursor_col == 0 && ed.text.cursor_line > 0) {
    --ed.text.cursor_line;
    ed.text.cursor_col = editor_line_length(ed, ed.text.cursor_line);
  } else if (ed.text.cursor_col > 0) {
    --ed.text.cursor_col;
  }
  moved(ed, CursorMove::kHorizontal);
}

void cursor_right(EditorContext& ed) {
  // At (or past) the end of a line with a next line the cursor wraps to it;
  // on the last line it may go past the end, where typing pads with spaces.
  if (ed.text.cursor_col >= editor_line_length(ed, ed.text.cursor_line) &&
      ed.text.cursor_line < ed.text.line_count - 1) {
    ++ed.text.cursor_line;
    ed.text.cursor_col = 0;
  } else {
    // follow_cursor stops this at kEditorMaxCol.
    ++ed.text.cursor_col;
  }
  moved(ed, CursorMove::kHorizontal);
}

// Skips the rest of the word, then the spaces after it: in "ab  cd" column 0 leads to 4. It stays
// on the line, and a cursor past the end comes back to the end.
void word_right(EditorContext& ed) {
  const char* text = editor_line_text(ed, ed.text.cursor_line);
  int len = editor_line_length(ed, ed.text.cursor_line);
  int p = ed.text.cursor_col;
  while (p < len && !is_space(text[p])) ++p;
  while (p < len && is_space(text[p])) ++p;
  ed.text.cursor_col = p < len ? p : len;
  moved(ed, CursorMove::kHorizontal);
}

// Skips spaces first and then the word before them, so from column 4 of "ab  cd" it lands on 0. A
// cursor past the end starts from the end, which keeps the reads inside the text.
void word_left(EditorContext& ed) {
  const char* text = editor_line_text(ed, ed.text.cursor_line);
  int len = editor_line_length(ed, ed.text.cursor_line);
  int p = ed.text.cursor_col < len ? ed.text.cursor_col : len;
  while (p > 0 && is_space(text[p - 1])) --p;
  while (p > 0 && !is_space(text[p - 1])) --p;
  ed.text.cursor_col = p;
  moved(ed, CursorMove::kHorizontal);
}

void page_up(EditorContext& ed) {
  ed.text.cursor_line = clamp(ed.text.cursor_line - kEditorPageLines, 0, ed.text.line_count - 1);
  // A page move changes neither cursor_col nor want_col, so the cursor may stand past the end of a
  // shorter line.
  moved(ed, CursorMove::kPage);
}

void page_down(EditorContext& ed) {
  ed.text.cursor_line = clamp(ed.text.cursor_line + kEditorPageLines, 0, ed.text.line_count - 1);
  moved(ed, CursorMove::kPage);
}

void line_start(EditorContext& ed) {
  ed.text.cursor_col = 0;
  // The marked region is left as it is, unlike in the other moves.
  moved(ed, CursorMove::kHorizontal, false);
}

void line_end(EditorContext& ed) {
  ed.text.cursor_col = editor_line_length(ed, ed.text.cursor_line);
  ed.text.want_col = kEditorMaxCol;
  // Must be set before moved(), or follow_cursor would replace want_col with this line's length.
  ed.text.at_end = true;
  moved(ed, CursorMove::kHorizontal);
}

void text_top(EditorContext& ed) {
  ed.text.cursor_line = 0;
  ed.text.cursor_col = 0;
  // Counted as vertical so that want_col is kept and a later move down can return to the earlier
  // column.
  moved(ed, CursorMove::kVertical);
}

void text_bottom(EditorContext& ed) {
  ed.text.cursor_line = ed.text.line_count - 1;
  ed.text.cursor_col = 0;
  moved(ed, CursorMove::kVertical);
}
