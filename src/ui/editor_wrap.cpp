// Soft wrapping: breaking a paragraph's text into lines of the wrap width,
// and the reflow that rejoins a changed paragraph and wraps it again.
#include <cstring>

#include "ui/editor_cursor.h"
#include "ui/editor_steps.h"
#include "ui/editor_store.h"
#include "ui/editor_text.h"

namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Where a rest of more than kEditorWrapCol bytes is broken: at white space
// on the wrap column, else at the last white space before it, else (one
// word longer than a line) on the wrap column itself.
int break_position(const char* rest) {
  if (is_white(rest[kEditorWrapCol])) return kEditorWrapCol;
  for (int i = kEditorWrapCol - 1; i >= 1; --i) {
    if (is_white(rest[i])) return i;
  }
  return kEditorWrapCol;
}

void place_cursor(int line, int column) {
  editor.cursor_line = line;
  editor.cursor_col = column;
}

}  // namespace

int wrap_into_lines(const char* text, int length, int first, int cursor_offset) {
  int pos = 0;
  int line = first;
  if (length <= 0) return line;
  while (length - pos > kEditorWrapCol) {
    int brk = break_position(text + pos);
    int next = pos + brk;
    while (next < length && is_white(text[next])) ++next;
    uint8_t flags = next == pos + brk ? kLineContinues | kLineCutInWord : kLineContinues;
    if (!store_insert_line(line, text + pos, brk, flags)) return line;
    // The piece owns the white space its break swallowed: a cursor there
    // stays at the piece's end.
    if (cursor_offset >= pos && cursor_offset < next) {
      int col = cursor_offset - pos;
      place_cursor(line, col < brk ? col : brk);
    }
    ++line;
    pos = next;
  }
  if (!store_insert_line(line, text + pos, length - pos, 0)) return line;
  if (cursor_offset >= pos && cursor_offset <= length) place_cursor(line, cursor_offset - pos);
  return line + 1;
}

void reflow_at(int line) {
  if (!edit_ok() || line < 0 || line >= editor.line_count) return;
  int first = line;
  while (first > 0 && editor_line_continues(first - 1)) --first;
  int last = line;
  if (editor_line_continues(line)) {
    while (last < editor.line_count - 1 && editor_line_continues(last)) ++last;
  }
  int total = 0;
  for (int i = first; i <= last; ++i) total += editor_line_length(i) + 1;
  if (!store_scratch_reserve(total)) return;

  // Lines are joined with one space, except after an empty line and at a
  // break inside a word. The cursor's place in the joined text counts the
  // separators actually written, so an empty line before it does not shift
  // it.
  char* joined = editor.scratch;
  int n = 0;
  int offset = -1;
  for (int i = first; i <= last; ++i) {
    int len = editor_line_length(i);
    if (i == editor.cursor_line) offset = n + (editor.cursor_col < len ? editor.cursor_col : len);
    std::memcpy(joined + n, editor_line_text(i), len);
    n += len;
    if (i != last && len > 0 && !(editor_line_flags(i) & kLineCutInWord)) joined[n++] = ' ';
  }
  joined[n] = '\0';
  if (n == 0) return;

  int old_lines = last - first + 1;
  for (int i = last; i >= first; --i) store_remove_line(i);
  editor.marking = false;
  int after = wrap_into_lines(joined, n, first, offset);
  // The wrapped text is never empty, so this only guards a failed wrap.
  if (editor.line_count == 0) store_insert_line(0, "", 0, 0);
  if (editor.cursor_line > last && offset < 0) editor.cursor_line += (after - first) - old_lines;
}

void reflow_paragraph(int line) {
  edit_begin();
  reflow_at(line);
  if (edit_end()) follow_cursor(CursorMove::kHorizontal);
}
