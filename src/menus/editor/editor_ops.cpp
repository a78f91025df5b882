// Typing, line splitting, deleting and line clearing in the editor; each
// runs as one edit that ends with the reflow of the cursor's paragraph.
#include <cstring>

#include "menus/editor/editor_context.h"
#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_steps.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

constexpr uint8_t kFirstTextByte = 32;

void finish_edit(EditorContext& ed) {
  if (edit_end(ed)) follow_cursor(ed, CursorMove::kHorizontal);
}

}  // namespace

bool insert_at_cursor(EditorContext& ed, uint8_t c) {
  int line = ed.text.cursor_line;
  int len = editor_line_length(ed, line);
  int col = ed.text.cursor_col;
  int pad = col > len ? col - len : 0;
  if (len + pad + 1 > kEditorMaxLineLength) return false;
  EditorLine* l = store_writable(ed, line, len + pad + 1);
  if (!l) return false;
  std::memset(l->text + len, ' ', pad);
  len += pad;
  std::memmove(l->text + col + 1, l->text + col, len - col);
  l->text[col] = static_cast<char>(c);
  l->length = static_cast<uint16_t>(len + 1);
  l->text[len + 1] = '\0';
  ed.text.cursor_col = col + 1;
  return true;
}

void remove_bytes(EditorContext& ed, int line, int from, int count) {
  int len = editor_line_length(ed, line);
  if (from >= len || count <= 0) return;
  if (count > len - from) count = len - from;
  EditorLine* l = store_writable(ed, line, len);
  if (!l) return;
  std::memmove(l->text + from, l->text + from + count, len - from - count + 1);
  l->length = static_cast<uint16_t>(len - count);
}

void join_with_next(EditorContext& ed, int line) {
  if (line + 1 >= ed.text.line_count) return;
  int a = editor_line_length(ed, line);
  int b = editor_line_length(ed, line + 1);
  int total = a + b < kEditorMaxLineLength ? a + b : kEditorMaxLineLength;
  if (total > a) {
    EditorLine* l = store_writable(ed, line, total);
    if (!l) return;
    std::memcpy(l->text + a, editor_line_text(ed, line + 1), total - a);
    l->text[total] = '\0';
    l->length = static_cast<uint16_t>(total);
  }
  // The joined line ends where line + 1 ended, so it keeps that line's
  // paragraph going or ending.
  store_set_flags(ed, line, editor_line_flags(ed, line + 1));
  store_remove_line(ed, line + 1);
}

void insert_char(EditorContext& ed, uint8_t c) {
  // Tab is the only control byte the text keeps.
  if (c < kFirstTextByte && c != kEditorTab) c = ' ';
  edit_begin(ed);
  ed.text.marking = false;
  if (insert_at_cursor(ed, c)) reflow_at(ed, ed.text.cursor_line);
  finish_edit(ed);
}

void split_line(EditorContext& ed) {
  edit_begin(ed);
  int line = ed.text.cursor_line;
  int len = editor_line_length(ed, line);
  int col = ed.text.cursor_col < len ? ed.text.cursor_col : len;
  const char* text = editor_line_text(ed, line);
  if (store_insert_line(ed, line + 1, text + col, len - col, 0)) {
    if (col < len) store_set_text(ed, line, text, col);
    // The cut line now ends at the user's break, never inside a word.
    store_set_flags(ed, line, editor_line_flags(ed, line) & kLineContinues);
    ed.text.cursor_line = line + 1;
    ed.text.cursor_col = 0;
    reflow_at(ed, line + 1);
  } else {
    edit_fail(ed);  // no room for the new line: the line is not cut either
  }
  finish_edit(ed);
}

void delete_forward(EditorContext& ed) {
  if (ed.text.marking) {
    if (cut_marked(ed)) ed.text.marking = false;
    return;
  }
  int line = ed.text.cursor_line;
  int len = editor_line_length(ed, line);
  bool changed = true;
  edit_begin(ed);
  if (ed.text.cursor_col < len)
    remove_bytes(ed, line, ed.text.cursor_col, 1);
  else if (line + 1 < ed.text.line_count)
    join_with_next(ed, line);
  else
    changed = false;
  if (changed) reflow_at(ed, ed.text.cursor_line);
  finish_edit(ed);
}

void delete_backward(EditorContext& ed) {
  if (ed.text.marking) {
    if (cut_marked(ed)) ed.text.marking = false;
    return;
  }
  int line = ed.text.cursor_line;
  int col = ed.text.cursor_col;
  bool changed = false;
  edit_begin(ed);
  if (col > 0) {
    // Past the line's end there is nothing to remove; the cursor just moves.
    if (col <= editor_line_length(ed, line)) {
      remove_bytes(ed, line, col - 1, 1);
      changed = true;
    }
    ed.text.cursor_col = col - 1;
  } else if (line > 0) {
    int prev_len = editor_line_length(ed, line - 1);
    join_with_next(ed, line - 1);
    ed.text.cursor_line = line - 1;
    ed.text.cursor_col = prev_len;
    changed = true;
  }
  if (changed) reflow_at(ed, ed.text.cursor_line);
  finish_edit(ed);
}

void clear_line(EditorContext& ed) {
  edit_begin(ed);
  if (editor_line_length(ed, ed.text.cursor_line) > 0)
    store_set_text(ed, ed.text.cursor_line, "", 0);
  ed.text.cursor_col = 0;
  finish_edit(ed);
}
