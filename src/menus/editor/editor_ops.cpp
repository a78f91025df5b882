// Typing, line splitting, deleting and line clearing in the editor; each
// runs as one edit that ends with the reflow of the cursor's paragraph.
#include <cstring>

#include "menus/editor/editor_cursor.h"
#include "menus/editor/editor_steps.h"
#include "menus/editor/editor_store.h"
#include "menus/editor/editor_text.h"

namespace {

constexpr uint8_t kFirstTextByte = 32;

void finish_edit() {
  if (edit_end()) follow_cursor(CursorMove::kHorizontal);
}

}  // namespace

bool insert_at_cursor(uint8_t c) {
  int line = editor.cursor_line;
  int len = editor_line_length(line);
  int col = editor.cursor_col;
  int pad = col > len ? col - len : 0;
  if (len + pad + 1 > kEditorMaxLineLength) return false;
  EditorLine* l = store_writable(line, len + pad + 1);
  if (!l) return false;
  std::memset(l->text + len, ' ', pad);
  len += pad;
  std::memmove(l->text + col + 1, l->text + col, len - col);
  l->text[col] = static_cast<char>(c);
  l->length = static_cast<uint16_t>(len + 1);
  l->text[len + 1] = '\0';
  editor.cursor_col = col + 1;
  return true;
}

void remove_bytes(int line, int from, int count) {
  int len = editor_line_length(line);
  if (from >= len || count <= 0) return;
  if (count > len - from) count = len - from;
  EditorLine* l = store_writable(line, len);
  if (!l) return;
  std::memmove(l->text + from, l->text + from + count, len - from - count + 1);
  l->length = static_cast<uint16_t>(len - count);
}

void join_with_next(int line) {
  if (line + 1 >= editor.line_count) return;
  int a = editor_line_length(line);
  int b = editor_line_length(line + 1);
  int total = a + b < kEditorMaxLineLength ? a + b : kEditorMaxLineLength;
  if (total > a) {
    EditorLine* l = store_writable(line, total);
    if (!l) return;
    std::memcpy(l->text + a, editor_line_text(line + 1), total - a);
    l->text[total] = '\0';
    l->length = static_cast<uint16_t>(total);
  }
  // The joined line ends where line + 1 ended, so it keeps that line's
  // paragraph going or ending.
  store_set_flags(line, editor_line_flags(line + 1));
  store_remove_line(line + 1);
}

void insert_char(uint8_t c) {
  // Tab is the only control byte the text keeps.
  if (c < kFirstTextByte && c != kEditorTab) c = ' ';
  edit_begin();
  editor.marking = false;
  if (insert_at_cursor(c)) reflow_at(editor.cursor_line);
  finish_edit();
}

void split_line() {
  edit_begin();
  int line = editor.cursor_line;
  int len = editor_line_length(line);
  int col = editor.cursor_col < len ? editor.cursor_col : len;
  const char* text = editor_line_text(line);
  if (store_insert_line(line + 1, text + col, len - col, 0)) {
    if (col < len) store_set_text(line, text, col);
    // The cut line now ends at the user's break, never inside a word.
    store_set_flags(line, editor_line_flags(line) & kLineContinues);
    editor.cursor_line = line + 1;
    editor.cursor_col = 0;
    reflow_at(line + 1);
  } else {
    edit_fail();  // no room for the new line: the line is not cut either
  }
  finish_edit();
}

void delete_forward() {
  if (editor.marking) {
    if (cut_marked()) editor.marking = false;
    return;
  }
  int line = editor.cursor_line;
  int len = editor_line_length(line);
  bool changed = true;
  edit_begin();
  if (editor.cursor_col < len)
    remove_bytes(line, editor.cursor_col, 1);
  else if (line + 1 < editor.line_count)
    join_with_next(line);
  else
    changed = false;
  if (changed) reflow_at(editor.cursor_line);
  finish_edit();
}

void delete_backward() {
  if (editor.marking) {
    if (cut_marked()) editor.marking = false;
    return;
  }
  int line = editor.cursor_line;
  int col = editor.cursor_col;
  bool changed = false;
  edit_begin();
  if (col > 0) {
    // Past the line's end there is nothing to remove; the cursor just moves.
    if (col <= editor_line_length(line)) {
      remove_bytes(line, col - 1, 1);
      changed = true;
    }
    editor.cursor_col = col - 1;
  } else if (line > 0) {
    int prev_len = editor_line_length(line - 1);
    join_with_next(line - 1);
    editor.cursor_line = line - 1;
    editor.cursor_col = prev_len;
    changed = true;
  }
  if (changed) reflow_at(editor.cursor_line);
  finish_edit();
}

void clear_line() {
  edit_begin();
  if (editor_line_length(editor.cursor_line) > 0) store_set_text(editor.cursor_line, "", 0);
  editor.cursor_col = 0;
  finish_edit();
}
